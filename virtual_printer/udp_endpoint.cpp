// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/udp_endpoint.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "connection/descriptor_io.h"
#include "ethernet/udp_transport.h"
#include "virtual_printer/stream_pump.h"

namespace korrin::vp {
namespace {

// Requests of any length are taken whole: a UDP datagram holds at most this many bytes.
constexpr std::size_t kLargestDatagram = 65536;
constexpr std::array kInterfacePorts{kTextProtocolPort, kBinaryProtocolPort};

}  // namespace

UdpEndpoint::UdpEndpoint(UdpResponder responder, std::chrono::milliseconds replyDelay)
    : responder_(std::move(responder)), replyDelay_(replyDelay) {
    NetworkCardList list = listNetworkCards();
    if (!list.problem.empty()) {
        throw std::runtime_error(list.problem);
    }
    for (const NetworkCard& card : list.cards) {
        for (const std::uint16_t port : kInterfacePorts) {
            const CardSocket socket = openCardSocket(card, port);
            if (socket.fd < 0) {
                stop();
                throw std::runtime_error(socket.problem);
            }
            sockets_.push_back({card.name, card.address, port, socket.fd});
        }
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        stop();
        throwSystemError("eventfd");
    }
    worker_ = std::thread([this] { serve(); });
}

UdpEndpoint::~UdpEndpoint() {
    stop();
}

void UdpEndpoint::stop() {
    if (worker_.joinable()) {
        signalWake(wake_);
        worker_.join();
    }
    if (wake_ >= 0) {
        ::close(wake_);
        wake_ = -1;
    }
    for (InterfaceSocket& socket : sockets_) {
        ::close(socket.fd);
    }
    sockets_.clear();
}

void UdpEndpoint::sendUnasked(const Bytes& bytes) {
    for (const InterfaceSocket& socket : sockets_) {
        if (socket.port == kTextProtocolPort) {
            sendDatagram(socket.fd, bytes, in_addr{htonl(INADDR_BROADCAST)}, kTextProtocolPort);
        }
    }
}

std::vector<UdpDatagram> UdpEndpoint::received() const {
    std::lock_guard lock(receivedMutex_);
    return received_;
}

std::vector<UdpDatagram> UdpEndpoint::waitForReceived(std::size_t count,
                                                      std::chrono::milliseconds bound) const {
    std::unique_lock lock(receivedMutex_);
    receivedChanged_.wait_for(lock, bound, [&] { return received_.size() >= count; });
    return received_;
}

void UdpEndpoint::serve() {
    std::vector<pollfd> watched{{wake_, POLLIN, 0}};
    for (const InterfaceSocket& socket : sockets_) {
        watched.push_back({socket.fd, POLLIN, 0});
    }
    while (pollAllUnlessWoken(watched, millisecondsToNextReply())) {
        for (std::size_t socket = 0; socket < sockets_.size(); ++socket) {
            if (watched[socket + 1].revents != 0) {
                receiveWaiting(socket);
            }
        }
        sendDueReplies();
    }
}

void UdpEndpoint::receiveWaiting(std::size_t socket) {
    Bytes buffer(kLargestDatagram);
    const InterfaceSocket& card = sockets_[socket];
    while (const std::optional<ReceivedDatagram> datagram = receiveDatagram(card.fd, buffer)) {
        if (isOwnAddress(datagram->sender.sin_addr)) {
            continue;
        }
        UdpDatagram request{Bytes(buffer.begin(), buffer.begin() + datagram->length), card.card,
                            card.port, datagram->sender.sin_addr, ntohs(datagram->sender.sin_port)};
        const auto due = std::chrono::steady_clock::now() + replyDelay_;
        for (UdpReply& reply : responder_(request)) {
            queueReply({due + reply.lateBy, socket, std::move(reply), request.senderAddress,
                        request.senderPort});
        }
        std::lock_guard lock(receivedMutex_);
        received_.push_back(std::move(request));
        receivedChanged_.notify_all();
    }
}

void UdpEndpoint::queueReply(PendingReply reply) {
    // After every reply due no later, so that replies due together keep their order.
    const auto position =
        std::upper_bound(pending_.begin(), pending_.end(), reply.due,
                         [](auto due, const PendingReply& queued) { return due < queued.due; });
    pending_.insert(position, std::move(reply));
}

void UdpEndpoint::sendDueReplies() {
    const auto now = std::chrono::steady_clock::now();
    auto next = pending_.begin();
    for (; next != pending_.end() && next->due <= now; ++next) {
        const int fd = sockets_[next->socket].fd;
        if (next->reply.destination == ReplyDestination::Broadcast) {
            sendDatagram(fd, next->reply.bytes, in_addr{htonl(INADDR_BROADCAST)},
                         kTextProtocolPort);
        } else {
            sendDatagram(fd, next->reply.bytes, next->senderAddress, next->senderPort);
        }
    }
    pending_.erase(pending_.begin(), next);
}

int UdpEndpoint::millisecondsToNextReply() const {
    return pending_.empty() ? -1 : millisecondsUntil(pending_.front().due, Rounding::Up);
}

bool UdpEndpoint::isOwnAddress(in_addr address) const {
    for (const InterfaceSocket& socket : sockets_) {
        if (socket.address.s_addr == address.s_addr) {
            return true;
        }
    }
    return false;
}

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/udp_transport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/filter.h>
#include <net/if.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "connection/descriptor_io.h"

namespace korrin {
namespace {

// Text records are the longest datagram the transport hands on.
constexpr std::size_t kReceiveBufferLength = printer_record::kLength;

std::string cardText(const NetworkCard& card) {
    return card.name + " (" + card.addressText() + ")";
}

// The socket of openCardSocket, or the failure of the step named by what.
CardSocket failedCardSocket(int fd, const NetworkCard& card, const std::string& what) {
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    return {-1, error, systemError(what + " " + cardText(card), error)};
}

// Bytes of a received datagram as the socket filter counts them: from the UDP header on.
constexpr std::uint32_t kUdpHeaderLength = 8;

constexpr std::uint32_t bigEndian(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        value = value << 8 | static_cast<unsigned char>(c);
    }
    return value;
}

// The kernel drops what cannot be a reply (any other length, a record of another code, a frame
// without the FOUND marker) before it takes room in the socket's queue, so that a flood of such
// datagrams cannot crowd the replies out.
constexpr std::uint32_t kRecordAt = kUdpHeaderLength + printer_record::kLength;
constexpr std::uint32_t kFoundAt = kUdpHeaderLength + binary_frame::kFoundLength;
constexpr std::uint32_t kCodeAt = kUdpHeaderLength + printer_record::kCode.offset;
constexpr std::uint32_t kMarkerAt = kUdpHeaderLength + binary_frame::kFoundMarkerOffset;
static_assert(printer_record::kCode.width == 2 && binary_frame::kFoundMarker.size() == 5);
constexpr std::array<sock_filter, 13> kReplyFilter{{
    /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_LEN, 0),
    /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kRecordAt, 0, 4),
    /* 2 */ BPF_STMT(BPF_LD | BPF_H | BPF_ABS, kCodeAt),
    /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, bigEndian(printer_record::kSearchReplyCode), 8, 0),
    /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, bigEndian(printer_record::kSaveReplyCode), 7, 0),
    /* 5 */ BPF_STMT(BPF_RET | BPF_K, 0),
    /* 6 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFoundAt, 0, 4),
    /* 7 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kMarkerAt),
    /* 8 */
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, bigEndian(binary_frame::kFoundMarker.substr(0, 4)), 0, 2),
    /* 9 */ BPF_STMT(BPF_LD | BPF_B | BPF_ABS, kMarkerAt + 4),
    /* 10 */
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, bigEndian(binary_frame::kFoundMarker.substr(4)), 1, 0),
    /* 11 */ BPF_STMT(BPF_RET | BPF_K, 0),
    /* 12 */ BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
}};

bool attachReplyFilter(int fd) {
    const sock_fprog program{static_cast<unsigned short>(kReplyFilter.size()),
                             const_cast<sock_filter*>(kReplyFilter.data())};
    return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

void signalWake(int wake) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
}

}  // namespace

std::uint16_t broadcastPort(std::size_t datagramLength) {
    return datagramLength == binary_frame::kFindRequest.size() ||
                   datagramLength == binary_frame::kSaveLength
               ? kBinaryProtocolPort
               : kTextProtocolPort;
}

bool isDeliveredLength(std::size_t datagramLength) {
    return datagramLength == printer_record::kLength ||
           datagramLength == binary_frame::kFoundLength;
}

std::string NetworkCard::addressText() const {
    std::array<char, INET_ADDRSTRLEN> text{};
    ::inet_ntop(AF_INET, &address, text.data(), text.size());
    return text.data();
}

NetworkCardList listNetworkCards() {
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) != 0) {
        return {{}, systemError("list the network cards")};
    }
    NetworkCardList list;
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        list.cards.push_back({entry->ifa_name, address->sin_addr});
    }
    ::freeifaddrs(first);
    return list;
}

CardSocket openCardSocket(const NetworkCard& card, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return failedCardSocket(fd, card, "make a UDP socket for");
    }
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, card.name.c_str(),
                     static_cast<socklen_t>(card.name.size())) != 0) {
        return failedCardSocket(fd, card, "tie the socket to");
    }
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return failedCardSocket(fd, card, "allow broadcasts on");
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return failedCardSocket(fd, card, "bind to port " + std::to_string(port) + " on");
    }
    return {fd, 0, {}};
}

std::string sendDatagram(int fd, std::span<const std::uint8_t> datagram, in_addr address,
                         std::uint16_t port) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    destination.sin_addr = address;
    for (;;) {
        if (::sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&destination), sizeof destination) >= 0) {
            return {};
        }
        // The socket is non-blocking for the worker's reads; a full send buffer empties within
        // moments on a card that works.
        const bool roomCame =
            errno == EINTR || (errno == EAGAIN && pollFor(fd, POLLOUT, kUdpSendRoomBoundMs) != 0);
        if (!roomCame) {
            return systemError("send to port " + std::to_string(port));
        }
    }
}

std::optional<ReceivedDatagram> receiveDatagram(int fd, std::span<std::uint8_t> buffer) {
    ReceivedDatagram datagram;
    socklen_t senderLength = sizeof datagram.sender;
    for (;;) {
        // MSG_TRUNC: the true length comes back even when the datagram is longer than the buffer.
        const ssize_t length =
            ::recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&datagram.sender), &senderLength);
        if (length >= 0) {
            datagram.length = static_cast<std::size_t>(length);
            return datagram;
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

bool pollAllUnlessWoken(std::span<pollfd> watched, int timeoutMs) {
    for (;;) {
        if (::poll(watched.data(), watched.size(), timeoutMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        return watched.front().revents == 0;
    }
}

CardSocket openReplySocket(const NetworkCard& card, std::uint16_t port) {
    CardSocket socket = openCardSocket(card, port);
    if (socket.fd >= 0 && !attachReplyFilter(socket.fd)) {
        return failedCardSocket(socket.fd, card, "filter the replies on");
    }
    return socket;
}

UdpServer::UdpServer(NetworkCard card)
    : card_(std::move(card)), socket_(openReplySocket(card_, kTextProtocolPort)) {}

UdpServer::~UdpServer() {
    close();
}

std::string UdpServer::broadcast(std::span<const std::uint8_t> datagram) const {
    return sendDatagram(socket_.fd, datagram, in_addr{htonl(INADDR_BROADCAST)},
                        broadcastPort(datagram.size()));
}

void UdpServer::close() {
    if (socket_.fd >= 0) {
        ::close(socket_.fd);
        socket_.fd = -1;
    }
}

CUdpAsySk::CUdpAsySk(DatagramHandler handler, const std::string& onlyCard)
    : handler_(std::move(handler)) {
    NetworkCardList list = listNetworkCards();
    cardListProblem_ = std::move(list.problem);
    for (NetworkCard& card : list.cards) {
        if (!onlyCard.empty() && card.name != onlyCard) {
            continue;
        }
        auto server = std::make_unique<UdpServer>(std::move(card));
        statuses_.push_back({server->card().name, server->card().addressText(),
                             server->socket().problem, server->socket().error});
        servers_.push_back(std::move(server));
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        throw std::runtime_error(systemError("make the transport's wake-up descriptor"));
    }
    worker_ = std::thread([this] { receiveUntilClosed(); });
}

CUdpAsySk::~CUdpAsySk() {
    close();
}

std::vector<UdpSendFailure> CUdpAsySk::send(std::span<const std::uint8_t> datagram) {
    std::vector<UdpSendFailure> failures;
    for (std::size_t card = 0; card < servers_.size(); ++card) {
        sendFrom(card, datagram, failures);
    }
    return failures;
}

std::size_t CUdpAsySk::sendOn(std::span<const std::uint8_t> datagram,
                              std::span<const std::size_t> cards) {
    std::vector<UdpSendFailure> failures;
    std::size_t sent = 0;
    for (const std::size_t card : cards) {
        if (card < servers_.size() && sendFrom(card, datagram, failures)) {
            ++sent;
        }
    }
    return sent;
}

// Whether the datagram went out from card; a card without a socket sends nothing and fails not.
bool CUdpAsySk::sendFrom(std::size_t card, std::span<const std::uint8_t> datagram,
                         std::vector<UdpSendFailure>& failures) {
    if (servers_[card]->fd() < 0) {
        return false;
    }
    std::string problem = servers_[card]->broadcast(datagram);
    std::lock_guard lock(statusMutex_);
    UdpCardStatus& status = statuses_[card];
    if (!problem.empty()) {
        if (status.sendProblem.empty()) {
            status.sendProblem = problem;
        }
        failures.push_back({card, std::move(problem)});
        return false;
    }
    ++status.sent;
    return true;
}

void CUdpAsySk::close() {
    if (!worker_.joinable()) {
        return;
    }
    signalWake(wake_);
    worker_.join();
    ::close(wake_);
    wake_ = -1;
    for (const auto& server : servers_) {
        server->close();
    }
}

std::vector<UdpCardStatus> CUdpAsySk::cards() const {
    std::lock_guard lock(statusMutex_);
    return statuses_;
}

// One worker for every card: the cards of a search are few, and a datagram is handled at once.
void CUdpAsySk::receiveUntilClosed() {
    std::vector<pollfd> watched{{wake_, POLLIN, 0}};
    std::vector<std::size_t> cardOf{0};  // the card of each watched socket
    for (std::size_t card = 0; card < servers_.size(); ++card) {
        if (servers_[card]->fd() >= 0) {
            watched.push_back({servers_[card]->fd(), POLLIN, 0});
            cardOf.push_back(card);
        }
    }
    while (pollAllUnlessWoken(watched, -1)) {
        for (std::size_t entry = 1; entry < watched.size(); ++entry) {
            if (watched[entry].revents != 0) {
                receiveWaiting(cardOf[entry]);
            }
        }
    }
}

// What is left waiting is taken at the next turn, after the wake-up and the other cards had theirs.
void CUdpAsySk::receiveWaiting(std::size_t card) {
    std::array<std::uint8_t, kReceiveBufferLength> buffer{};
    for (std::size_t taken = 0; taken < kReceiveTurnLimit; ++taken) {
        const std::optional<ReceivedDatagram> datagram =
            receiveDatagram(servers_[card]->fd(), buffer);
        if (!datagram) {
            return;
        }
        if (!isDeliveredLength(datagram->length) || isOwnDatagram(datagram->sender)) {
            continue;
        }
        {
            std::lock_guard lock(statusMutex_);
            ++statuses_[card].delivered;
        }
        handler_(std::span(buffer.data(), datagram->length), card);
    }
}

// A broadcast comes back to the host that sent it: a request of this transport is not a reply.
bool CUdpAsySk::isOwnDatagram(const sockaddr_in& sender) const {
    if (ntohs(sender.sin_port) != kTextProtocolPort) {
        return false;
    }
    for (const auto& server : servers_) {
        if (server->card().address.s_addr == sender.sin_addr.s_addr) {
            return true;
        }
    }
    return false;
}

}  // namespace korrin

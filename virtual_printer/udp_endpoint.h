// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// A datagram that reached the printer's Ethernet interface.
struct UdpDatagram {
    Bytes bytes;
    std::string card;  // the namespace's card it arrived on
    std::uint16_t port = 0;
    in_addr senderAddress{};
    std::uint16_t senderPort = 0;
};

enum class ReplyDestination {
    // To 255.255.255.255 port 27700 on the card the request came in on: the text protocol's
    // replies reach a Korrin on another subnet too.
    Broadcast,
    // To the address and port the request came from: the binary found frames.
    Sender,
};

struct UdpReply {
    Bytes bytes;
    ReplyDestination destination = ReplyDestination::Broadcast;
    // Goes out this much after the endpoint's reply delay: an interface that answers late.
    std::chrono::milliseconds lateBy{0};
};

// The printer's answers to a datagram, in the order they go out; none for silence.
using UdpResponder = std::function<std::vector<UdpReply>(const UdpDatagram& request)>;

// The printer's Ethernet interface on UDP: sockets on ports 27700 and 9000 of every card of a
// network namespace, receiving broadcasts. Each datagram goes to the responder, and its replies go
// out from the socket the request came in on, after the reply delay. Datagrams from the
// namespace's own addresses (its broadcasts coming back) are not requests.
class UdpEndpoint final : public Endpoint {
public:
    // Makes the sockets in the calling thread's network namespace; std::runtime_error when a
    // card's socket cannot be made or bound. The responder is called on the endpoint's thread.
    explicit UdpEndpoint(UdpResponder responder,
                         std::chrono::milliseconds replyDelay = std::chrono::milliseconds(0));
    ~UdpEndpoint() override;
    UdpEndpoint(const UdpEndpoint&) = delete;
    UdpEndpoint& operator=(const UdpEndpoint&) = delete;

    // Broadcasts the bytes to port 27700 on every card.
    void sendUnasked(const Bytes& bytes) override;

    // Every request received, in order.
    std::vector<UdpDatagram> received() const;
    // Waits until count requests have been received or bound passes; those received by then.
    std::vector<UdpDatagram> waitForReceived(std::size_t count,
                                             std::chrono::milliseconds bound) const;

private:
    struct InterfaceSocket {
        std::string card;
        in_addr address{};
        std::uint16_t port = 0;
        int fd = -1;
    };
    struct PendingReply {
        std::chrono::steady_clock::time_point due;
        std::size_t socket = 0;  // index in sockets_
        UdpReply reply;
        in_addr senderAddress{};
        std::uint16_t senderPort = 0;
    };

    UdpResponder responder_;
    std::chrono::milliseconds replyDelay_;
    std::vector<InterfaceSocket> sockets_;
    std::vector<PendingReply> pending_;  // the worker's own, sorted by due time
    mutable std::mutex receivedMutex_;   // guards received_
    mutable std::condition_variable receivedChanged_;
    std::vector<UdpDatagram> received_;
    int wake_ = -1;
    std::thread worker_;

    // Stops the thread and closes the sockets; for the destructor and a constructor that fails.
    void stop();
    void serve();
    void receiveWaiting(std::size_t socket);
    void queueReply(PendingReply reply);
    void sendDueReplies();
    int millisecondsToNextReply() const;
    bool isOwnAddress(in_addr address) const;
};

}  // namespace korrin::vp

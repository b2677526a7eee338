// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <netinet/in.h>
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ethernet/ethernet_protocol.h"

// The UDP transport of the Ethernet search: one socket per network card, broadcasting from it and
// receiving what the printers' interfaces answer on it.
namespace korrin {

// Text records go to kTextProtocolPort, where Korrin's own sockets listen too; the binary find and
// save requests to kBinaryProtocolPort. Only what can be a reply is handed on: a found frame (34
// bytes, "FOUND" at its offset) or a text record (128 bytes) of a reply code; datagrams of any
// other length, longer ones too, and records of other codes (Korrin's own requests among them)
// are dropped, by the kernel before they take room in the socket's queue.

// The port a datagram of this length is broadcast to.
std::uint16_t broadcastPort(std::size_t datagramLength);
// Whether a received datagram of this true length is handed on.
bool isDeliveredLength(std::size_t datagramLength);
// A socket gives at most this many datagrams in one turn of the worker, so that a flood on one
// card neither starves the others nor keeps close() waiting.
inline constexpr std::size_t kReceiveTurnLimit = 64;

// An IPv4 network card that is up, loopback excluded.
struct NetworkCard {
    std::string name;  // "eth0"
    in_addr address{};
    // "192.168.1.20"
    std::string addressText() const;
};

// The cards of the calling thread's network namespace, in the order the system lists them.
struct NetworkCardList {
    std::vector<NetworkCard> cards;
    // Why the cards could not be listed; empty when they could.
    std::string problem;
};
NetworkCardList listNetworkCards();

// A non-blocking UDP socket that receives and broadcasts on the card's own interface only, bound
// to port on any address (SO_BINDTODEVICE, SO_REUSEADDR, SO_BROADCAST): on Linux a socket bound
// to the card's unicast address would miss the replies that arrive by broadcast.
struct CardSocket {
    int fd = -1;
    int error = 0;        // errno of the call that failed
    std::string problem;  // "Address already in use: bind eth1 (10.0.0.1) to port 27700"
};
CardSocket openCardSocket(const NetworkCard& card, std::uint16_t port);
// The same, receiving only what can be a reply.
CardSocket openReplySocket(const NetworkCard& card, std::uint16_t port);

// Sends the datagram to address:port; the cause text when that fails, empty when it went out.
std::string sendDatagram(int fd, std::span<const std::uint8_t> datagram, in_addr address,
                         std::uint16_t port);

// A datagram taken from a socket: its leading bytes went into the caller's buffer.
struct ReceivedDatagram {
    std::size_t length = 0;  // its true length, even when the buffer was shorter
    sockaddr_in sender{};
};
// The next datagram waiting on a non-blocking socket; nothing when none is waiting.
std::optional<ReceivedDatagram> receiveDatagram(int fd, std::span<std::uint8_t> buffer);

// Waits on watched (the first entry an eventfd that ends the wait), restarted after signals,
// until an entry reports an event or timeoutMs passes (-1: no bound). False once the eventfd was
// signalled or the wait failed.
bool pollAllUnlessWoken(std::span<pollfd> watched, int timeoutMs);

// The socket of one card, broadcasting what the transport sends.
class UdpServer {
public:
    explicit UdpServer(NetworkCard card);
    ~UdpServer();
    UdpServer(const UdpServer&) = delete;
    UdpServer& operator=(const UdpServer&) = delete;

    const NetworkCard& card() const { return card_; }
    // -1 once closed, or when the socket could not be made or bound.
    int fd() const { return socket_.fd; }
    const CardSocket& socket() const { return socket_; }
    // Sends the datagram to 255.255.255.255 on the port its length selects; the cause text when
    // that fails, empty when it went out.
    std::string broadcast(std::span<const std::uint8_t> datagram) const;
    void close();

private:
    NetworkCard card_;
    CardSocket socket_;
};

// What the transport knows of one card after it was built.
struct UdpCardStatus {
    std::string name;
    std::string address;
    // Why its socket does not work, with the errno of the call that failed; empty when it works.
    std::string problem;
    int error = 0;
    int sent = 0;       // datagrams broadcast from it
    int delivered = 0;  // datagrams received on it and handed to the handler
    // Why the first datagram that could not be broadcast from it failed; empty while each went
    // out.
    std::string sendProblem{};

    bool works() const { return problem.empty(); }
    bool operator==(const UdpCardStatus&) const = default;
};

struct UdpSendFailure {
    std::size_t card = 0;  // index in cards()
    std::string problem;
};

// The transport of one search: a UdpServer per card that is up when it is built, and one worker
// thread that waits on all their sockets and hands what arrives to the handler. A card whose
// socket cannot be made or bound is listed with the reason and the others go on. Build a new one
// for each search, so that a card plugged in meanwhile is used.
class CUdpAsySk {
public:
    // Called on the transport's worker thread with a datagram of binary_frame::kFoundLength or
    // printer_record::kLength bytes and the index in cards() of the card it arrived on. It must not
    // close or destroy the transport.
    using DatagramHandler =
        std::function<void(std::span<const std::uint8_t> datagram, std::size_t card)>;

    // Lists the cards of the calling thread's network namespace and opens their sockets there;
    // only the card named onlyCard when one is named.
    explicit CUdpAsySk(DatagramHandler handler, const std::string& onlyCard = {});
    ~CUdpAsySk();
    CUdpAsySk(const CUdpAsySk&) = delete;
    CUdpAsySk& operator=(const CUdpAsySk&) = delete;

    // Broadcasts the datagram from every card whose socket works; the cards it failed on.
    std::vector<UdpSendFailure> send(std::span<const std::uint8_t> datagram);
    // The same from these cards only (indexes in cards()); how many it went out on.
    std::size_t sendOn(std::span<const std::uint8_t> datagram, std::span<const std::size_t> cards);
    // Stops the worker and closes the sockets; cards() still answers afterwards.
    void close();

    // Every card found, in the order the system lists them; empty when no card is up.
    std::vector<UdpCardStatus> cards() const;
    // Why the cards could not be listed at all; empty when they could.
    const std::string& cardListProblem() const { return cardListProblem_; }

private:
    DatagramHandler handler_;
    std::string cardListProblem_;
    std::vector<std::unique_ptr<UdpServer>> servers_;
    mutable std::mutex statusMutex_;  // guards statuses_
    std::vector<UdpCardStatus> statuses_;
    int wake_ = -1;
    std::thread worker_;

    void receiveUntilClosed();
    void receiveWaiting(std::size_t card);
    bool sendFrom(std::size_t card, std::span<const std::uint8_t> datagram,
                  std::vector<UdpSendFailure>& failures);
    bool isOwnDatagram(const sockaddr_in& sender) const;
};

}  // namespace korrin

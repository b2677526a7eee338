// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The TCP connection to a printer's Ethernet interface that the test print and the firmware
// update use, and the whole writes they make on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korrin {

// TestPrintConnect's results, which the window's connection messages map from. -1 and -2 (the
// start-up of a socket library and its version) belong to a platform that needs one: on Linux
// they never occur.
inline constexpr int kTcpConnected = 1;
inline constexpr int kTcpNoSocket = -3;
inline constexpr int kTcpNonBlockingFailed = -4;
inline constexpr int kTcpConnectFailed = -5;
inline constexpr int kTcpWaitFailed = -6;
inline constexpr int kTcpTimedOut = -7;
inline constexpr int kTcpBlockingFailed = -8;

// A socket descriptor that closes itself.
class OwnedSocket {
public:
    OwnedSocket() = default;
    explicit OwnedSocket(int descriptor) : descriptor_(descriptor) {}
    ~OwnedSocket() { close(); }
    OwnedSocket(OwnedSocket&& other) noexcept : descriptor_(other.release()) {}
    OwnedSocket& operator=(OwnedSocket&& other) noexcept;
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    int release();
    void close();

private:
    int descriptor_ = -1;
};

struct TcpConnection {
    int result = kTcpConnectFailed;
    // Open, in blocking mode, exactly when result is kTcpConnected.
    OwnedSocket socket;
    // Why it failed, for a message's detail text; empty on success.
    std::string cause;
};

// Connects to port of the IPv4 address text within 1 s; receives on the socket wait at most
// 100 ms. Text that is no IPv4 address fails as a refused connection does (-5).
TcpConnection TestPrintConnect(const std::string& addressText, int port);

struct SendReport {
    std::size_t sent = 0;
    // Why the bytes did not all go out; empty when they did.
    std::string cause;

    bool whole() const { return cause.empty(); }
};

// Writes bytes whole on a connected socket. It fails when the peer has gone, or when it takes
// nothing for kNetworkSendBoundMs (the wait is on the socket, so it never blocks without bound).
SendReport sendWhole(int socket, std::span<const std::uint8_t> bytes);

}  // namespace korrin

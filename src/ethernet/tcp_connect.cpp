// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/tcp_connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "connection/descriptor_io.h"
#include "connection/waits.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

std::string secondsText(int milliseconds) {
    return std::to_string(milliseconds / 1000) + " s";
}

TcpConnection failed(int result, std::string cause) {
    return TcpConnection{result, OwnedSocket(), std::move(cause)};
}

bool setNonBlocking(int socket, bool nonBlocking) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) {
        return false;
    }
    const int wanted = nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return ::fcntl(socket, F_SETFL, wanted) == 0;
}

// No send buffer size is set: on Linux a size of 0 only shrinks the buffer to its smallest, which
// slows the firmware upload and changes nothing else.
void setReceiveTimeout(int socket) {
    const timeval timeout{0, kInterfaceReceiveTimeoutMs * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

// The connection's pending error once the socket reported writable: 0 when it connected.
int pendingError(int socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

// Waits for the non-blocking connect to end; kTcpConnected or the failure with its cause.
TcpConnection awaitConnection(OwnedSocket socket, const std::string& peer) {
    pollfd entry{socket.get(), POLLOUT, 0};
    int ready = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kInterfaceConnectBoundMs);
    do {
        ready = ::poll(&entry, 1, millisecondsUntil(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        return failed(kTcpWaitFailed, systemError("poll " + peer));
    }
    if (ready == 0) {
        return failed(kTcpTimedOut, "No answer within " + secondsText(kInterfaceConnectBoundMs) +
                                        " from " + peer);
    }
    if (const int error = pendingError(socket.get()); error != 0) {
        return failed(kTcpConnectFailed, systemError(peer, error));
    }
    if (!setNonBlocking(socket.get(), false)) {
        return failed(kTcpBlockingFailed, systemError("fcntl " + peer));
    }
    return TcpConnection{kTcpConnected, std::move(socket), {}};
}

}  // namespace

OwnedSocket& OwnedSocket::operator=(OwnedSocket&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = other.release();
    }
    return *this;
}

int OwnedSocket::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

void OwnedSocket::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

TcpConnection TestPrintConnect(const std::string& addressText, int port) {
    const std::string peer = addressText + ":" + std::to_string(port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, addressText.c_str(), &address.sin_addr) != 1) {
        return failed(kTcpConnectFailed, "Not an IPv4 address: " + addressText);
    }
    OwnedSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) {
        return failed(kTcpNoSocket, systemError("socket"));
    }
    setReceiveTimeout(socket.get());
    if (!setNonBlocking(socket.get(), true)) {
        return failed(kTcpNonBlockingFailed, systemError("fcntl " + peer));
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        return failed(kTcpConnectFailed, systemError(peer));
    }
    return awaitConnection(std::move(socket), peer);
}

SendReport sendWhole(int socket, std::span<const std::uint8_t> bytes) {
    SendReport report;
    while (report.sent < bytes.size()) {
        // MSG_DONTWAIT keeps every wait on poll and bounded; MSG_NOSIGNAL makes a peer that has
        // gone fail the write instead of ending the program.
        const ssize_t result = ::send(socket, bytes.data() + report.sent,
                                      bytes.size() - report.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (result >= 0) {
            report.sent += static_cast<std::size_t>(result);
        } else if (errno != EINTR && errno != EAGAIN) {
            report.cause = systemError("send");
            return report;
        } else if (errno == EAGAIN && pollFor(socket, POLLOUT, kNetworkSendBoundMs) == 0) {
            report.cause = "The interface took nothing for " + secondsText(kNetworkSendBoundMs);
            return report;
        }
    }
    return report;
}

}  // namespace korrin

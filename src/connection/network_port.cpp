// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/network_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "connection/descriptor_io.h"
#include "connection/process_state.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

std::string secondsText(int milliseconds) {
    return std::to_string(milliseconds / 1000) + " s";
}

// Connects a non-blocking socket within the bound; the cause of the failure, empty when connected.
std::string connectWithinBound(int socket, const sockaddr_in& address, const std::string& peer) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return {};
    }
    if (errno != EINPROGRESS) {
        return systemError(peer);
    }
    if (pollFor(socket, POLLOUT, kNetworkConnectBoundMs) == 0) {
        return "No answer within " + secondsText(kNetworkConnectBoundMs) + " from " + peer;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    return error == 0 ? std::string() : systemError(peer, error);
}

}  // namespace

CNetworkPort::CNetworkPort(std::string addressText, int tcpPort)
    : addressText_(std::move(addressText)), tcpPort_(tcpPort) {}

CNetworkPort::~CNetworkPort() {
    Close();
}

int CNetworkPort::openTransport() {
    if (isOpen()) {
        Close();
        setLastError("The connection was still open; it is closed now.");
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(tcpPort_));
    if (::inet_pton(AF_INET, addressText_.c_str(), &address.sin_addr) != 1) {
        setLastError("Not an IPv4 address: " + addressText_);
        return -1;
    }
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        setLastError(systemError("socket"));
        return -2;
    }
    const std::string failure = connectWithinBound(socket_, address, peerName());
    if (!failure.empty()) {
        setLastError(failure);
        // Forgotten at once, so the next Open starts afresh.
        Close();
        return -1;
    }
    return 0;
}

std::string CNetworkPort::peerName() const {
    return addressText_ + ":" + std::to_string(tcpPort_);
}

int CNetworkPort::Write(const std::uint8_t* data, int count) {
    if (!isOpen()) {
        setLastError("The connection is not open.");
        return -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kNetworkSendBoundMs);
    int sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL: a printer that reset the connection fails the Write, not the program.
        const ssize_t result =
            ::send(socket_, data + sent, static_cast<std::size_t>(count - sent), MSG_NOSIGNAL);
        if (result >= 0) {
            sent += static_cast<int>(result);
        } else if (errno != EINTR && errno != EAGAIN) {
            setLastError(systemError(peerName()));
            return -1;
        } else if (errno == EAGAIN && pollFor(socket_, POLLOUT, millisecondsUntil(deadline)) == 0) {
            setLastError("The printer did not take the data within " +
                         secondsText(kNetworkSendBoundMs) + ": " + peerName());
            return -1;
        }
    }
    return 1;
}

int CNetworkPort::readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) {
    if (!isOpen() || capacity <= 0) {
        return 0;
    }
    const ssize_t count = ::recv(socket_, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT);
    if (count > 0) {
        const int received = static_cast<int>(count);
        // A reply of known end that came in pieces is gathered within the read time-outs.
        if (!end.isKnown() || end.isComplete({buffer, static_cast<std::size_t>(received)})) {
            return received;
        }
        return received + gatherReply(socket_, buffer + received, capacity - received,
                                      end.afterReceiving(static_cast<std::size_t>(received)));
    }
    if (count == 0) {
        setLastError("The printer closed the connection: " + peerName());
    } else if (errno != EAGAIN) {
        setLastError(systemError(peerName()));
    }
    return 0;
}

bool CNetworkPort::waitReadable(int timeoutMs) {
    return isOpen() && (pollFor(socket_, POLLIN, timeoutMs) & POLLIN) != 0;
}

int CNetworkPort::Close() {
    if (isOpen()) {
        ::close(socket_);
        socket_ = -1;
    }
    return 0;
}

}  // namespace korrin

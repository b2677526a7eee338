// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/tcp_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace korrin::vp {
namespace {

constexpr std::uint32_t kLoopbackNetwork = 0x7F000000;  // 127.0.0.0/8
constexpr std::uint32_t kLoopbackNetmask = 0xFF000000;

bool isLoopback(in_addr address) {
    return (ntohl(address.s_addr) & kLoopbackNetmask) == kLoopbackNetwork;
}

// Where `ip netns` names the network namespaces it makes, as the tests and the demo do.
constexpr const char* kNamedNamespaces = "/run/netns";

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

sockaddr_in printerAddress(const std::string& address, int port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) {
        throw std::invalid_argument("not an IPv4 address: " + address);
    }
    if (!isLoopback(socketAddress.sin_addr) && !inNamedNetworkNamespace()) {
        throw std::invalid_argument("not a loopback address: " + address +
                                    " (others only inside a network namespace made by ip netns)");
    }
    return socketAddress;
}

// A socket listening on the address; -1 with errno set when that fails.
int listeningSocket(const sockaddr_in& address) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (listener < 0) {
        return -1;
    }
    // SO_REUSEADDR: a test run just before may have left the address in TIME_WAIT.
    if (::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(listener);
        errno = error;
        return -1;
    }
    return listener;
}

sigset_t sigpipeOnly() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    return signals;
}

// Runs send with SIGPIPE held back in this thread, so a write to a Korrin that has hung up fails
// with EPIPE instead of ending the program; a SIGPIPE raised meanwhile is taken, not delivered.
template <typename Send>
void withoutSigpipe(Send send) {
    const sigset_t signals = sigpipeOnly();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    send();
    const timespec noWait{0, 0};
    while (::sigtimedwait(&signals, nullptr, &noWait) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

bool inNamedNetworkNamespace() {
    struct stat own {};
    if (::stat("/proc/thread-self/ns/net", &own) != 0) {
        return false;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kNamedNamespaces, error)) {
        struct stat named {};
        if (::stat(entry.path().c_str(), &named) == 0 && sameFile(own, named)) {
            return true;
        }
    }
    return false;
}

int listenOnPrinterAddress(const std::string& address, int port) {
    const int listener = listeningSocket(printerAddress(address, port));
    if (listener < 0) {
        throwSystemError(("listen on " + address + ":" + std::to_string(port)).c_str());
    }
    return listener;
}

TcpEndpoint::TcpEndpoint(VirtualPrinter& printer, const std::string& address, int port)
    : printer_(printer), listener_(listenOnPrinterAddress(address, port)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        ::close(listener_);
        throwSystemError("eventfd");
    }
    acceptor_ = std::thread([this] { acceptConnections(); });
}

TcpEndpoint::~TcpEndpoint() {
    stopListening();
    std::lock_guard lock(connectionMutex_);
    dropConnection(false);
    ::close(wake_);
}

void TcpEndpoint::sendUnasked(const Bytes& bytes) {
    std::lock_guard lock(connectionMutex_);
    if (pump_) {
        withoutSigpipe([&] { pump_->send(bytes); });
    }
}

void TcpEndpoint::resetConnection() {
    std::lock_guard lock(connectionMutex_);
    dropConnection(true);
}

void TcpEndpoint::stopListening() {
    if (!acceptor_.joinable()) {
        return;
    }
    signalWake(wake_);
    acceptor_.join();
    ::close(listener_);
    listener_ = -1;
}

void TcpEndpoint::acceptConnections() {
    // The pumps' threads start from this one and inherit the mask: their replies to a Korrin that
    // has hung up fail with EPIPE instead of ending the program.
    const sigset_t signals = sigpipeOnly();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    for (;;) {
        const std::optional<short> events = pollUnlessWoken(listener_, wake_);
        if (!events) {
            return;
        }
        if ((*events & POLLIN) != 0) {
            if (const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                connection >= 0) {
                serve(connection);
            }
        }
    }
}

void TcpEndpoint::serve(int connection) {
    std::lock_guard lock(connectionMutex_);
    dropConnection(false);
    connection_ = connection;
    pump_ = std::make_unique<StreamPump>(printer_, connection_);
}

// Called with connectionMutex_ held. The pump stops before its descriptor closes.
void TcpEndpoint::dropConnection(bool reset) {
    if (connection_ < 0) {
        return;
    }
    pump_.reset();
    if (reset) {
        const linger abortive{1, 0};
        ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    ::close(connection_);
    connection_ = -1;
}

}  // namespace korrin::vp

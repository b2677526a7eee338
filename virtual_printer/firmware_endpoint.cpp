// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/firmware_endpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "ethernet/ethernet_protocol.h"
#include "virtual_printer/stream_pump.h"
#include "virtual_printer/tcp_endpoint.h"

namespace korrin::vp {
namespace {

using firmware::InterfaceState;

constexpr std::size_t kReadPiece = 64 * 1024;

std::uint8_t stateByte(InterfaceState state) {
    return static_cast<std::uint8_t>(state);
}

// Waits up to timeoutMs unless wake is signalled first; false when it was.
bool pauseUnlessWoken(int wake, int timeoutMs) {
    pollfd entry{wake, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 0;
}

void dropWithReset(int connection) {
    const linger abortive{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

}  // namespace

FirmwareEndpoint::FirmwareEndpoint(const std::string& address, int port)
    : listener_(listenOnPrinterAddress(address, port)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        ::close(listener_);
        throwSystemError("eventfd");
    }
    acceptor_ = std::thread([this] { acceptConnections(); });
}

FirmwareEndpoint::~FirmwareEndpoint() {
    signalWake(wake_);
    acceptor_.join();
    ::close(listener_);
    ::close(wake_);
}

void FirmwareEndpoint::setBehaviour(FirmwareBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}

std::vector<Bytes> FirmwareEndpoint::acceptedFiles() const {
    std::lock_guard lock(mutex_);
    return acceptedFiles_;
}

Bytes FirmwareEndpoint::received() const {
    std::lock_guard lock(mutex_);
    Bytes all;
    for (const Bytes& read : receivedReads_) {
        all.insert(all.end(), read.begin(), read.end());
    }
    return all;
}

int FirmwareEndpoint::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connectionCount_;
}

void FirmwareEndpoint::acceptConnections() {
    for (;;) {
        const std::optional<short> events = pollUnlessWoken(listener_, wake_);
        if (!events) {
            return;
        }
        if (const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            connection >= 0) {
            serve(connection);
            ::close(connection);
        }
    }
}

void FirmwareEndpoint::serve(int connection) {
    FirmwareBehaviour behaviour;
    {
        std::lock_guard lock(mutex_);
        behaviour = behaviour_;
        ++connectionCount_;
    }
    const DeviceMask guardMask = firmware::firmwareGuardMask();
    Bytes header;
    if (!receive(connection, firmware::layout::kHeaderLength, header)) {
        return;
    }
    const auto announced = firmware::parseFirmwareHeader(header, guardMask);
    if (!announced) {
        answer(connection, stateByte(InterfaceState::Failed));
    } else if (behaviour == FirmwareBehaviour::NotReady) {
        answer(connection, kBusyState);
        if (pauseUnlessWoken(wake_, kNotReadyPauseMs)) {
            answer(connection, stateByte(InterfaceState::Failed));
        }
    } else if (behaviour != FirmwareBehaviour::Silent) {
        answer(connection, stateByte(InterfaceState::Ready));
        if (!takeFile(connection, behaviour, *announced)) {
            return;
        }
    }
    awaitHangUp(connection);
}

bool FirmwareEndpoint::takeFile(int connection, FirmwareBehaviour behaviour,
                                const firmware::HeaderFields& announced) {
    Bytes file;
    if (behaviour == FirmwareBehaviour::CloseMidUpload) {
        receive(connection, std::min<std::size_t>(kCloseAfterFileBytes, announced.fileLength / 2),
                file);
        dropWithReset(connection);
        return false;
    }
    // Grown piece by piece, a file of 1.5 MB is copied over and over.
    file.reserve(std::min<std::size_t>(announced.fileLength, firmware::kLargestFirmwareFile));
    std::uint32_t crc = 0;
    if (!receive(connection, announced.fileLength, file, &crc)) {
        return false;
    }
    const bool accepted = behaviour == FirmwareBehaviour::Accept && crc == announced.fileCrc;
    if (accepted) {
        std::lock_guard lock(mutex_);
        acceptedFiles_.push_back(std::move(file));
    }
    answer(connection, stateByte(accepted ? InterfaceState::Accepted : InterfaceState::Failed));
    return true;
}

bool FirmwareEndpoint::receive(int connection, std::size_t count, Bytes& bytes,
                               std::uint32_t* crc) {
    while (bytes.size() < count) {
        if (!pollUnlessWoken(connection, wake_)) {
            return false;
        }
        Bytes read(std::min(kReadPiece, count - bytes.size()));
        const ssize_t result = ::read(connection, read.data(), read.size());
        if (result <= 0) {
            return false;
        }
        read.resize(static_cast<std::size_t>(result));
        bytes.insert(bytes.end(), read.begin(), read.end());
        if (crc != nullptr) {
            *crc = crc32Lsb(read, *crc);
        }
        std::lock_guard lock(mutex_);
        receivedReads_.push_back(std::move(read));
    }
    return true;
}

void FirmwareEndpoint::answer(int connection, std::uint8_t state) {
    const firmware::FirmwareAnswer reply =
        firmware::buildFirmwareAnswer(state, firmware::firmwareGuardMask());
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
}

void FirmwareEndpoint::awaitHangUp(int connection) {
    Bytes rest;
    while (receive(connection, rest.size() + 1, rest)) {
    }
}

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/firmware_endpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <utility>

#include "ethernet/ethernet_protocol.h"
#include "virtual_printer/stream_pump.h"
#include "virtual_printer/tcp_endpoint.h"

namespace korrin::vp {
namespace {

using firmware::InterfaceState;

// What is read while waiting for Korrin to hang up.
constexpr std::size_t kTrailingPiece = 256;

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
    prepareFileBuffer();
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

std::vector<Bytes> FirmwareEndpoint::headers() const {
    std::lock_guard lock(mutex_);
    return headers_;
}

std::size_t FirmwareEndpoint::receivedCount() const {
    std::lock_guard lock(mutex_);
    return receivedCount_;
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
        if (const int connection =
                ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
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
    Bytes header(firmware::layout::kHeaderLength);
    if (!receive(connection, header)) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        headers_.push_back(header);
    }
    const auto announced = firmware::parseFirmwareHeader(header, guardMask);
    if (!announced) {
        answer(connection, stateByte(InterfaceState::Failed));
    } else if (behaviour == FirmwareBehaviour::NotReady ||
               behaviour == FirmwareBehaviour::NotReadyYetAccepts) {
        answer(connection, kBusyState);
        if (pauseUnlessWoken(wake_, kNotReadyPauseMs)) {
            answer(connection,
                   stateByte(behaviour == FirmwareBehaviour::NotReady ? InterfaceState::Failed
                                                                      : InterfaceState::Accepted));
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
    const std::span<std::uint8_t> buffer(file_);
    if (behaviour == FirmwareBehaviour::CloseMidUpload) {
        receive(connection, buffer.first(std::min<std::size_t>(kCloseAfterFileBytes,
                                                               announced.fileLength / 2)));
        dropWithReset(connection);
        return false;
    }
    const std::span<std::uint8_t> file = buffer.first(announced.fileLength);
    std::uint32_t crc = 0;
    if (!receive(connection, file, &crc)) {
        return false;
    }
    const bool accepted = behaviour == FirmwareBehaviour::Accept && crc == announced.fileCrc;
    if (accepted) {
        file_.resize(file.size());
        std::lock_guard lock(mutex_);
        acceptedFiles_.push_back(std::move(file_));
    }
    answer(connection, stateByte(accepted ? InterfaceState::Accepted : InterfaceState::Failed));
    prepareFileBuffer();
    return true;
}

// The next file arrives into memory that is already the process's, as a device's flash buffer
// is ready before an upload starts; otherwise every page would fault in as the bytes come.
void FirmwareEndpoint::prepareFileBuffer() {
    file_.resize(firmware::kLargestFirmwareFile);
}

bool FirmwareEndpoint::receive(int connection, std::span<std::uint8_t> into, std::uint32_t* crc) {
    for (std::size_t filled = 0; filled < into.size();) {
        // Waits only when nothing is there yet: most of a file lies in the socket already.
        const ssize_t result = ::read(connection, into.data() + filled, into.size() - filled);
        if (result < 0 && errno == EAGAIN) {
            if (!pollUnlessWoken(connection, wake_)) {
                return false;
            }
            continue;
        }
        if (result <= 0) {
            return false;
        }
        const auto arrived = into.subspan(filled, static_cast<std::size_t>(result));
        if (crc != nullptr) {
            *crc = crc32Lsb(arrived, *crc);
        }
        filled += arrived.size();
        std::lock_guard lock(mutex_);
        receivedCount_ += arrived.size();
    }
    return true;
}

void FirmwareEndpoint::answer(int connection, std::uint8_t state) {
    const firmware::FirmwareAnswer reply =
        firmware::buildFirmwareAnswer(state, firmware::firmwareGuardMask());
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
}

void FirmwareEndpoint::awaitHangUp(int connection) {
    std::array<std::uint8_t, kTrailingPiece> trailing{};
    while (receive(connection, trailing)) {
    }
}

}  // namespace korrin::vp

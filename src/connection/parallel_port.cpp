// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/parallel_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>

#include "connection/descriptor_io.h"
#include "connection/printer_queries.h"
#include "connection/serial_device.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

// The printer's answer to the status request, if it sends one, is taken in before the challenge.
constexpr int kStatusReportCapacity = 256;

}  // namespace

int parallelWriteBoundMs(int count) {
    const int perByteMs =
        count >= kParallelPerByteAllowanceMinCount ? kParallelPerByteAllowanceMs : 0;
    return perByteMs * count + kParallelPendingWriteBaseMs;
}

CParallelPort::CParallelPort(std::string portText) : portText_(std::move(portText)) {}

CParallelPort::~CParallelPort() {
    Close();
}

int CParallelPort::openTransport() {
    if (isOpen()) {
        // Opened twice without Close: the first handle stays open and usable.
        setLastError("The port is already open.");
        return -2;
    }
    const auto path = parallelDeviceFor(portText_);
    if (!path) {
        setLastError("No such parallel port: " + portText_);
        return -1;
    }
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setLastError(systemError(*path));
        return -1;
    }
    // The port is not shared with other programs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        setLastError(systemError(*path));
        ::close(fd);
        return -1;
    }
    fd_ = fd;
    devicePath_ = *path;
    // Parallel port drivers have no queues to flush and refuse this; a terminal in their place has,
    // and only its input is stale (see the serial link).
    ::tcflush(fd_, TCIFLUSH);
    return 0;
}

void CParallelPort::prepareHandshake() {
    send(kAutomaticStatusAll);
    std::array<std::uint8_t, kStatusReportCapacity> statusReport{};
    readFirstReply(*this, statusReport.data(), kStatusReportCapacity, kStatusReportWaitMs);
}

int CParallelPort::Write(const std::uint8_t* data, int count) {
    if (!isOpen() || count <= 0) {
        return 0;
    }
    const auto start = Clock::now();
    const auto pendingDeadline = start + std::chrono::milliseconds(parallelWriteBoundMs(count));
    const auto stopAt = start + std::chrono::milliseconds(kParallelWriteStopMs);
    int written = 0;
    while (written < count) {
        const int result = writePending(data + written, count - written, pendingDeadline);
        if (result < 0) {
            break;
        }
        written += result;
        if (Clock::now() >= stopAt) {
            break;
        }
    }
    return written;
}

// One write of the bytes not yet written. While the device takes none it stays pending, until the
// device is ready again or the deadline passes. The bytes written, or -1.
int CParallelPort::writePending(const std::uint8_t* data, int count, Clock::time_point deadline) {
    bool reportedWritable = false;
    for (;;) {
        const ssize_t result = ::write(fd_, data, static_cast<std::size_t>(count));
        if (result >= 0) {
            return static_cast<int>(result);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            setLastError(systemError(devicePath_));
            return -1;
        }
        // The parallel port driver reports every descriptor writable: when a write still finds
        // the device busy, pace the retries at the pending-write check interval instead.
        if (reportedWritable) {
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::min(kParallelPendingWriteCheckMs, millisecondsUntil(deadline))));
        }
        const int wait = millisecondsUntil(deadline);
        // A hang-up ends the wait as well; the next write then says why.
        reportedWritable =
            wait > 0 && (pollFor(fd_, POLLOUT, wait) & (POLLOUT | POLLHUP | POLLERR)) != 0;
        if (!reportedWritable) {
            setLastError("The parallel port did not take the data in time.");
            return -1;
        }
    }
}

int CParallelPort::readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) {
    if (!isOpen() || capacity <= 0 || (pollFor(fd_, POLLIN, 0) & POLLIN) == 0) {
        return 0;
    }
    return gatherReply(fd_, buffer, capacity, end);
}

bool CParallelPort::waitReadable(int timeoutMs) {
    return isOpen() && (pollFor(fd_, POLLIN, timeoutMs) & POLLIN) != 0;
}

int CParallelPort::Close() {
    if (isOpen()) {
        ::close(fd_);
        fd_ = -1;
    }
    return 0;
}

}  // namespace korrin

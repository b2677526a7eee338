// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/usb_port.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "connection/descriptor_io.h"
#include "connection/usb_discovery.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWriteBlockSize = 1024;
// After a block's time the next block starts where this one stopped.
constexpr milliseconds kWriteConstant{kUsbWriteConstantMs};
constexpr milliseconds kWriteBlockTime{kUsbWriteBlockMs};
// The device's read time-outs are those of the other device files: kReadTotalMs in all,
// kReadIntervalMs between bytes.
constexpr milliseconds kReadTotal{kReadTotalMs};
constexpr milliseconds kReconnectInterval{kUsbReconnectIntervalMs};
constexpr milliseconds kClosePause{kUsbClosePauseMs};
// waitReadable holds the lock for at most this long at a time.
constexpr int kWaitSliceMs = 50;
// Every wait here is rounded up to whole milliseconds, so that a wait shorter than a millisecond
// is not a busy loop.
constexpr Rounding kWaitRounding = Rounding::Up;
constexpr std::array<std::uint8_t, 1> kCloseByte{0x00};

}  // namespace

CUSBPort::~CUSBPort() {
    closeLink(CloseStyle::Quick);
}

int CUSBPort::openTransport() {
    {
        // usblp grants a device to one open at a time: a handle still held would make the search
        // skip the very printer it holds, so it goes first.
        std::lock_guard lock(mutex_);
        dropDeviceLocked();
        sessionOpen_ = false;
    }
    stopReconnection();

    const UsbPrinterSearch search = findUsbPrinter();
    std::string error = search.error;
    const int fd = search.device ? openUsbPrinterNode(search.device->nodePath, error) : -1;

    std::lock_guard lock(mutex_);
    if (fd < 0) {
        setLastError(error);
        return -1;
    }
    dropDeviceLocked();
    fd_ = fd;
    open_ = true;
    sessionOpen_ = true;
    devicePath_ = search.device->nodePath;
    return 0;
}

int CUSBPort::Write(const std::uint8_t* data, int count) {
    std::lock_guard lock(mutex_);
    if (!open_) {
        return 0;
    }
    if (count <= 0) {
        return 1;
    }
    if (writeLocked(data, count) == 1) {
        return 1;
    }
    startReconnectionLocked();
    return 0;
}

// Sends count bytes; on failure closes the device (the caller decides about reconnecting).
int CUSBPort::writeLocked(const std::uint8_t* data, int count) {
    const auto limit = Clock::now() +
                       milliseconds(static_cast<long long>(kUsbWritePerByteMs) * count) +
                       kWriteConstant;
    int offset = 0;
    while (offset < count) {
        const int blockSize = std::min(kWriteBlockSize, count - offset);
        const auto blockEnd = Clock::now() + kWriteBlockTime;
        int written = 0;
        while (written < blockSize) {
            const ssize_t result = ::write(fd_, data + offset + written,
                                           static_cast<std::size_t>(blockSize - written));
            if (result > 0) {
                written += static_cast<int>(result);
                continue;
            }
            if (result < 0 && errno == EINTR) {
                continue;
            }
            if (result < 0 && errno != EAGAIN) {
                setLastError(systemError(devicePath_, errno));
                dropDeviceLocked();
                return 0;
            }
            const auto now = Clock::now();
            if (now >= limit) {
                setLastError("The USB printer did not take the data in time: " + devicePath_);
                dropDeviceLocked();
                return 0;
            }
            if (now >= blockEnd) {
                break;
            }
            pollFor(fd_, POLLOUT, millisecondsUntil(std::min(blockEnd, limit), kWaitRounding),
                    kWaitRounding);
        }
        offset += written;
    }
    return 1;
}

int CUSBPort::readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) {
    std::lock_guard lock(mutex_);
    if (!open_ || capacity <= 0) {
        return 0;
    }
    // Waits up to the read time-out for the first bytes, then gathers more while they keep coming.
    const auto deadline = Clock::now() + kReadTotal;
    int received = 0;
    while (received < capacity) {
        const ssize_t result =
            ::read(fd_, buffer + received, static_cast<std::size_t>(capacity - received));
        if (result > 0) {
            received += static_cast<int>(result);
            if (end.isComplete({buffer, static_cast<std::size_t>(received)})) {
                break;
            }
            continue;
        }
        if (result == 0) {
            break;  // end of stream: the printer went away
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            break;
        }
        const int left = millisecondsUntil(deadline, kWaitRounding);
        const int wait = received == 0 ? left : std::min(kReadIntervalMs, left);
        if (wait == 0 ||
            (pollFor(fd_, POLLIN, wait, kWaitRounding) & (POLLIN | POLLHUP | POLLERR)) == 0) {
            break;
        }
    }
    return received;
}

bool CUSBPort::waitReadable(int timeoutMs) {
    const auto deadline = Clock::now() + milliseconds(std::max(0, timeoutMs));
    std::unique_lock lock(mutex_);
    for (;;) {
        const int left = millisecondsUntil(deadline, kWaitRounding);
        const int slice = std::min(left, kWaitSliceMs);
        if (!open_) {
            if (stopReconnection_ || left == 0) {
                return false;
            }
            changed_.wait_for(lock, milliseconds(slice));
            continue;
        }
        const short events = pollFor(fd_, POLLIN, slice, kWaitRounding);
        if ((events & (POLLHUP | POLLERR | POLLNVAL)) == 0 && (events & POLLIN) != 0) {
            return true;
        }
        if (left == 0) {
            return false;
        }
        if (events != 0) {
            // Hung up: nothing will arrive until a Write notices and the link is restored. Wait
            // without spinning on the hang-up.
            changed_.wait_for(lock, milliseconds(slice));
        }
    }
}

int CUSBPort::Close() {
    return closeLink(CloseStyle::Full);
}

int CUSBPort::CloseQuick() {
    return closeLink(CloseStyle::Quick);
}

int CUSBPort::CloseSilently() {
    return closeLink(CloseStyle::Silently);
}

int CUSBPort::closeLink(CloseStyle style) {
    std::unique_lock lock(mutex_);
    const bool wasOpen = open_;
    // A Close of an opened link tells the printer with one 00 byte first. A failure here closes
    // the device without starting a reconnection.
    if (style != CloseStyle::Silently && sessionOpen_ && open_) {
        writeLocked(kCloseByte.data(), static_cast<int>(kCloseByte.size()));
    }
    sessionOpen_ = false;
    open_ = false;
    lock.unlock();

    if (wasOpen && style == CloseStyle::Full) {
        std::this_thread::sleep_for(kClosePause);
    }
    // Also when the object was not open: a reconnection task may be looking for the printer.
    stopReconnection();
    lock.lock();
    dropDeviceLocked();
    return wasOpen ? 0 : 3;
}

void CUSBPort::dropDeviceLocked() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    open_ = false;
}

void CUSBPort::startReconnectionLocked() {
    // A task that ran before has found the printer and ended (the object was open again); it
    // takes the lock no more, so joining it here cannot wait on us.
    if (reconnection_.joinable()) {
        reconnection_.join();
    }
    stopReconnection_ = false;
    try {
        reconnection_ = std::thread([this] { reconnect(); });
    } catch (const std::system_error& error) {
        stopReconnection_ = true;
        appendLastError(std::string(" (no reconnection: ") + error.what() + ")");
    }
}

void CUSBPort::stopReconnection() {
    std::thread task;
    {
        std::lock_guard lock(mutex_);
        stopReconnection_ = true;
        task = std::move(reconnection_);
    }
    changed_.notify_all();
    if (task.joinable()) {
        task.join();
    }
}

void CUSBPort::reconnect() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (changed_.wait_for(lock, kReconnectInterval, [this] { return stopReconnection_; })) {
            return;
        }
        lock.unlock();
        const UsbPrinterSearch search = findUsbPrinter();
        std::string error;
        const int fd = search.device ? openUsbPrinterNode(search.device->nodePath, error) : -1;
        lock.lock();
        if (stopReconnection_) {
            if (fd >= 0) {
                ::close(fd);
            }
            return;
        }
        if (fd >= 0) {
            dropDeviceLocked();
            fd_ = fd;
            open_ = true;
            devicePath_ = search.device->nodePath;
            stopReconnection_ = true;
            changed_.notify_all();
            return;
        }
    }
}

bool CUSBPort::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::string CUSBPort::devicePath() const {
    std::lock_guard lock(mutex_);
    return devicePath_;
}

}  // namespace korrin

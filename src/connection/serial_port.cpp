// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "connection/descriptor_io.h"
#include "connection/serial_device.h"
#include "connection/serial_parameters.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

// The termios speed of a rate; B0 for a rate the link does not run at.
constexpr speed_t termiosSpeed(std::uint32_t bitsPerSecond) {
    switch (bitsPerSecond) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}
static_assert(std::all_of(kBaudRates.begin(), kBaudRates.end(), [](const BaudRate& rate) {
    return termiosSpeed(rate.bitsPerSecond) != B0;
}));

constexpr int kWriteChunkSize = 64;
constexpr unsigned char kXon = 0x11;
constexpr unsigned char kXoff = 0x13;

bool applyParity(termios& options, int parityIndex) {
    switch (parityIndex) {
        case 0:
            options.c_cflag &= ~(PARENB | PARODD);
            options.c_iflag &= ~INPCK;
            return true;
        case 1:
            options.c_cflag |= PARENB | PARODD;
            options.c_iflag |= INPCK;
            return true;
        case 2:
            options.c_cflag = (options.c_cflag | PARENB) & ~PARODD;
            options.c_iflag |= INPCK;
            return true;
        default:
            return false;
    }
}

bool applyDataBits(termios& options, int dataBitsIndex) {
    if (dataBitsIndex != 0 && dataBitsIndex != 1) {
        return false;
    }
    options.c_cflag = (options.c_cflag & ~CSIZE) | (dataBitsIndex == 0 ? CS8 : CS7);
    return true;
}

bool applyStopBits(termios& options, int stopBitsIndex) {
    if (stopBitsIndex != 0 && stopBitsIndex != 1) {
        return false;
    }
    options.c_cflag = stopBitsIndex == 0 ? options.c_cflag & ~CSTOPB : options.c_cflag | CSTOPB;
    return true;
}

// Linux has no DTR/DSR flow control: that choice runs the line without flow control, which is
// also what the printers fall back to when DSR is not wired. Other indices leave flow control as
// it was.
void applyFlowControl(termios& options, int flowControlIndex) {
    switch (flowControlIndex) {
        case 0:
            options.c_cflag &= ~CRTSCTS;
            options.c_iflag &= ~(IXON | IXOFF | IXANY);
            break;
        case 1:
            options.c_cflag &= ~CRTSCTS;
            options.c_iflag |= IXON | IXOFF;
            options.c_cc[VSTART] = kXon;
            options.c_cc[VSTOP] = kXoff;
            break;
        case 2:
            options.c_iflag &= ~(IXON | IXOFF | IXANY);
            options.c_cflag |= CRTSCTS;
            break;
        default:
            break;
    }
}

}  // namespace

bool isSupportedBaudRate(int baudRate) {
    return std::any_of(kBaudRates.begin(), kBaudRates.end(), [baudRate](const BaudRate& rate) {
        return static_cast<int>(rate.bitsPerSecond) == baudRate;
    });
}

CSerialPort::CSerialPort(ConnectionSettings settings) : settings_(std::move(settings)) {}

CSerialPort::~CSerialPort() {
    Close();
}

int CSerialPort::openTransport() {
    const int opened = openDevice();
    return opened != 0 ? opened : configure();
}

int CSerialPort::openDevice() {
    if (isOpen()) {
        // A port belongs to one handle at a time: opening it again fails and forgets the first.
        Close();
        setLastError("The port is already open.");
        return -1;
    }
    const auto path = serialDeviceFor(settings_.portText);
    if (!path) {
        setLastError("No such serial port: " + settings_.portText);
        return -1;
    }
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setLastError(systemError(*path));
        return -1;
    }
    // Exclusive like a COM port: flock keeps out other programs that lock (root ignores TIOCEXCL),
    // TIOCEXCL keeps out those that do not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        setLastError(systemError(*path));
        ::close(fd);
        return -1;
    }
    fd_ = fd;
    devicePath_ = *path;
    // Only what came in is stale: output still queued is the last session's command on its way,
    // which a pseudo-terminal would otherwise drop before the other side has read it.
    purge(TCIFLUSH);
    return 0;
}

int CSerialPort::configure() {
    termios options{};
    if (!isSupportedBaudRate(settings_.baudRate)) {
        setLastError("Unsupported baud rate: " + std::to_string(settings_.baudRate));
        return -1;
    }
    if (::tcgetattr(fd_, &options) != 0) {
        setLastError(systemError(devicePath_));
        return -1;
    }
    ::cfmakeraw(&options);
    options.c_cflag |= CLOCAL | CREAD;
    options.c_cc[VMIN] = 0;
    options.c_cc[VTIME] = 0;
    const speed_t speed = termiosSpeed(static_cast<std::uint32_t>(settings_.baudRate));
    ::cfsetispeed(&options, speed);
    ::cfsetospeed(&options, speed);
    if (!applyParity(options, settings_.parityIndex) ||
        !applyDataBits(options, settings_.dataBitsIndex) ||
        !applyStopBits(options, settings_.stopBitsIndex)) {
        setLastError("Unsupported serial parameters.");
        return -1;
    }
    applyFlowControl(options, settings_.flowControlIndex);
    if (::tcsetattr(fd_, TCSANOW, &options) != 0) {
        setLastError(systemError(devicePath_));
        return -1;
    }
    return 0;
}

int CSerialPort::Write(const std::uint8_t* data, int count) {
    if (!isOpen()) {
        return 0;
    }
    if (count <= 0) {
        purge(TCIOFLUSH);
        return count;
    }
    for (int offset = 0; offset < count; offset += kWriteChunkSize) {
        // What arrived before the last chunk is stale; purging only before each chunk (not after
        // the last) keeps a quick reply to this command from being thrown away.
        purge(TCIFLUSH);
        if (!writeChunk(data + offset, std::min(kWriteChunkSize, count - offset))) {
            purge(TCIOFLUSH);
            return 0;
        }
    }
    if (!waitUntilTransmitted()) {
        purge(TCIOFLUSH);
        return 0;
    }
    return 1;
}

bool CSerialPort::writeChunk(const std::uint8_t* data, int count) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSerialWriteChunkBoundMs);
    int written = 0;
    while (written < count) {
        const ssize_t result =
            ::write(fd_, data + written, static_cast<std::size_t>(count - written));
        if (result > 0) {
            written += static_cast<int>(result);
            continue;
        }
        if (result < 0 && errno != EAGAIN && errno != EINTR) {
            setLastError(systemError(devicePath_));
            return false;
        }
        // A hang-up ends the wait as well; the next write then says why.
        const short ready = pollFor(fd_, POLLOUT, millisecondsUntil(deadline));
        if ((ready & (POLLOUT | POLLHUP | POLLERR)) == 0 || Clock::now() >= deadline) {
            setLastError("The serial port did not take the data in time.");
            return false;
        }
    }
    return true;
}

// The output queue has no descriptor event of its own: sleep for the time the bytes still queued
// need on the line, within the chunk bound.
bool CSerialPort::waitUntilTransmitted() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSerialWriteChunkBoundMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) {
            return true;
        }
        if (Clock::now() >= deadline) {
            setLastError("The serial port did not send the data in time.");
            return false;
        }
        const int bitsPerByte = 10;
        const int lineTimeMs = queued * bitsPerByte * 1000 / std::max(settings_.baudRate, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(lineTimeMs, 1, 50)));
    }
}

int CSerialPort::readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) {
    int waiting = 0;
    if (!isOpen() || capacity <= 0 || ::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting == 0) {
        return 0;
    }
    return gatherReply(fd_, buffer, capacity, end);
}

bool CSerialPort::waitReadable(int timeoutMs) {
    return isOpen() && (pollFor(fd_, POLLIN, timeoutMs) & POLLIN) != 0;
}

int CSerialPort::Close() {
    if (isOpen()) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
    return 0;
}

void CSerialPort::purge(int queues) {
    ::tcflush(fd_, queues);
}

}  // namespace korrin

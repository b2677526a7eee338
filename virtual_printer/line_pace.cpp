// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/line_pace.h"

// termios2 carries the rate as a number; <termios.h> would clash with these definitions.
#include <asm/termbits.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "virtual_printer/stream_pump.h"

namespace korrin::vp {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes go out in slices of about this much line time, so that a fast line is not written to
// one byte at a time.
constexpr int kSlicesPerSecond = 1000;

// Waits until the moment comes; false when wake was signalled first.
bool waitUntil(Clock::time_point moment, int wake) {
    pollfd watched{wake, POLLIN, 0};
    for (auto now = Clock::now(); now < moment; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - now);
        const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                               static_cast<long>(left.count() % 1'000'000'000)};
        const int ready = ::ppoll(&watched, 1, &timeout, nullptr);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> terminalBaudRate(int fd) {
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0 || settings.c_ospeed == 0) {
        return std::nullopt;
    }
    return static_cast<int>(settings.c_ospeed);
}

void writePaced(int fd, const Bytes& bytes, int baudRate, int wake) {
    const auto start = Clock::now();
    const std::chrono::duration<double> byteTime(static_cast<double>(kLineBitsPerByte) / baudRate);
    const std::size_t slice = std::max(1, baudRate / kLineBitsPerByte / kSlicesPerSecond);
    for (std::size_t offset = 0; offset < bytes.size(); offset += slice) {
        const std::size_t end = std::min(bytes.size(), offset + slice);
        const auto lineDone =
            start + std::chrono::ceil<Clock::duration>(byteTime * static_cast<double>(end));
        if (!waitUntil(lineDone, wake)) {
            return;
        }
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        writeAll(fd, Bytes(first, bytes.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

}  // namespace korrin::vp

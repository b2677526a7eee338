// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korrin {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline, Rounding rounding) {
    using std::chrono::milliseconds;
    const auto remaining = deadline - Clock::now();
    const auto left = rounding == Rounding::Up
                          ? std::chrono::ceil<milliseconds>(remaining)
                          : std::chrono::duration_cast<milliseconds>(remaining);
    return static_cast<int>(std::max<milliseconds::rep>(0, left.count()));
}

short pollFor(int fd, short events, int timeoutMs, Rounding rounding) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline, rounding));
        if (ready > 0) {
            return entry.revents;
        }
        if (ready == 0 || errno != EINTR) {
            return 0;
        }
    }
}

int gatherReply(int fd, std::uint8_t* buffer, int capacity, const ReplyEnd& end) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReadTotalMs);
    int received = 0;
    bool reportedReadable = false;
    while (received < capacity) {
        const ssize_t result =
            ::read(fd, buffer + received, static_cast<std::size_t>(capacity - received));
        if (result > 0) {
            received += static_cast<int>(result);
            reportedReadable = false;
            if (end.isComplete({buffer, static_cast<std::size_t>(received)})) {
                break;
            }
            continue;
        }
        if (result < 0 && errno == EINTR) {
            continue;
        }
        // A terminal with VMIN and VTIME at 0 reads an empty queue as 0, not EAGAIN. Nothing read
        // just after poll reported bytes means end of stream or a driver that reports readiness it
        // does not have (the parallel port driver): nothing more will come.
        if ((result < 0 && errno != EAGAIN) || reportedReadable) {
            break;
        }
        const int wait = std::min(kReadIntervalMs, millisecondsUntil(deadline));
        if (wait == 0 || (pollFor(fd, POLLIN, wait) & POLLIN) == 0) {
            break;
        }
        reportedReadable = true;
    }
    return received;
}

std::string systemError(const std::string& subject, int error) {
    return std::string(std::strerror(error)) + ": " + subject;
}

std::optional<std::string> hangUpReason(short events, const std::string& subject) {
    if ((events & (POLLHUP | POLLERR)) == 0) {
        return std::nullopt;
    }
    return systemError(subject, EIO);
}

}  // namespace korrin

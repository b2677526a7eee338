// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/stream_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "virtual_printer/line_pace.h"

namespace korrin::vp {
namespace {

void sleepMs(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace

void writeAll(int fd, const Bytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result > 0) {
            written += static_cast<std::size_t>(result);
        } else if (result < 0 && errno == EAGAIN) {
            pollfd entry{fd, POLLOUT, 0};
            ::poll(&entry, 1, 100);
        } else if (errno != EINTR) {
            return;  // Korrin went away: what it did not take is lost, as on a real line
        }
    }
}

void writeInPackets(int fd, const Bytes& bytes, std::size_t packetSize) {
    for (std::size_t offset = 0; offset < bytes.size(); offset += packetSize) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        writeAll(fd, Bytes(first, first + static_cast<std::ptrdiff_t>(
                                              std::min(packetSize, bytes.size() - offset))));
    }
}

std::optional<short> pollUnlessWoken(int fd, int wake) {
    std::array<pollfd, 2> watched{{{fd, POLLIN, 0}, {wake, POLLIN, 0}}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (watched[1].revents != 0) {
            return std::nullopt;
        }
        return watched[0].revents;
    }
}

void signalWake(int wake) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
}

void throwSystemError(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

StreamPump::StreamPump(VirtualPrinter& printer, int fd, LineRate lineRate, std::size_t packetSize,
                       Hearing hears, Unplugging unplugging)
    : printer_(printer),
      fd_(fd),
      lineRate_(std::move(lineRate)),
      packetSize_(packetSize),
      hears_(std::move(hears)),
      unplugging_(std::move(unplugging)),
      wake_(::eventfd(0, EFD_CLOEXEC)) {
    if (wake_ < 0) {
        throwSystemError("eventfd");
    }
    thread_ = std::thread([this] { serve(); });
}

StreamPump::~StreamPump() {
    signalWake(wake_);
    thread_.join();
    ::close(wake_);
}

void StreamPump::send(const Bytes& bytes) {
    printer_.record(Direction::FromPrinter, bytes);
    if (const std::optional<int> rate = lineRate_ ? lineRate_() : std::nullopt) {
        writePaced(fd_, bytes, *rate, wake_);
    } else if (packetSize_ > 0) {
        writeInPackets(fd_, bytes, packetSize_);
    } else {
        writeAll(fd_, bytes);
    }
}

void StreamPump::serve() {
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        const std::optional<short> events = pollUnlessWoken(fd_, wake_);
        if (!events) {
            return;
        }
        if ((*events & POLLIN) == 0) {
            if ((*events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                return;
            }
            continue;
        }
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            return;
        }
        if (count < 0 || (hears_ && !hears_())) {
            continue;
        }
        const std::vector<Bytes> answers =
            printer_.handle(Bytes(buffer.begin(), buffer.begin() + count));
        const bool unplug = unplugging_.hangUp && printer_.takeUnplug();
        if (unplug) {
            unplugging_.holdWrites();
        }
        for (const Bytes& answer : answers) {
            reply(answer);
        }
        if (unplug) {
            unplugging_.hangUp();
            return;
        }
    }
}

void StreamPump::reply(const Bytes& bytes) {
    const ReplyTiming timing = printer_.config().timing;
    sleepMs(timing.delayMs);
    const std::size_t pieces = static_cast<std::size_t>(std::max(1, timing.pieces));
    const std::size_t pieceSize = (bytes.size() + pieces - 1) / pieces;
    for (std::size_t offset = 0; offset < bytes.size(); offset += pieceSize) {
        if (offset > 0) {
            sleepMs(timing.pieceGapMs);
        }
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        send(Bytes(first, first + static_cast<std::ptrdiff_t>(
                                      std::min(pieceSize, bytes.size() - offset))));
    }
}

}  // namespace korrin::vp

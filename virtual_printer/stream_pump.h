// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <thread>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// Moves bytes between one descriptor and the printer on a thread of its own: what arrives goes to
// the printer, and its replies go back with the printer's timing. The descriptor stays the
// caller's; the pump stops when destroyed, or by itself when the descriptor reports end of stream.
class StreamPump {
public:
    // The rate at which the pump's writes are paced, in bits per second; nullopt: unpaced.
    using LineRate = std::function<std::optional<int>()>;
    // Whether what arrives now reaches the printer; empty: always.
    using Hearing = std::function<bool()>;
    // How the link is unplugged when the printer asks for it: first Korrin's writes are held back,
    // then (after the replies went out) the link hangs up. Empty: the link is never unplugged.
    struct Unplugging {
        std::function<void()> holdWrites;
        std::function<void()> hangUp;
    };

    // packetSize > 0: unpaced writes go out in packets of at most that many bytes.
    StreamPump(VirtualPrinter& printer, int fd, LineRate lineRate = {}, std::size_t packetSize = 0,
               Hearing hears = {}, Unplugging unplugging = {});
    ~StreamPump();
    StreamPump(const StreamPump&) = delete;
    StreamPump& operator=(const StreamPump&) = delete;

    // Writes bytes now (at the line's pace, if any), noting them in the transcript.
    void send(const Bytes& bytes);

private:
    VirtualPrinter& printer_;
    int fd_;
    LineRate lineRate_;
    std::size_t packetSize_;
    Hearing hears_;
    Unplugging unplugging_;
    int wake_;
    std::thread thread_;

    void serve();
    void reply(const Bytes& bytes);
};

void writeAll(int fd, const Bytes& bytes);
// Writes bytes in writes of at most packetSize bytes each.
void writeInPackets(int fd, const Bytes& bytes, std::size_t packetSize);
// Waits without a bound until fd reports an event or the eventfd wake is signalled, restarted
// after signals; the events fd reported, or nothing once wake was signalled or the wait failed.
std::optional<short> pollUnlessWoken(int fd, int wake);
// Signals the eventfd wake, ending the waits on it.
void signalWake(int wake);
[[noreturn]] void throwSystemError(const char* what);

}  // namespace korrin::vp

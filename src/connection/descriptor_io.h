// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "connection/link.h"
#include "connection/waits.h"

namespace korrin {

// How a wait that is not a whole number of milliseconds is counted: cut down, or rounded up so
// that a wait shorter than a millisecond is not a busy loop.
enum class Rounding { Down, Up };

// Milliseconds left until deadline; 0 once it has passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline,
                      Rounding rounding = Rounding::Down);

// poll() for one descriptor, restarted after signals until the bound passes; the events that
// came, 0 when none did. rounding counts each poll's share of the bound.
short pollFor(int fd, short events, int timeoutMs, Rounding rounding = Rounding::Down);

// Reads from a non-blocking descriptor what is waiting and what follows within the read
// time-outs, up to capacity, stopping at once when end says the reply is complete; the count
// read.
int gatherReply(int fd, std::uint8_t* buffer, int capacity, const ReplyEnd& end);

// The cause text of a failed system call: "<system message>: <subject>".
std::string systemError(const std::string& subject, int error = errno);

// What a write that waited for room is told when poll reports the device gone (the far side of a
// terminal closed, a printer unplugged): the input/output error the next write would get.
// Nothing when poll reported no hang-up.
std::optional<std::string> hangUpReason(short events, const std::string& subject);

}  // namespace korrin

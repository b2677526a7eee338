// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Process-wide state of an Ethernet search or save. The Ethernet window and its transport threads
// write it; the status window polls it once a second.
namespace korrin {

// Set when the printer confirmed that it stored the sent settings.
inline std::atomic<bool> SaveConfirmed{false};
// Set when the search request has been sent on every interface.
inline std::atomic<bool> SearchSent{false};
// monotonicMilliseconds() of the last search reply.
inline std::atomic<std::int64_t> LastActivityTime{0};
// Printers that answered the current search.
inline std::atomic<int> PrinterFoundCount{0};

// Milliseconds on a clock that never jumps, for LastActivityTime and the comparisons with it.
inline std::int64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <span>

namespace korrin {

// The 32-bit CRC of the discovery and firmware protocols: table-driven with right shifts, the
// polynomial 0x04C11DB7 applied as it is (not bit-reversed), start 0, no final XOR. "abc" gives
// 031a73ae. Having no final step, it goes on over more bytes from the CRC of those before them
// (running), so a receiver can check a file piece by piece as it arrives.
std::uint32_t crc32Lsb(std::span<const std::uint8_t> bytes, std::uint32_t running = 0);

}  // namespace korrin

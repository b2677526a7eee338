// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <span>

namespace korrin {

// The CRC of the Ethernet interfaces' search records and firmware header: a right-shifting table
// CRC that applies 0x04C11DB7 as it stands (not bit-reversed), starts at 0 and has no final XOR.
// "abc" gives 0x031a73ae.
std::uint32_t crc32Lsb(std::span<const std::uint8_t> bytes);

}  // namespace korrin

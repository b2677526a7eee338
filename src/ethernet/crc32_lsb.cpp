// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/crc32_lsb.h"

#include <array>

namespace korrin {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7;

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < table.size(); ++byte) {
        std::uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit) {
            const bool shiftedOut = (value & 1) != 0;
            value >>= 1;
            if (shiftedOut) {
                value ^= kPolynomial;
            }
        }
        table[byte] = value;
    }
    return table;
}

constexpr auto kCrcTable = crcTable();

}  // namespace

std::uint32_t crc32Lsb(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes) {
        value = kCrcTable[(value ^ byte) & 0xFF] ^ (value >> 8);
    }
    return value;
}

}  // namespace korrin

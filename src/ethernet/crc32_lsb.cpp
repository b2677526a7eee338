// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/crc32_lsb.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korrin {
namespace {

inline constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7;

using CrcTable = std::array<std::uint32_t, 256>;

constexpr CrcTable crcTable() {
    CrcTable table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) {
        std::uint32_t entry = value;
        for (int bit = 0; bit < 8; ++bit) {
            const bool shiftedOut = (entry & 1) != 0;
            entry >>= 1;
            if (shiftedOut) {
                entry ^= kCrcPolynomial;
            }
        }
        table[value] = entry;
    }
    return table;
}

inline constexpr auto kCrcTable = crcTable();

// Eight bytes at a time ("slicing by 8"): table k holds the CRC of a byte followed by k zero bytes,
// so eight lookups replace eight dependent steps.
inline constexpr std::size_t kCrcSlices = 8;
using CrcSliceTables = std::array<CrcTable, kCrcSlices>;
// The running value meets the first bytes of a slice, one byte each.
inline constexpr std::size_t kCrcValueBytes = sizeof(std::uint32_t);

constexpr CrcSliceTables crcSliceTables() {
    CrcSliceTables tables{};
    tables[0] = kCrcTable;
    for (std::size_t slice = 1; slice < kCrcSlices; ++slice) {
        for (std::size_t value = 0; value < kCrcTable.size(); ++value) {
            const std::uint32_t previous = tables[slice - 1][value];
            tables[slice][value] = kCrcTable[previous & 0xFF] ^ (previous >> 8);
        }
    }
    return tables;
}

inline constexpr auto kCrcSliceTables = crcSliceTables();

std::uint32_t crcByte(std::uint32_t value, std::uint8_t byte) {
    return kCrcTable[(value ^ byte) & 0xFF] ^ (value >> 8);
}

// A slice folded into value: its first bytes, which meet the running value, look up the tables
// that shift furthest.
std::uint32_t crcSlice(std::uint32_t value, std::span<const std::uint8_t, kCrcSlices> bytes) {
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < kCrcSlices; ++i) {
        const std::uint8_t meeting =
            i < kCrcValueBytes ? static_cast<std::uint8_t>(value >> (8 * i)) : 0;
        result ^= kCrcSliceTables[kCrcSlices - 1 - i][bytes[i] ^ meeting];
    }
    return result;
}

std::uint32_t crcBySlices(std::span<const std::uint8_t> bytes, std::uint32_t running) {
    std::uint32_t value = running;
    std::size_t offset = 0;
    for (; bytes.size() - offset >= kCrcSlices; offset += kCrcSlices) {
        value = crcSlice(value, bytes.subspan(offset).first<kCrcSlices>());
    }
    for (const std::uint8_t byte : bytes.subspan(offset)) {
        value = crcByte(value, byte);
    }
    return value;
}

#if defined(__x86_64__)

// Firmware files run to 1.5 MB and the virtual interface checks them as they arrive, so long runs
// are folded with carry-less multiplication, 64 bytes a step, down to one 16-byte remainder that
// has the same CRC. In the right-shift form bit i of a 32-bit value is x^(31 - i).
inline constexpr std::size_t kFoldLanes = 4;
inline constexpr std::size_t kLaneBytes = 16;
inline constexpr std::size_t kFoldStep = kFoldLanes * kLaneBytes;

constexpr std::uint32_t xToThePowerModPolynomial(unsigned power) {
    std::uint32_t value = 0x80000000;  // x^0
    for (unsigned i = 0; i < power; ++i) {
        value = (value & 1) != 0 ? (value >> 1) ^ kCrcPolynomial : value >> 1;
    }
    return value;
}

// Moving a 16-byte lane forward by distance bits: its first eight bytes are multiplied by
// x^(distance + 32) and its last eight by x^(distance - 32), each taken modulo the polynomial and
// shifted one place so that a product lands where the lane it is added to keeps the same powers.
struct FoldConstants {
    std::uint64_t firstHalf;
    std::uint64_t secondHalf;
};

constexpr FoldConstants foldConstants(unsigned distance) {
    return {std::uint64_t{xToThePowerModPolynomial(distance + 32)} << 1,
            std::uint64_t{xToThePowerModPolynomial(distance - 32)} << 1};
}

inline constexpr FoldConstants kAcrossStep = foldConstants(8 * kFoldStep);
inline constexpr FoldConstants kAcrossLane = foldConstants(8 * kLaneBytes);

__attribute__((target("pclmul"))) __m128i constantsOf(FoldConstants constants) {
    return _mm_set_epi64x(static_cast<long long>(constants.secondHalf),
                          static_cast<long long>(constants.firstHalf));
}

__attribute__((target("pclmul"))) __m128i foldOnto(__m128i lane, __m128i constants, __m128i next) {
    const __m128i first = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i second = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

__attribute__((target("pclmul"))) __m128i loadLane(const std::uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// bytes holds whole steps, at least one.
__attribute__((target("pclmul"))) std::uint32_t crcByFolding(std::span<const std::uint8_t> bytes,
                                                             std::uint32_t running) {
    __m128i lanes[kFoldLanes];  // std::array would drop the vector type's alignment
    for (std::size_t lane = 0; lane < kFoldLanes; ++lane) {
        lanes[lane] = loadLane(bytes.data() + lane * kLaneBytes);
    }
    // The running value meets the first four bytes, as in the table form.
    lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(static_cast<int>(running)));
    const __m128i acrossStep = constantsOf(kAcrossStep);
    for (std::size_t offset = kFoldStep; offset < bytes.size(); offset += kFoldStep) {
        for (std::size_t lane = 0; lane < kFoldLanes; ++lane) {
            lanes[lane] = foldOnto(lanes[lane], acrossStep,
                                   loadLane(bytes.data() + offset + lane * kLaneBytes));
        }
    }
    const __m128i acrossLane = constantsOf(kAcrossLane);
    __m128i remainder = lanes[0];
    for (std::size_t lane = 1; lane < kFoldLanes; ++lane) {
        remainder = foldOnto(remainder, acrossLane, lanes[lane]);
    }
    std::array<std::uint8_t, kLaneBytes> last{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last.data()), remainder);
    return crcBySlices(last, 0);
}

bool foldingAvailable() {
    static const bool available = __builtin_cpu_supports("pclmul");
    return available;
}

std::size_t foldedLength(std::size_t length) {
    return foldingAvailable() ? length / kFoldStep * kFoldStep : 0;
}

#else

std::size_t foldedLength(std::size_t) {
    return 0;
}

std::uint32_t crcByFolding(std::span<const std::uint8_t>, std::uint32_t running) {
    return running;
}

#endif

}  // namespace

std::uint32_t crc32Lsb(std::span<const std::uint8_t> bytes, std::uint32_t running) {
    const std::size_t folded = foldedLength(bytes.size());
    const std::uint32_t value = folded > 0 ? crcByFolding(bytes.first(folded), running) : running;
    return crcBySlices(bytes.subspan(folded), value);
}

}  // namespace korrin

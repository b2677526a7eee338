// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The ports the windows offer and the serial line parameters, in the order of every list that
// shows them: a parameter's position is the index that the lists, ConnectionSettings and the
// SERIAL record carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korrin {

// "COM1".."COM49" and "LPT1".."LPT3".
inline constexpr int kComPortCount = 49;
inline constexpr int kLptPortCount = 3;

struct BaudRate {
    std::uint32_t bitsPerSecond;
    const char* text;  // as the lists show it
};

// Every rate the serial link runs at.
inline constexpr std::array<BaudRate, 8> kBaudRates{{
    {9600, "9600"},
    {19200, "19200"},
    {38400, "38400"},
    {115200, "115200"},
    {57600, "57600"},
    {4800, "4800"},
    {2400, "2400"},
    {1200, "1200"},
}};
// The SERIAL record's baud index runs over the first seven, down to 2400; the main window and the
// ExtendedBlock stop before 2400.
inline constexpr std::size_t kRecordBaudRateCount = 7;
inline constexpr std::size_t kCommonBaudRateCount = 6;

// One field of the first Count rates, as a list or a conversion table takes it.
template <std::size_t Count, typename Field>
constexpr std::array<Field, Count> firstBaudRates(Field BaudRate::*field) {
    static_assert(Count <= kBaudRates.size());
    std::array<Field, Count> values{};
    for (std::size_t i = 0; i < Count; ++i) {
        values[i] = kBaudRates[i].*field;
    }
    return values;
}

// The Serial tab's list and the main window's.
inline constexpr auto kRecordBaudRateEntries =
    firstBaudRates<kRecordBaudRateCount>(&BaudRate::text);
inline constexpr auto kCommonBaudRateEntries =
    firstBaudRates<kCommonBaudRateCount>(&BaudRate::text);

inline constexpr std::array<const char*, 2> kDataBitsEntries{"8", "7"};
inline constexpr std::array<const char*, 3> kParityEntries{"NONE", "ODD", "EVEN"};
inline constexpr std::array<const char*, 2> kStopBitsEntries{"1", "2"};
// The serial link also takes index 2, RTS/CTS, which no list offers.
inline constexpr std::array<const char*, 2> kFlowControlEntries{"DTR/DSR", "Xon/Xoff"};

}  // namespace korrin

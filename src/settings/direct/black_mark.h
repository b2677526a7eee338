// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Black-mark paper: the distance and position inputs in millimetres checked and turned into their
// commands, the sample receipt and the feed to the next cut position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/direct/direct_commands.h"
#include "text/translatable.h"

namespace korrin::direct {

inline constexpr int kDistanceMinMm = 1;
inline constexpr int kDistanceMaxMm = 1000;
inline constexpr int kPrintPositionMinMm = 13;
inline constexpr int kPrintPositionMaxMm = 100;
inline constexpr int kCutPositionMinMm = -18;
// The cut position may be at most the print position less this.
inline constexpr int kPrintToCutGapMm = 13;

// Why an input is refused; the window shows one message for each.
enum class BlackMarkRefusal {
    DistanceMissing,          // empty, or not a number
    DistanceOutOfRange,       // outside 1 to 1000 mm
    PrintPositionMissing,     // empty, or not a number
    PrintPositionOutOfRange,  // outside 13 to 100 mm
    PositionsNotNumbers,      // cut or print position not an optional minus and digits
    CutPositionAboveLimit,    // above the print position less 13
    CutPositionBelowMinimum,  // below -18
    CutPositionTooLarge,      // 8 x F + 144 does not fit the command's 16 bits
};

// What the BlackMark page says for a refusal, and whether its caption is the upper-case one.
struct BlackMarkRefusalText {
    TranslatableText text;
    bool upperCaseCaption = false;
};
BlackMarkRefusalText refusalText(BlackMarkRefusal refusal);

// An accepted input: its value in millimetres and the command that sets it; or the refusal.
struct BlackMarkInput {
    std::optional<BlackMarkRefusal> refusal;
    int millimetres = 0;
    CommandBytes command;

    bool accepted() const { return !refusal; }
};

// The distance between black marks, from the digits of its field.
BlackMarkInput distanceInput(std::string_view text);
// The print position from the cutting position (E), from the digits of its field.
BlackMarkInput printPositionInput(std::string_view text);
// The cutting position from the black mark (F), checked against the print position text as it
// stands in its field, sent or not.
BlackMarkInput cutPositionInput(std::string_view cutText, std::string_view printText);

// The sample receipt, sent whole with one SendCommand.
CommandBytes sampleReceipt();

// "Feed to next cut position" is two sends: this text as print data, then the feed command
// (feedToNextCutCommand).
inline constexpr std::string_view kFeedToNextCutText = "Feed to Next Cut Position\r\n";

}  // namespace korrin::direct

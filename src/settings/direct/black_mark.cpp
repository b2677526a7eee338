// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/black_mark.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <span>
#include <string>

namespace korrin::direct {
namespace {

// A whole text of an optional minus sign (when allowed) and one or more digits, as a number;
// nullopt otherwise or when it does not fit 64 bits.
std::optional<long long> wholeNumber(std::string_view text, bool minusAllowed) {
    const std::string_view digits = minusAllowed && text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

constexpr const char* kPageContext = "korrin::CXprtBlackMark";

struct RefusalRow {
    BlackMarkRefusal refusal;
    bool upperCaseCaption;
    const char* text;
};

constexpr RefusalRow kRefusalRows[] = {
    {BlackMarkRefusal::DistanceMissing, false,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark", "Please check Distance Between BlackMarks value")},
    {BlackMarkRefusal::DistanceOutOfRange, false,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark",
                       "The Distance Between BlackMarks value must be 1 to 1000.")},
    {BlackMarkRefusal::PrintPositionMissing, false,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark", "Please check Print Position value")},
    {BlackMarkRefusal::PrintPositionOutOfRange, true,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark",
                       "The Print Position value cannot be less than 13 or greater than 100.")},
    {BlackMarkRefusal::PositionsNotNumbers, true,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark",
                       "Please check the Cut Position or Print Position input value.")},
    {BlackMarkRefusal::CutPositionAboveLimit, false,
     QT_TRANSLATE_NOOP(
         "korrin::CXprtBlackMark",
         "Cut Position value must be less than or equal to Print Position minus 13.")},
    {BlackMarkRefusal::CutPositionBelowMinimum, true,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark", "Cut Position cannot be smaller than -18.")},
    {BlackMarkRefusal::CutPositionTooLarge, false,
     QT_TRANSLATE_NOOP("korrin::CXprtBlackMark", "The Cut Position value is too large.")},
};

BlackMarkInput refused(BlackMarkRefusal reason) {
    return {reason, 0, {}};
}

BlackMarkInput accepted(long long millimetres, std::optional<CommandBytes> command,
                        BlackMarkRefusal ifUnfit) {
    if (!command) {
        return refused(ifUnfit);
    }
    return {std::nullopt, static_cast<int>(millimetres), std::move(*command)};
}

// Dots as the commands take them; out of int range for huge inputs, which the builders refuse.
int dotsOf(long long millimetres, int offset) {
    const long long dots = millimetres * kDotsPerMillimetre + offset;
    return dots < 0 || dots > 0xFFFF ? -1 : static_cast<int>(dots);
}

// R of the receipt: emphasis, underline and reverse off, print mode 46, left aligned, line
// spacing 60 dots.
constexpr std::uint8_t kReceiptReset[] = {0x1B, 0x45, 0x30, 0x1B, 0x2D, 0x30, 0x1B, 0x21, 0x46,
                                          0x1D, 0x42, 0x30, 0x1B, 0x61, 0x30, 0x1B, 0x33, 0x3C};
constexpr std::uint8_t kLeft[] = {0x1B, 0x61, 0x30};
constexpr std::uint8_t kEmphasisLarge[] = {0x1B, 0x45, 0x31, 0x1B, 0x21, 0x68};
constexpr std::uint8_t kCentreEmphasisLarge[] = {0x1B, 0x61, 0x31, 0x1B, 0x45,
                                                 0x31, 0x1B, 0x21, 0x68};
constexpr std::uint8_t kUnderline[] = {0x1B, 0x2D, 0x31};
// HRI below, width 2, height 41, centred, HRI font 2 (GS H 50), then GS k 69 (CODE39) with
// ten characters.
constexpr std::uint8_t kBarcodeSetup[] = {0x1D, 0x66, 0x30, 0x1D, 0x77, 0x02, 0x1D,
                                          0x68, 0x29, 0x1B, 0x61, 0x31, 0x1D, 0x48,
                                          0x32, 0x1D, 0x6B, 0x45, 0x0A};
constexpr std::string_view kBarcodeText = "1234567890";
constexpr std::uint8_t kCutAndEnd[] = {0x1B, 0x69, 0x00, 0x00, 0x00};
constexpr std::size_t kReceiptWidth = 42;
constexpr std::uint8_t kLineFeed = 0x0A;

// One line of the receipt: R repeated, its mode bytes, then either a rule of one character
// across the width, or a name with its amount (padded so that the amount ends in the last
// column, unless a gap is given), and its line feeds.
struct ReceiptLine {
    int resets;
    std::span<const std::uint8_t> modes;
    std::string_view name;
    std::string_view amount = {};
    char rule = 0;
    int gap = -1;  // spaces between name and amount; -1: pad to the width
    int lineFeeds = 1;
};

const ReceiptLine kReceiptLines[] = {
    {1, kCentreEmphasisLarge, "RECEIPT", {}, 0, 0},
    {2, {}, {}, {}, '='},
    {1, {}, "Chicken", "$10.00"},
    {1, {}, "Hamburger", "$20.00"},
    {2, {}, "Drink", "$50.00"},
    {1, {}, "Excluded tax", "$150.00"},
    {2, kUnderline, "Tax(5%)", "$7.50"},
    {2, kEmphasisLarge, "Total", "$157.50", 0, 9, 2},
    {1, {}, "Payment", "$200.00"},
    {1, {}, "Change", "$42.50", 0, -1, 2},
    {1, {}, {}, {}, '-'},
};

std::string lineText(const ReceiptLine& line) {
    if (line.rule != 0) {
        return std::string(kReceiptWidth, line.rule);
    }
    const std::size_t gap = line.gap >= 0 ? static_cast<std::size_t>(line.gap)
                                          : kReceiptWidth - line.name.size() - line.amount.size();
    return std::string(line.name) + std::string(gap, ' ') + std::string(line.amount);
}

void append(CommandBytes& bytes, std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

}  // namespace

BlackMarkRefusalText refusalText(BlackMarkRefusal refusal) {
    const auto row = std::find_if(std::begin(kRefusalRows), std::end(kRefusalRows),
                                  [refusal](const RefusalRow& r) { return r.refusal == refusal; });
    return {{kPageContext, row->text}, row->upperCaseCaption};
}

BlackMarkInput distanceInput(std::string_view text) {
    const std::optional<long long> mm = wholeNumber(text, false);
    if (!mm) {
        return refused(BlackMarkRefusal::DistanceMissing);
    }
    if (*mm < kDistanceMinMm || *mm > kDistanceMaxMm) {
        return refused(BlackMarkRefusal::DistanceOutOfRange);
    }
    return accepted(*mm, blackMarkDistanceCommand(dotsOf(*mm, 0)),
                    BlackMarkRefusal::DistanceOutOfRange);
}

BlackMarkInput printPositionInput(std::string_view text) {
    const std::optional<long long> mm = wholeNumber(text, false);
    if (!mm) {
        return refused(BlackMarkRefusal::PrintPositionMissing);
    }
    if (*mm < kPrintPositionMinMm || *mm > kPrintPositionMaxMm) {
        return refused(BlackMarkRefusal::PrintPositionOutOfRange);
    }
    return accepted(*mm, printPositionCommand(dotsOf(*mm, kPrintPositionOffsetDots)),
                    BlackMarkRefusal::PrintPositionOutOfRange);
}

BlackMarkInput cutPositionInput(std::string_view cutText, std::string_view printText) {
    const std::optional<long long> cut = wholeNumber(cutText, true);
    const std::optional<long long> print = wholeNumber(printText, true);
    if (!cut || !print) {
        return refused(BlackMarkRefusal::PositionsNotNumbers);
    }
    if (*print - kPrintToCutGapMm < *cut) {
        return refused(BlackMarkRefusal::CutPositionAboveLimit);
    }
    if (*cut < kCutPositionMinMm) {
        return refused(BlackMarkRefusal::CutPositionBelowMinimum);
    }
    return accepted(*cut, cutPositionCommand(dotsOf(*cut, kCutPositionOffsetDots)),
                    BlackMarkRefusal::CutPositionTooLarge);
}

CommandBytes sampleReceipt() {
    CommandBytes bytes;
    for (const ReceiptLine& line : kReceiptLines) {
        for (int i = 0; i < line.resets; ++i) {
            append(bytes, kReceiptReset);
        }
        append(bytes, line.modes);
        const std::string text = lineText(line);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), static_cast<std::size_t>(line.lineFeeds), kLineFeed);
    }
    append(bytes, kBarcodeSetup);
    bytes.insert(bytes.end(), kBarcodeText.begin(), kBarcodeText.end());
    append(bytes, kLeft);
    append(bytes, kCutAndEnd);
    return bytes;
}

}  // namespace korrin::direct

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The commands of the direct-command printers: one table of every command's bytes, the values
// each field takes, typed builders for the pages and a decoder for the virtual printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korrin::direct {

using CommandBytes = std::vector<std::uint8_t>;
using Ipv4 = std::array<std::uint8_t, 4>;

// US ESC US: the leading bytes of this family's own commands.
inline constexpr std::array<std::uint8_t, 3> kCommandPrefix{0x1F, 0x1B, 0x1F};
// ESC "B" 2 3, which some commands need in front of them.
inline constexpr std::array<std::uint8_t, 4> kCommandPreamble{0x1B, 0x42, 0x02, 0x03};

// Every row of the command table, in its order.
enum class DirectSetting {
    CodePage,
    AutoCutter,
    CutType,
    Melody,
    MelodyType,
    PrintDensity,
    Buzzer,
    FontReplacement,
    CashDrawerOnCut,
    BeepTimeAfterCut,
    CoverCloseCut,
    LineSpaceReduction,
    LineFeedReduction,
    BarcodeHeightReduction,
    NearEndSensor,
    PaperWidth,
    BaudRate,
    IpAddress,
    SubnetMask,
    Gateway,
    AllAddresses,
    UsbMode,
    DeleteAllNvLogos,
    PrintNvLogo,
    BlackMarkUse,
    SensitivityLow,
    SensitivityHigh,
    BlackMarkDistance,
    PrintPosition,
    CutPosition,
    PrintSample,  // the sample receipt of black_mark.h, sent whole; no fixed layout
    FeedToNextCutPosition,
};

// A value a field takes and what it means ("full", "PC437", "58mm / 32CPL").
struct NamedValue {
    std::uint16_t value;
    std::string_view name;
};

// --- Value tables, in the order the pages list them ---------------------------------------------

// The code pages the printer offers with their numbers; some names occur twice.
extern const std::array<NamedValue, 73> kCodePages;
// Paper width and characters per line (based on font A).
extern const std::array<NamedValue, 7> kPaperWidths;
// Reduction of line space, line feed and barcode height.
extern const std::array<NamedValue, 4> kReductions;
extern const std::array<NamedValue, 4> kFontReplacements;
// Beep time after the cut: the value is e | t << 8 of the command's e and t bytes.
extern const std::array<NamedValue, 4> kBeepTimes;
// Serial baud rates and their codes; the name is the rate.
extern const std::array<NamedValue, 5> kBaudRates;
extern const std::array<NamedValue, 3> kCutTypes;
extern const std::array<NamedValue, 3> kMelodyTypes;
// The switches' two values, "on" first.
extern const std::array<NamedValue, 2> kOnOff;
// The USB mode's two bytes as lo and hi: 00 01 printer class, 01 00 virtual COM port.
extern const std::array<NamedValue, 2> kUsbModes;
extern const std::array<NamedValue, 2> kBlackMarkUse;
// The sizes a stored logo prints in, in the order of the print command's mode values.
extern const std::array<NamedValue, 4> kNvLogoModes;

// Print density steps each interface language offers; step d is sent as d.
inline constexpr int kDensityStepsEnglish = 8;
inline constexpr int kDensityStepsKorean = 10;
inline constexpr int kSensitivitySteps = 24;
inline constexpr int kNvLogoCount = 6;
inline constexpr int kNvLogoPrintModes = static_cast<int>(kNvLogoModes.size());

// Black-mark distances go in dots. The position values carry offsets, so that the lowest
// position is 0: print position 13 mm sends 8 x 13 + 40 = 144, cut position -18 mm sends 0.
inline constexpr int kDotsPerMillimetre = 8;
inline constexpr int kPrintPositionOffsetDots = 40;
inline constexpr int kCutPositionOffsetDots = 144;

// --- Typed builders: nullopt for a value that does not fit its field ----------------------------

enum class OnOffSetting {
    AutoCutter,
    Melody,
    Buzzer,
    CashDrawerOnCut,
    CoverCloseCut,
    NearEndSensor
};
enum class CutType : std::uint8_t { Partial = 0, Full = 1, Command = 2 };
enum class MelodyType : std::uint8_t { A = 0, B = 1, C = 2 };
enum class ReductionTarget { LineSpace, LineFeed, BarcodeHeight };
enum class AddressSetting { IpAddress, SubnetMask, Gateway };
enum class UsbMode { PrinterClass, VirtualCom };
enum class SensitivitySide { Low, High };

std::optional<CommandBytes> codePageCommand(int number);
std::optional<CommandBytes> onOffCommand(OnOffSetting setting, bool on);
std::optional<CommandBytes> cutTypeCommand(CutType type);
std::optional<CommandBytes> melodyTypeCommand(MelodyType type);
std::optional<CommandBytes> printDensityCommand(int step);
// index: the font replacement's row in kFontReplacements.
std::optional<CommandBytes> fontReplacementCommand(int index);
// seconds: 0 for off, 1 to 3.
std::optional<CommandBytes> beepTimeCommand(int seconds);
// percent: 0 for normal, 50, 75 or 90.
std::optional<CommandBytes> reductionCommand(ReductionTarget target, int percent);
// code: the paper width code of kPaperWidths.
std::optional<CommandBytes> paperWidthCommand(int code);
// baud: the rate in bits per second.
std::optional<CommandBytes> baudRateCommand(int baud);
std::optional<CommandBytes> addressCommand(AddressSetting setting, const Ipv4& address);
std::optional<CommandBytes> allAddressesCommand(const Ipv4& ip, const Ipv4& subnet,
                                                const Ipv4& gateway);
std::optional<CommandBytes> usbModeCommand(UsbMode mode);
std::optional<CommandBytes> deleteAllNvLogosCommand();
std::optional<CommandBytes> printNvLogoCommand(int logo, int mode);
std::optional<CommandBytes> blackMarkUseCommand(bool enable);
std::optional<CommandBytes> sensitivityCommand(SensitivitySide side, int step);
// The 16-bit dot values of the black-mark positions; black_mark.h turns millimetres into them.
std::optional<CommandBytes> blackMarkDistanceCommand(int dots);
std::optional<CommandBytes> printPositionCommand(int value);
std::optional<CommandBytes> cutPositionCommand(int value);
std::optional<CommandBytes> feedToNextCutCommand();

// Any row with its field values in order; nullopt when a value does not fit or the count is
// wrong.
std::optional<CommandBytes> buildCommand(DirectSetting setting,
                                         std::span<const std::uint16_t> values);

// --- Decoding -----------------------------------------------------------------------------------

// A command taken apart: its row and its field values in order.
struct DecodedCommand {
    DirectSetting setting;
    std::vector<std::uint16_t> values;
    bool operator==(const DecodedCommand&) const = default;
};

// How a receiver recognises a command: its leading bytes and its whole length. A row whose first
// field is a byte with named values has one key per value, so that rows sharing leading bytes
// (the baud rate and the switches after 00 00 01 FF) stay apart.
struct CommandKey {
    DirectSetting setting;
    CommandBytes leading;
    std::size_t length;
};
std::vector<CommandKey> commandKeys();

// The command the bytes are, whole, with every value one its field takes; nullopt otherwise.
std::optional<DecodedCommand> decodeCommand(std::span<const std::uint8_t> bytes);
// The field values of a command of the given row, whether or not they fit.
std::vector<std::uint16_t> fieldValues(DirectSetting setting, std::span<const std::uint8_t> bytes);

// "cut type", "print density".
std::string_view settingName(DirectSetting setting);
// What the values mean: "full", "58mm / 32CPL", "192.168.0.1", "300 mm"; a value the field does
// not take shows as "invalid 0x..".
std::string valueText(const DecodedCommand& command);
// "cut type = full"; the name alone for a command without values.
std::string describe(const DecodedCommand& command);

}  // namespace korrin::direct

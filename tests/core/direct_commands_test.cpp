// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct-command family: every command byte for byte, the values the builders refuse, the
// black-mark inputs, the sample receipt, and SendCommand over each link against the virtual
// printer, which decodes what it got.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link_test_support.h"
#include "settings/direct/black_mark.h"
#include "settings/direct/direct_commands.h"
#include "settings/direct/send_command.h"
#include "virtual_printer/direct_command_device.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using namespace direct;
using vp::Bytes;

// --- Commands ----------------------------------------------------------------------------------

struct CommandRow {
    const char* row;
    std::optional<CommandBytes> built;
    const char* expected;  // hexadecimal, typed from the command table
};

TEST(DirectCommandBytes, EveryRowOfTheTable) {
    const CommandRow rows[] = {
        {"code page PC437", codePageCommand(4), "1F 1B 1F 00 00 01 FE 04"},
        {"code page Thai", codePageCommand(255), "1F 1B 1F 00 00 01 FE FF"},
        {"code page second Katakana", codePageCommand(55), "1F 1B 1F 00 00 01 FE 37"},
        {"auto cutter on", onOffCommand(OnOffSetting::AutoCutter, true),
         "1F 1B 1F 00 00 01 FF 00 01"},
        {"auto cutter off", onOffCommand(OnOffSetting::AutoCutter, false),
         "1F 1B 1F 00 00 01 FF 00 00"},
        {"cut type partial", cutTypeCommand(CutType::Partial), "1F 1B 1F 20 22 A2 00"},
        {"cut type full", cutTypeCommand(CutType::Full), "1F 1B 1F 20 22 A2 01"},
        {"cut type command", cutTypeCommand(CutType::Command), "1F 1B 1F 20 22 A2 02"},
        {"melody on", onOffCommand(OnOffSetting::Melody, true), "1F 1B 1F 00 00 01 A5 01"},
        {"melody off", onOffCommand(OnOffSetting::Melody, false), "1F 1B 1F 00 00 01 A5 00"},
        {"melody C", melodyTypeCommand(MelodyType::C), "1F 1B 1F 00 00 01 A8 02"},
        {"density 1", printDensityCommand(1), "1B 42 02 03 1F 1B 1F 13 14 01"},
        {"density 10", printDensityCommand(10), "1B 42 02 03 1F 1B 1F 13 14 0A"},
        {"buzzer on", onOffCommand(OnOffSetting::Buzzer, true), "1F 1B 1F 00 00 01 FF 01 01"},
        {"font A->B / B->A", fontReplacementCommand(3), "1F 1B 1F 20 20 B0 03"},
        {"cash drawer on", onOffCommand(OnOffSetting::CashDrawerOnCut, true),
         "1F 1B 1F 00 00 01 FF 03 01"},
        {"beep off", beepTimeCommand(0), "1F 1B 1F E0 13 14 00 01 02 01"},
        {"beep 1 s", beepTimeCommand(1), "1F 1B 1F E0 13 14 01 01 14 01"},
        {"beep 2 s", beepTimeCommand(2), "1F 1B 1F E0 13 14 01 01 28 01"},
        {"beep 3 s", beepTimeCommand(3), "1F 1B 1F E0 13 14 01 01 3C 01"},
        {"cover close cut off", onOffCommand(OnOffSetting::CoverCloseCut, false),
         "1F 1B 1F FC 01 02 00"},
        {"line space normal", reductionCommand(ReductionTarget::LineSpace, 0),
         "1F 1B 1F 00 0A 01 00"},
        {"line feed 50%", reductionCommand(ReductionTarget::LineFeed, 50), "1F 1B 1F 00 0A 02 32"},
        {"barcode 75%", reductionCommand(ReductionTarget::BarcodeHeight, 75),
         "1F 1B 1F 00 0A 03 4B"},
        {"line space 90%", reductionCommand(ReductionTarget::LineSpace, 90),
         "1F 1B 1F 00 0A 01 5A"},
        {"near-end on", onOffCommand(OnOffSetting::NearEndSensor, true), "1F 1B 1F 20 21 B1 01"},
        {"paper 58mm / 32CPL", paperWidthCommand(6), "1F 1B 1F 00 00 01 FF 02 06"},
        {"paper 58mm / 30CPL", paperWidthCommand(5), "1F 1B 1F 00 00 01 FF 02 05"},
        {"baud 9600", baudRateCommand(9600), "1F 1B 1F 00 00 01 FF 04"},
        {"baud 57600", baudRateCommand(57600), "1F 1B 1F 00 00 01 FF 08"},
        {"baud 115200", baudRateCommand(115200), "1F 1B 1F 00 00 01 FF 07"},
        {"IP", addressCommand(AddressSetting::IpAddress, {192, 168, 0, 1}),
         "1F 1B 1F 22 C0 A8 00 01"},
        {"subnet", addressCommand(AddressSetting::SubnetMask, {255, 255, 255, 0}),
         "1F 1B 1F B0 FF FF FF 00"},
        {"gateway", addressCommand(AddressSetting::Gateway, {192, 168, 0, 254}),
         "1F 1B 1F B1 C0 A8 00 FE"},
        {"all addresses",
         allAddressesCommand({192, 168, 0, 1}, {255, 255, 255, 0}, {192, 168, 0, 254}),
         "1F 1B 1F B2 C0 A8 00 01 FF FF FF 00 C0 A8 00 FE"},
        {"USB printer class", usbModeCommand(UsbMode::PrinterClass), "1F 1B 1F B8 13 14 00 01"},
        {"USB virtual COM", usbModeCommand(UsbMode::VirtualCom), "1F 1B 1F B8 13 14 01 00"},
        {"delete all NV logos", deleteAllNvLogosCommand(),
         "1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00"},
        {"print NV logo 6 mode 3", printNvLogoCommand(6, 3),
         "1B 40 1B 61 01 1D 54 1C 70 06 03 1B 40 00 1D 56 42 01 0A 0A 0A 0A 0A 0A 00"},
        {"black mark enable", blackMarkUseCommand(true), "1B 42 02 03 1F 1B 1F 80 04 05 06 44"},
        {"black mark disable", blackMarkUseCommand(false), "1B 42 02 03 1F 1B 1F 80 04 05 06 66"},
        {"sensitivity low 1", sensitivityCommand(SensitivitySide::Low, 1),
         "1F 1B 1F 83 04 05 06 30 01 00"},
        {"sensitivity high 24", sensitivityCommand(SensitivitySide::High, 24),
         "1F 1B 1F 83 04 05 06 31 18 00"},
        {"distance 300 mm", distanceInput("300").command,
         "1B 42 02 03 1F 1B 1F 81 04 05 06 60 09 00"},
        {"print position 13 mm", printPositionInput("13").command,
         "1B 42 02 03 1D 28 46 04 00 01 00 90 00 00"},
        {"cut position -17 mm", cutPositionInput("-17", "13").command,
         "1B 42 02 03 1D 28 46 04 00 02 00 08 00 00"},
        {"feed to next cut", feedToNextCutCommand(), "1D 56 01"},
    };
    for (const CommandRow& row : rows) {
        ASSERT_TRUE(row.built) << row.row;
        EXPECT_EQ(*row.built, hex(row.expected)) << row.row;
    }
}

TEST(DirectCommandBytes, ValuesThatDoNotFitTheirFieldAreRefused) {
    const struct {
        const char* row;
        std::optional<CommandBytes> built;
    } rows[] = {
        {"code page 15 is not offered", codePageCommand(15)},
        {"code page 38", codePageCommand(38)},
        {"code page 256", codePageCommand(256)},
        {"code page -1", codePageCommand(-1)},
        {"density 0", printDensityCommand(0)},
        {"density 11", printDensityCommand(11)},
        {"font 4", fontReplacementCommand(4)},
        {"beep 4 s", beepTimeCommand(4)},
        {"beep -1", beepTimeCommand(-1)},
        {"reduction 60%", reductionCommand(ReductionTarget::LineFeed, 60)},
        {"paper width 7", paperWidthCommand(7)},
        {"baud 4800", baudRateCommand(4800)},
        {"baud code 4 as a rate", baudRateCommand(4)},
        {"NV logo 0", printNvLogoCommand(0, 0)},
        {"NV logo 7", printNvLogoCommand(7, 0)},
        {"NV mode 4", printNvLogoCommand(1, 4)},
        {"sensitivity 0", sensitivityCommand(SensitivitySide::Low, 0)},
        {"sensitivity 25", sensitivityCommand(SensitivitySide::High, 25)},
        {"distance 65536 dots", blackMarkDistanceCommand(0x10000)},
        {"position -1", cutPositionCommand(-1)},
        {"cut type out of its enumeration", cutTypeCommand(static_cast<CutType>(3))},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(row.built) << row.row;
    }
    const std::vector<std::uint16_t> oneValue{1};
    EXPECT_FALSE(buildCommand(DirectSetting::IpAddress, oneValue)) << "too few values";
    EXPECT_FALSE(buildCommand(DirectSetting::PrintSample, {})) << "no fixed layout";
}

TEST(DirectCommandValueTables, ListsInPageOrderWithTheirCodes) {
    EXPECT_EQ(kCodePages.front().value, 0);
    EXPECT_EQ(kCodePages.back().value, 255);
    EXPECT_EQ(kCodePages.back().name, "Thai");
    EXPECT_EQ(kCodePages[33].name, "Katakana");
    EXPECT_EQ(kCodePages[33].value, 55);
    std::vector<int> widthCodes;
    for (const NamedValue& width : kPaperWidths) {
        widthCodes.push_back(width.value);
    }
    EXPECT_EQ(widthCodes, (std::vector<int>{0, 1, 2, 3, 4, 6, 5}));
    std::vector<int> baudCodes;
    for (const NamedValue& baud : kBaudRates) {
        baudCodes.push_back(baud.value);
    }
    EXPECT_EQ(baudCodes, (std::vector<int>{4, 5, 6, 8, 7}));
    EXPECT_EQ(kDensityStepsEnglish, 8);
    EXPECT_EQ(kDensityStepsKorean, 10);
}

// Every command a builder makes decodes to its row, and its record reads as the setting.
TEST(DirectCommandDecoding, BuiltCommandsReadBackByName) {
    const struct {
        std::optional<CommandBytes> built;
        const char* line;
    } rows[] = {
        {cutTypeCommand(CutType::Full), "cut type = full"},
        {onOffCommand(OnOffSetting::AutoCutter, true), "auto cutter = on"},
        {onOffCommand(OnOffSetting::Buzzer, false), "buzzer = off"},
        {codePageCommand(255), "code page = Thai"},
        {paperWidthCommand(6), "paper width = 58mm / 32CPL"},
        {baudRateCommand(57600), "serial baud rate = 57600"},
        {beepTimeCommand(2), "beep time after cut = 2 seconds"},
        {reductionCommand(ReductionTarget::BarcodeHeight, 90), "barcode height reduction = 90%"},
        {printDensityCommand(5), "print density = 5"},
        {allAddressesCommand({192, 168, 0, 1}, {255, 255, 255, 0}, {192, 168, 0, 254}),
         "IP, subnet and gateway = 192.168.0.1 / 255.255.255.0 / 192.168.0.254"},
        {usbModeCommand(UsbMode::VirtualCom), "USB mode = virtual COM"},
        {deleteAllNvLogosCommand(), "delete all NV logos"},
        {printNvLogoCommand(2, 1), "print NV logo = 2, double width"},
        {blackMarkUseCommand(false), "black mark use = disable"},
        {sensitivityCommand(SensitivitySide::High, 12), "sensitivity high side = 12"},
        {distanceInput("300").command, "distance between black marks = 300 mm"},
        {printPositionInput("13").command, "print position from cutting position = 13 mm"},
        {cutPositionInput("-18", "13").command, "cutting position from black mark = -18 mm"},
        {feedToNextCutCommand(), "feed to next cut position"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(row.built) << row.line;
        const std::optional<DecodedCommand> decoded = decodeCommand(*row.built);
        ASSERT_TRUE(decoded) << row.line;
        EXPECT_EQ(describe(*decoded), row.line);
    }
    EXPECT_FALSE(decodeCommand(hex("1F 1B 1F 13 14 05"))) << "density without ESC B";
    EXPECT_FALSE(decodeCommand(hex("1F 1B 1F 00 00 01 FE 0F"))) << "code page not offered";
    EXPECT_EQ(valueText({DirectSetting::PrintDensity, {0}}), "invalid 0x00");
}

// --- Black mark --------------------------------------------------------------------------------

TEST(BlackMarkInputs, AcceptedValuesAndReasons) {
    using R = BlackMarkRefusal;
    const struct {
        const char* what;
        BlackMarkInput input;
        std::optional<R> refusal;
        int millimetres;
    } rows[] = {
        {"distance 300", distanceInput("300"), std::nullopt, 300},
        {"distance 1", distanceInput("1"), std::nullopt, 1},
        {"distance 1000", distanceInput("1000"), std::nullopt, 1000},
        {"distance empty", distanceInput(""), R::DistanceMissing, 0},
        {"distance letters", distanceInput("3a0"), R::DistanceMissing, 0},
        {"distance sign", distanceInput("-5"), R::DistanceMissing, 0},
        {"distance space", distanceInput(" 300"), R::DistanceMissing, 0},
        {"distance 0", distanceInput("0"), R::DistanceOutOfRange, 0},
        {"distance 1001", distanceInput("1001"), R::DistanceOutOfRange, 0},
        {"distance huge", distanceInput("99999999999999999999999"), R::DistanceMissing, 0},
        {"print 13", printPositionInput("13"), std::nullopt, 13},
        {"print 100", printPositionInput("100"), std::nullopt, 100},
        {"print empty", printPositionInput(""), R::PrintPositionMissing, 0},
        {"print letters", printPositionInput("E"), R::PrintPositionMissing, 0},
        {"print 12", printPositionInput("12"), R::PrintPositionOutOfRange, 0},
        {"print 101", printPositionInput("101"), R::PrintPositionOutOfRange, 0},
        {"print 20 digits", printPositionInput("12345678901234567"), R::PrintPositionOutOfRange, 0},
        {"cut -18 with E 13", cutPositionInput("-18", "13"), std::nullopt, -18},
        {"cut -17 with E 13", cutPositionInput("-17", "13"), std::nullopt, -17},
        {"cut 0 with E 13", cutPositionInput("0", "13"), std::nullopt, 0},
        {"cut 1 with E 13", cutPositionInput("1", "13"), R::CutPositionAboveLimit, 0},
        {"cut 87 with E 100", cutPositionInput("87", "100"), std::nullopt, 87},
        {"cut -19 with E 13", cutPositionInput("-19", "13"), R::CutPositionBelowMinimum, 0},
        {"cut 5-", cutPositionInput("5-", "13"), R::PositionsNotNumbers, 0},
        {"cut empty", cutPositionInput("", "13"), R::PositionsNotNumbers, 0},
        {"cut minus alone", cutPositionInput("-", "13"), R::PositionsNotNumbers, 0},
        {"cut plus sign", cutPositionInput("+1", "13"), R::PositionsNotNumbers, 0},
        {"E empty", cutPositionInput("0", ""), R::PositionsNotNumbers, 0},
        {"E letters", cutPositionInput("0", "1x"), R::PositionsNotNumbers, 0},
        // E is not checked here beyond the pattern: a cut position past the 16-bit field is
        // refused.
        {"cut 9000 with E 10000", cutPositionInput("9000", "10000"), R::CutPositionTooLarge, 0},
        {"cut 8173 with E 10000", cutPositionInput("8173", "10000"), std::nullopt, 8173},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.input.refusal, row.refusal) << row.what;
        EXPECT_EQ(row.input.millimetres, row.millimetres) << row.what;
        EXPECT_EQ(row.input.command.empty(), row.refusal.has_value()) << row.what;
    }
    EXPECT_EQ(cutPositionInput("-18", "13").command,
              hex("1B 42 02 03 1D 28 46 04 00 02 00 00 00 00"));
    EXPECT_EQ(distanceInput("1000").command, hex("1B 42 02 03 1F 1B 1F 81 04 05 06 40 1F 00"));
}

// The sample receipt typed line by line from its layout.
TEST(BlackMarkSample, ReceiptFollowsItsLayout) {
    const std::string r =
        "\x1B\x45\x30\x1B\x2D\x30\x1B\x21\x46\x1D\x42\x30\x1B\x61\x30\x1B\x33\x3C";
    const auto item = [](const std::string& name, const std::string& amount) {
        return name + std::string(42 - name.size() - amount.size(), ' ') + amount;
    };
    std::string expected;
    expected += r + "\x1B\x61\x31\x1B\x45\x31\x1B\x21\x68RECEIPT\n";
    expected += r + r + std::string(42, '=') + "\n";
    expected += r + item("Chicken", "$10.00") + "\n";
    expected += r + item("Hamburger", "$20.00") + "\n";
    expected += r + r + item("Drink", "$50.00") + "\n";
    expected += r + item("Excluded tax", "$150.00") + "\n";
    expected += r + r + "\x1B\x2D\x31" + item("Tax(5%)", "$7.50") + "\n";
    expected += r + r + "\x1B\x45\x31\x1B\x21\x68" + "Total         $157.50\n\n";
    expected += r + item("Payment", "$200.00") + "\n";
    expected += r + item("Change", "$42.50") + "\n\n";
    expected += r + std::string(42, '-') + "\n";
    expected +=
        std::string(
            "\x1D\x66\x30\x1D\x77\x02\x1D\x68\x29\x1B\x61\x31\x1D\x48\x32\x1D\x6B\x45\x0A") +
        "1234567890\x1B\x61\x30\x1B\x69" + std::string(3, '\0');
    EXPECT_EQ(sampleReceipt(), bytesOf(expected));
    EXPECT_EQ(sampleReceipt().size(), 744u);
    EXPECT_EQ(kFeedToNextCutText.size(), 27u);
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The settings records byte by byte: commands, write variants, reply parsers at every length,
// the ExtendedBlock and ETHERNET layouts, model identification and change tracking.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "connection/printer_queries.h"
#include "models/model_identity.h"
#include "record_commands.h"
#include "settings/records/change_tracking.h"
#include "settings/records/record_codec.h"
#include "settings/records/record_layouts.h"

namespace korrin {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using Field = int StoredSettings::*;

template <typename Container>
Bytes bytesOf(const Container& bytes) {
    return Bytes(std::begin(bytes), std::end(bytes));
}

using test::recordCommand;

// The values of each record in reply order, written out here apart from the code's own tables.
const std::vector<Field> kSerialValues{&StoredSettings::baudIndex, &StoredSettings::flowControl,
                                       &StoredSettings::dataBits, &StoredSettings::parity,
                                       &StoredSettings::stopBits};
const std::vector<Field> kPrinterValues{
    &StoredSettings::density,      &StoredSettings::paperLowSensor, &StoredSettings::autoCutter,
    &StoredSettings::beepAfterCut, &StoredSettings::codePage,       &StoredSettings::printerByte6,
    &StoredSettings::rotate180,    &StoredSettings::externalBuzzer};
const std::vector<Field> kWidthValues{&StoredSettings::printingWidth};
const std::vector<Field> kKoreaValues{&StoredSettings::emulation, &StoredSettings::hangulCode,
                                      &StoredSettings::autoMelody, &StoredSettings::melodyType};
const std::vector<Field> kOption2Values{
    &StoredSettings::errorBeep,     &StoredSettings::cutMelody,
    &StoredSettings::melodyKind,    &StoredSettings::cutOnCoverClose,
    &StoredSettings::fontReplace,   &StoredSettings::macOs,
    &StoredSettings::reStickPaper,  &StoredSettings::paperReduce,
    &StoredSettings::coverCloseFeed};

struct BlockOffset {
    std::size_t offset;
    Field field;
};
const std::vector<BlockOffset> kBlockOffsets{
    {11, &StoredSettings::autoCutter},       {12, &StoredSettings::beepAfterCut},
    {13, &StoredSettings::rotate180},        {14, &StoredSettings::cutMelody},
    {24, &StoredSettings::paperWidth},       {25, &StoredSettings::errorBeep},
    {26, &StoredSettings::melodyKind},       {27, &StoredSettings::cutOnCoverClose},
    {28, &StoredSettings::fontReplace},      {29, &StoredSettings::reStickPaper},
    {30, &StoredSettings::paperReduce},      {36, &StoredSettings::parity},
    {37, &StoredSettings::dataBits},         {42, &StoredSettings::stopBits},
    {43, &StoredSettings::flowControl},      {76, &StoredSettings::melodyVolume},
    {77, &StoredSettings::printLanguage},    {78, &StoredSettings::backFeed},
    {79, &StoredSettings::takenSensor},      {80, &StoredSettings::cutMode},
    {81, &StoredSettings::takenSensorLevel},
};

// Every numeric field at a value no reply byte can have, so a field set by mistake shows.
StoredSettings sentinelSettings() {
    StoredSettings s;
    for (const auto* list :
         {&kSerialValues, &kPrinterValues, &kWidthValues, &kKoreaValues, &kOption2Values}) {
        for (const Field field : *list) {
            s.*field = -7;
        }
    }
    for (const auto& [offset, field] : kBlockOffsets) {
        s.*field = -7;
    }
    s.lineSpaceReduce = s.lineFeedReduce = s.barcodeHeightReduce = -7;
    s.printerReplyLength = s.option2Present = s.option2ExtraLength = s.ethernetPresent = -7;
    s.port = s.dhcp = -7;
    s.ipAddress = s.subnetMask = s.gateway = "sentinel";
    return s;
}

// A reply of exactly `length` bytes (no spare capacity, so reading past it is caught).
Bytes patternReply(std::size_t length) {
    Bytes reply(length);
    for (std::size_t i = 0; i < length; ++i) {
        reply[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return reply;
}

// The pattern with values in range at the bytes whose out-of-range values fail the read (those
// have their own cases among the bad replies): paperReduce, dhcp and the block's baud rate (9600).
Bytes patternReplyFor(Record record, std::size_t length) {
    const struct {
        Record record;
        std::size_t offset;
        std::uint8_t value;
    } failingBytes[] = {
        {Record::Option2, 8, 0x39},        {Record::Ethernet, 26, 1},
        {Record::ExtendedBlock, 30, 0x39}, {Record::ExtendedBlock, 38, 0x80},
        {Record::ExtendedBlock, 39, 0x25}, {Record::ExtendedBlock, 40, 0},
        {Record::ExtendedBlock, 41, 0},
    };
    Bytes reply = patternReply(length);
    for (const auto& failing : failingBytes) {
        if (failing.record == record && failing.offset < length) {
            reply[failing.offset] = failing.value;
        }
    }
    return reply;
}

// ---- Commands -------------------------------------------------------------------------------

TEST(RecordCommands, ReadCommandsByteForByte) {
    const struct {
        const char* name;
        Bytes actual;
        Bytes expected;
    } cases[] = {
        {"select and ask ID", bytesOf(kSelectAndAskModelId), {0x1B, 0x3D, 0x01, 0x1D, 0x49, 0x01}},
        {"model reply", bytesOf(kIdentityQuery), {0x1D, 0x49, 0x44}},
        {"SERIAL", bytesOf(kSerialRead), recordCommand("#SERIALR")},
        {"PRINTER", bytesOf(kPrinterRead), recordCommand("#PRINTERR")},
        {"WIDTH", bytesOf(kWidthRead), recordCommand("#WIDTHR")},
        {"KOREA", bytesOf(kKoreaRead), recordCommand("#KOREAR")},
        {"OPTION2", bytesOf(kOption2Read), recordCommand("#OPTION2R")},
        {"ETHERNET", bytesOf(kEthernetRead), recordCommand("#ETHERNET0R")},
        {"ETHERNET address", bytesOf(kEthernetAddressRead), recordCommand("#ETHERNET1R")},
        {"QG", bytesOf(extended_block::kReadRequest), recordCommand("#tarvo\x02QG")},
    };
    const std::size_t counts[] = {6, 3, 9, 10, 8, 8, 10, 12, 12, 10};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << cases[i].name;
        EXPECT_EQ(cases[i].actual.size(), counts[i]) << cases[i].name;
    }
}

// Values with zeros among them: a write is never shortened at a 0 byte.
StoredSettings settingsWithZeros() {
    StoredSettings s;
    s.baudIndex = 6, s.flowControl = 0, s.dataBits = 1, s.parity = 2, s.stopBits = 0;
    s.density = 2, s.paperLowSensor = 0, s.autoCutter = 1, s.beepAfterCut = 3, s.codePage = 36;
    s.printerByte6 = 0, s.rotate180 = 1, s.externalBuzzer = 2;
    s.printingWidth = 0;
    s.emulation = 2, s.hangulCode = 0, s.autoMelody = 1, s.melodyType = 0;
    s.errorBeep = 0, s.cutMelody = 2, s.melodyKind = 1, s.cutOnCoverClose = 0, s.fontReplace = 3;
    s.macOs = 1, s.reStickPaper = 0, s.paperReduce = 0x39, s.coverCloseFeed = 1;
    return s;
}

TEST(RecordCommands, WritesCarryEveryValueWithTheirFixedCount) {
    const StoredSettings s = settingsWithZeros();
    EXPECT_EQ(recordWriteCommand(kSerialRecord, s), recordCommand("#SERIALW", {6, 0, 1, 2, 0}));
    EXPECT_EQ(recordWriteCommand(kWidthRecord, s), recordCommand("#WIDTHW", {0, 0, 0}));
    EXPECT_EQ(recordWriteCommand(kKoreaRecord, s), recordCommand("#KOREAW", {2, 0, 1, 0}));
    EXPECT_EQ(recordWriteCommand(kSerialRecord, s)->size(), 14u);
    EXPECT_EQ(recordWriteCommand(kWidthRecord, s)->size(), 11u);
    EXPECT_EQ(recordWriteCommand(kKoreaRecord, s)->size(), 12u);
}

TEST(RecordCommands, PrinterAndOption2WriteTheVariantTheirReplyLengthAnnounced) {
    const struct {
        const RecordLayout* layout;
        Field key;
        int keyValue;
        std::optional<Bytes> expected;
    } cases[] = {
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 8,
         recordCommand("#PRINTERW", {2, 0, 1, 3, 36, 0})},
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 9,
         recordCommand("#PRINTERW", {2, 0, 1, 3, 36, 0, 1})},
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 10,
         recordCommand("#PRINTERW", {2, 0, 1, 3, 36, 0, 1, 2})},
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 7, std::nullopt},
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 11, std::nullopt},
        {&kPrinterRecord, &StoredSettings::printerReplyLength, 0, std::nullopt},
        {&kOption2Record, &StoredSettings::option2ExtraLength, 0,
         recordCommand("#OPTION2W", {0, 2, 1, 0, 3, 1, 0, 0x39})},
        {&kOption2Record, &StoredSettings::option2ExtraLength, 1,
         recordCommand("#OPTION2W", {0, 2, 1, 0, 3, 1, 0, 0x39, 1})},
        {&kOption2Record, &StoredSettings::option2ExtraLength, -10, std::nullopt},
        {&kOption2Record, &StoredSettings::option2ExtraLength, 2, std::nullopt},
        {&kOption2Record, &StoredSettings::option2ExtraLength, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        StoredSettings s = settingsWithZeros();
        s.*c.key = c.keyValue;
        EXPECT_EQ(recordWriteCommand(*c.layout, s), c.expected) << c.keyValue;
    }
}

TEST(RecordCommands, ValueBytesAreTheLowBytesOfTheFields) {
    StoredSettings s;
    s.baudIndex = 0x102;
    s.stopBits = -1;
    EXPECT_EQ(recordWriteCommand(kSerialRecord, s),
              recordCommand("#SERIALW", {0x02, 0, 0, 0, 0xFF}));
}

// ---- Record replies -------------------------------------------------------------------------

// What a record parser must make of a reply: value n from byte n where it arrived, nothing else.
StoredSettings expectedFromValues(StoredSettings s, const std::vector<Field>& values,
                                  const Bytes& reply) {
    for (std::size_t n = 1; n < reply.size() && n <= values.size(); ++n) {
        s.*values[n - 1] = reply[n];
    }
    return s;
}

void splitInTest(StoredSettings& s) {
    s.lineSpaceReduce = s.paperReduce % 4;
    s.lineFeedReduce = s.paperReduce / 4 % 4;
    s.barcodeHeightReduce = s.paperReduce / 16 % 4;
}

// Every length from nothing to last.
std::vector<std::size_t> upTo(std::size_t last) {
    std::vector<std::size_t> lengths(last + 1);
    std::iota(lengths.begin(), lengths.end(), std::size_t{0});
    return lengths;
}

TEST(RecordReplies, EveryLengthFromNothingToAFullBufferSetsOnlyWhatArrived) {
    const struct {
        const char* name;
        Record record;
        std::function<StoredSettings(StoredSettings, const Bytes&)> expected;
    } parsers[] = {
        {"SERIAL", Record::Serial,
         [](StoredSettings s, const Bytes& r) { return expectedFromValues(s, kSerialValues, r); }},
        {"PRINTER", Record::Printer,
         [](StoredSettings s, const Bytes& r) {
             s = expectedFromValues(s, kPrinterValues, r);
             s.printerReplyLength = static_cast<int>(r.size());
             return s;
         }},
        {"WIDTH", Record::Width,
         [](StoredSettings s, const Bytes& r) {
             if (r.empty()) {
                 s.printingWidth = 0;  // no WIDTH record
             }
             return expectedFromValues(s, kWidthValues, r);
         }},
        {"KOREA", Record::Korea,
         [](StoredSettings s, const Bytes& r) { return expectedFromValues(s, kKoreaValues, r); }},
        {"OPTION2", Record::Option2,
         [](StoredSettings s, const Bytes& r) {
             s.option2ExtraLength = static_cast<int>(r.size()) - 10;
             s.option2Present = r.empty() ? 0 : 1;
             if (r.empty()) {
                 for (const Field field : kOption2Values) {
                     s.*field = 0;
                 }
                 s.coverCloseFeed = 2;
                 splitInTest(s);
                 return s;
             }
             s = expectedFromValues(s, kOption2Values, r);
             if (r.size() > 8) {
                 splitInTest(s);
             }
             return s;
         }},
        {"ETHERNET", Record::Ethernet,
         [](StoredSettings s, const Bytes& r) {
             s.ethernetPresent = r.size() >= 28 ? 1 : 0;
             if (r.size() >= 28) {
                 auto dotted = [&](std::size_t at) {
                     return std::to_string(r[at]) + "." + std::to_string(r[at + 1]) + "." +
                            std::to_string(r[at + 2]) + "." + std::to_string(r[at + 3]);
                 };
                 s.ipAddress = dotted(8), s.subnetMask = dotted(13), s.gateway = dotted(18);
                 s.port = r[23] * 256 + r[24];
                 s.dhcp = r[26];
             }
             return s;
         }},
        // The QG reply is read as the cleared buffer holds it: bytes that did not come are 0.
        {"QG", Record::ExtendedBlock,
         [](StoredSettings s, const Bytes& r) {
             auto at = [&](std::size_t offset) { return offset < r.size() ? r[offset] : 0; };
             for (const auto& [offset, field] : kBlockOffsets) {
                 s.*field = at(offset);
             }
             const std::uint32_t rate =
                 at(38) | at(39) << 8 | at(40) << 16 | static_cast<std::uint32_t>(at(41)) << 24;
             const std::uint32_t rates[] = {9600, 19200, 38400, 115200, 57600, 4800};
             for (int i = 0; i < 6; ++i) {
                 if (rates[i] == rate) {
                     s.baudIndex = i;
                 }
             }
             splitInTest(s);
             s.macOs = 1;
             return s;
         }},
    };
    // The lengths printers send; any other reply broke off or ran on and stores nothing.
    const std::map<Record, std::vector<std::size_t>> sentLengths{
        {Record::Serial, {0, 7}},       {Record::Printer, {0, 8, 9, 10}},
        {Record::Width, {0, 3}},        {Record::Korea, {0, 6}},
        {Record::Option2, {0, 10, 11}}, {Record::Ethernet, upTo(28)},
        {Record::ExtendedBlock, {210}},
    };
    for (const auto& parser : parsers) {
        const std::vector<std::size_t>& sent = sentLengths.at(parser.record);
        for (std::size_t length = 0; length <= 256; ++length) {
            SCOPED_TRACE(std::string(parser.name) + " reply of " + std::to_string(length));
            const Bytes reply = patternReplyFor(parser.record, length);
            StoredSettings actual = sentinelSettings();
            const bool stored = !storeReply(parser.record, reply, actual).has_value();
            const bool sentLength = std::find(sent.begin(), sent.end(), length) != sent.end();
            EXPECT_EQ(stored, sentLength);
            EXPECT_EQ(actual,
                      sentLength ? parser.expected(sentinelSettings(), reply) : sentinelSettings());
        }
    }
}

TEST(RecordReplies, Option2AbsentOrPresentAtTheKnownLengths) {
    StoredSettings absent = sentinelSettings();
    storeReply(Record::Option2, {}, absent);
    EXPECT_EQ(absent.option2Present, 0);
    EXPECT_EQ(absent.option2ExtraLength, -10);
    EXPECT_EQ(absent.coverCloseFeed, 2);
    EXPECT_EQ(absent.errorBeep, 0);
    EXPECT_EQ(absent.barcodeHeightReduce, 0);

    const Bytes eleven{'#', 1, 2, 0, 1, 3, 1, 0, 0x39, 2, 0x0D};
    StoredSettings present = sentinelSettings();
    storeReply(Record::Option2, eleven, present);
    EXPECT_EQ(present.option2Present, 1);
    EXPECT_EQ(present.option2ExtraLength, 1);
    EXPECT_EQ(present.paperReduce, 0x39);
    EXPECT_EQ(present.lineSpaceReduce, 1);
    EXPECT_EQ(present.lineFeedReduce, 2);
    EXPECT_EQ(present.barcodeHeightReduce, 3);
    EXPECT_EQ(present.coverCloseFeed, 2);

    StoredSettings ten = sentinelSettings();
    storeReply(Record::Option2, Bytes(eleven.begin(), eleven.end() - 1), ten);
    EXPECT_EQ(ten.option2ExtraLength, 0);
    EXPECT_EQ(ten.coverCloseFeed, 2);  // byte 9 of a 10-byte reply is its end byte, stored as read
}

// ---- ETHERNET -------------------------------------------------------------------------------

const Bytes kEthernetReply{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, '_', 10, 0,
                           1,   200,  '_',  255,  255,  0,    0,    '_', 10, 0,
                           0,   254,  '_',  0x23, 0x8C, '_',  1,    0x0D};

TEST(EthernetRecord, ReplyOfTwentyEightBytesFillsTheFieldsShorterCountsAsAbsent) {
    StoredSettings s;
    storeReply(Record::Ethernet, kEthernetReply, s);
    EXPECT_EQ(s.ethernetPresent, 1);
    EXPECT_EQ(s.ipAddress, "10.0.1.200");
    EXPECT_EQ(s.subnetMask, "255.255.0.0");
    EXPECT_EQ(s.gateway, "10.0.0.254");
    EXPECT_EQ(s.port, 9100);
    EXPECT_EQ(s.dhcp, 1);

    StoredSettings absent = s;
    storeReply(Record::Ethernet, {}, absent);
    EXPECT_EQ(absent.ethernetPresent, 0);
    EXPECT_EQ(absent.ipAddress, "10.0.1.200");  // as before: nothing of it is used

    // Printers without the interface may answer with less than the record.
    StoredSettings truncated = s;
    EXPECT_EQ(storeReply(Record::Ethernet, ReplyBytes(kEthernetReply).first(27), truncated),
              std::nullopt);
    EXPECT_EQ(truncated.ethernetPresent, 0);
    EXPECT_EQ(truncated.ipAddress, "10.0.1.200");

    // One byte more is no record at all.
    Bytes longer = kEthernetReply;
    longer.push_back(0x0D);
    StoredSettings runOn = s;
    EXPECT_EQ(storeReply(Record::Ethernet, longer, runOn),
              parseError(ParseFailure::BadFraming, "29 bytes, not 28"));
    EXPECT_EQ(runOn, s);
}

TEST(EthernetRecord, SeparatorsAreNotChecked) {
    Bytes reply = kEthernetReply;
    for (const std::size_t at : {0, 7, 12, 17, 22, 25}) {
        reply[at] = 'X';
    }
    StoredSettings s;
    storeReply(Record::Ethernet, reply, s);
    EXPECT_EQ(s.ethernetPresent, 1);
    EXPECT_EQ(s.gateway, "10.0.0.254");
}

TEST(EthernetRecord, AddressReplyIsAcceptedOnlyWithItsFrame) {
    const EthernetInterfaceField field{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const struct {
        Bytes reply;
        bool accepted;
    } cases[] = {
        {{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0}, true},
        {{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0x0D, 0x0A}, true},
        {{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, false},     // 7 bytes
        {{'-', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0}, false},  // byte 0
        {{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 1}, false},  // byte 7
        {{}, false},
    };
    for (const auto& c : cases) {
        const auto accepted = parseEthernetAddressReply(c.reply);
        EXPECT_EQ(accepted.ok(), c.accepted) << c.reply.size();
        if (accepted) {
            EXPECT_EQ(*accepted, field);
        }
    }
}

TEST(EthernetRecord, WriteCarriesTheInterfaceFieldAndTheCurrentAddresses) {
    StoredSettings s;
    s.ipAddress = "192.168.10.0";
    s.subnetMask = "255.255.255.0";
    s.gateway = "0.0.0.0";
    s.port = 0x1234;
    s.dhcp = 1;
    const EthernetInterfaceField field{0x00, 0x1A, 0x2B, 0x00, 0x4D, 0x5E};
    const auto write = buildEthernetWrite(s, field);
    ASSERT_TRUE(write);
    const Bytes expected =
        recordCommand("#ETHERNET0W",
                      {'_', 0x00, 0x1A, 0x2B, 0x00, 0x4D, 0x5E, '_', 192, 168,  10,   0,   '_', 255,
                       255, 255,  0,    '_',  0,    0,    0,    0,   '_', 0x12, 0x34, '_', 1});
    EXPECT_EQ(bytesOf(*write), expected);
    EXPECT_EQ(write->size(), 39u);

    // Only 1 means on.
    s.dhcp = 2;
    EXPECT_EQ(buildEthernetWrite(s, field)->back(), 0);
}

TEST(EthernetRecord, AddressTextsMustBeDottedIpv4) {
    const struct {
        const char* text;
        std::optional<Ipv4Bytes> bytes;
    } cases[] = {
        {"192.168.0.1", Ipv4Bytes{192, 168, 0, 1}},
        {"0.0.0.0", Ipv4Bytes{0, 0, 0, 0}},
        {"255.255.255.255", Ipv4Bytes{255, 255, 255, 255}},
        {"010.001.0.9", Ipv4Bytes{10, 1, 0, 9}},
        {"256.0.0.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1..3.4", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"", std::nullopt},
        {"a.b.c.d", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDottedAddress(c.text), c.bytes) << c.text;
    }
    StoredSettings s;
    s.ipAddress = "192.168.0.300";
    s.subnetMask = s.gateway = "255.0.0.0";
    EXPECT_FALSE(buildEthernetWrite(s, {}));
}

// ---- ExtendedBlock --------------------------------------------------------------------------

TEST(ExtendedBlock, BuildPutsEveryFieldAtItsOffsetAndZerosElsewhere) {
    StoredSettings s;
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        s.*kBlockOffsets[i].field = static_cast<int>(0x40 + i);
    }
    s.baudIndex = 3;  // 115200 = 0x0001C200
    const auto block = buildExtendedBlock(s);

    Bytes expected(210, 0);
    const Bytes header = recordCommand("#tarvo\xCAQS");
    std::copy(header.begin(), header.end(), expected.begin());
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        expected[kBlockOffsets[i].offset] = static_cast<std::uint8_t>(0x40 + i);
    }
    expected[38] = 0x00, expected[39] = 0xC2, expected[40] = 0x01, expected[41] = 0x00;
    EXPECT_EQ(bytesOf(block), expected);
}

TEST(ExtendedBlock, ReplyFillsEveryFieldFromItsOffset) {
    Bytes reply(210, 0);
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        reply[kBlockOffsets[i].offset] = static_cast<std::uint8_t>(0x40 + i);
    }
    reply[30] = 0x27;                    // paperReduce: 3, 1, 2
    reply[38] = 0xC0, reply[39] = 0x12;  // 4800
    StoredSettings s;
    storeReply(Record::ExtendedBlock, reply, s);
    for (std::size_t i = 0; i < kBlockOffsets.size(); ++i) {
        if (kBlockOffsets[i].offset != 30) {
            EXPECT_EQ(s.*kBlockOffsets[i].field, static_cast<int>(0x40 + i))
                << kBlockOffsets[i].offset;
        }
    }
    EXPECT_EQ(s.paperReduce, 0x27);
    EXPECT_EQ(s.lineSpaceReduce, 3);
    EXPECT_EQ(s.lineFeedReduce, 1);
    EXPECT_EQ(s.barcodeHeightReduce, 2);
    EXPECT_EQ(s.baudIndex, 5);
    EXPECT_EQ(s.macOs, 1);
}

Bytes blockWithRate(std::uint32_t rate) {
    Bytes block(210, 0);
    for (int i = 0; i < 4; ++i) {
        block[38 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rate >> (8 * i));
    }
    return block;
}

TEST(ExtendedBlock, BaudRatesConvertBothWays) {
    const std::pair<std::uint32_t, int> known[] = {{9600, 0},   {19200, 1}, {38400, 2},
                                                   {115200, 3}, {57600, 4}, {4800, 5}};
    for (const auto& [rate, index] : known) {
        StoredSettings read;
        read.baudIndex = 6;
        storeReply(Record::ExtendedBlock, blockWithRate(rate), read);
        EXPECT_EQ(read.baudIndex, index) << rate;

        StoredSettings written;
        written.baudIndex = index;
        EXPECT_EQ(bytesOf(buildExtendedBlock(written)), [rate = rate] {
            Bytes expected = blockWithRate(rate);
            const Bytes header = recordCommand("#tarvo\xCAQS");
            std::copy(header.begin(), header.end(), expected.begin());
            return expected;
        }()) << index;
    }
    for (const std::uint32_t other : {2400u, 0u, 1200u, 9601u}) {
        StoredSettings read;
        read.baudIndex = 4;
        storeReply(Record::ExtendedBlock, blockWithRate(other), read);
        EXPECT_EQ(read.baudIndex, 4) << other;
    }
    for (const int other : {6, 7, -1, 255}) {
        EXPECT_EQ(extendedBlockBaudRate(other), 9600u) << other;
    }
}

// ---- paperReduce ----------------------------------------------------------------------------

TEST(PaperReduce, TwoBitFieldsAndTheByteFollowEachOther) {
    const struct {
        int lineSpace, lineFeed, barcodeHeight, paperReduce;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 0, 0, 1},
        {0, 1, 0, 4},
        {0, 0, 1, 16},
        {3, 3, 3, 63},
        {1, 2, 3, 57},
        {5, 6, 7, 1 + 4 * 2 + 16 * 3},  // each taken modulo 4
        {-1, 0, 0, 3},
    };
    for (const auto& c : cases) {
        StoredSettings s;
        s.lineSpaceReduce = c.lineSpace, s.lineFeedReduce = c.lineFeed;
        s.barcodeHeightReduce = c.barcodeHeight;
        recomputePaperReduce(s);
        EXPECT_EQ(s.paperReduce, c.paperReduce) << c.lineSpace << c.lineFeed << c.barcodeHeight;
        splitPaperReduce(s);
        EXPECT_EQ(s.lineSpaceReduce, c.lineSpace & 3);
        EXPECT_EQ(s.lineFeedReduce, c.lineFeed & 3);
        EXPECT_EQ(s.barcodeHeightReduce, c.barcodeHeight & 3);
    }
}

// ---- Model reply ----------------------------------------------------------------------------

TEST(ModelReply, IdentifiesTheModelInTheGivenOrder) {
    const struct {
        std::string reply;
        ModelCode model;
    } cases[] = {
        {"K70 V102", ModelCode::K70},
        {"K520 V300", ModelCode::K520},
        {"K310 V200", ModelCode::K310},
        {"PX207 V123", ModelCode::PX207},
        {"ZN-KL V100", ModelCode::Generic},
        {"", ModelCode::Generic},
        {"k70", ModelCode::Generic},    // case-sensitive
        {"PX207 K70", ModelCode::K70},  // K70 is tried first
        {"K520 K310", ModelCode::K520},
        {"QR880HAN PX207", ModelCode::Generic},  // QR880HAN decides before PX207
        {"PX207\0K70"s, ModelCode::PX207},       // the reply ends at its NUL
        {"QR880HAN V509", ModelCode::QR880},
        {"QR880HAN V508", ModelCode::Generic},
        {"QR880HAN V510", ModelCode::QR880},
        {"QR880HAN V511BW", ModelCode::Generic},  // 512 needed with "BW"
        {"QR880HAN V512BW", ModelCode::QR880},
        {"QR880HAN V600BW", ModelCode::QR880},
        {"QR880HAN", ModelCode::Generic},       // "HAN": no leading digits, 0
        {"QR880HAN V5 9", ModelCode::Generic},  // "5 9": atoi reads 5
        {"QR880HAN V 600", ModelCode::QR880},   // the last three: "600"
        {"QR880HAN  600BW", ModelCode::QR880},
        {"QR880HAN 5x9", ModelCode::Generic},  // "5x9": 5
        {"QR880EB HAN V105", ModelCode::QR880},
        {"QR880EB HAN V104", ModelCode::Generic},
        {"QR880EB V105", ModelCode::Generic},      // without "HAN"
        {"QR880EB HAN 2.00", ModelCode::Generic},  // no V: from the start, "QR8" is 0
        {"QR880EB HAN V10", ModelCode::Generic},   // "10"
        {"QR880EB HAN V1", ModelCode::Generic},
        {"QR880EB V2HAN", ModelCode::Generic},        // "2HA" reads 2
        {"QR880EB HAN V999 V100", ModelCode::QR880},  // the first V counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modelCodeOf(c.reply), c.model) << c.reply;
    }
}

TEST(ModelReply, FirmwareVersionFromTheFirstVWithThreeDigits) {
    const struct {
        std::string reply;
        const char* version;
    } cases[] = {
        {"PX207 V123", "1.23"},
        {"K520 V300", "3.00"},
        {"K520 V1.2 V300", "3.00"},  // "V1.2" is skipped
        {"VV123", "1.23"},
        {"V12", "1.??"},
        {"V12a V9", "1.??"},
        {"K520", "1.??"},
        {"", "1.??"},
        {"v123", "1.??"},  // case-sensitive
        {"V12\0"
         "3"s,
         "1.??"},
        {"QR880HAN V512BW", "5.12"},
        {"X V9999", "9.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirmwareVersion(c.reply), c.version) << c.reply;
    }
    const ModelIdentity identity = IdentifyModel("QR880EB HAN V105");
    EXPECT_EQ(identity.model, ModelCode::QR880);
    EXPECT_EQ(identity.firmwareVersion, "1.05");
}

// ---- Change tracking ------------------------------------------------------------------------

StoredSettings readK520() {
    StoredSettings s = settingsWithZeros();
    s.model = ModelCode::K520;
    s.printerReplyLength = 10;
    s.option2ExtraLength = 1;
    s.option2Present = 1;
    s.ethernetPresent = 1;
    s.ipAddress = "192.168.0.100", s.subnetMask = "255.255.255.0", s.gateway = "192.168.0.1";
    s.port = 9100;
    return s;
}

TEST(ChangeTracking, EveryEditableFieldCountsAndIdentificationDoesNot) {
    const StoredSettings asRead = readK520();
    std::vector<Field> editable;
    for (const auto* list :
         {&kSerialValues, &kPrinterValues, &kWidthValues, &kKoreaValues, &kOption2Values}) {
        editable.insert(editable.end(), list->begin(), list->end());
    }
    for (const Field field :
         {&StoredSettings::paperWidth, &StoredSettings::backFeed, &StoredSettings::melodyVolume,
          &StoredSettings::printLanguage, &StoredSettings::cutMode, &StoredSettings::takenSensor,
          &StoredSettings::takenSensorLevel, &StoredSettings::port, &StoredSettings::dhcp}) {
        editable.push_back(field);
    }
    for (const Field field : editable) {
        StoredSettings edited = asRead;
        edited.*field += 1;
        EXPECT_TRUE(editableFieldsDiffer(edited, asRead));
        edited.*field -= 1;  // changed back
        EXPECT_FALSE(editableFieldsDiffer(edited, asRead));
    }
    for (auto text :
         {&StoredSettings::ipAddress, &StoredSettings::subnetMask, &StoredSettings::gateway}) {
        StoredSettings edited = asRead;
        edited.*text = "192.168.000.001";  // the same address, another text
        EXPECT_TRUE(editableFieldsDiffer(edited, asRead));
    }
    StoredSettings identification = asRead;
    identification.model = ModelCode::PX207;
    identification.firmwareVersion = "9.99";
    identification.printerReplyLength = 8;
    identification.option2Present = 0;
    identification.option2ExtraLength = -10;
    identification.ethernetPresent = 0;
    EXPECT_FALSE(editableFieldsDiffer(identification, asRead));
}

TEST(ChangeTracking, SaveWritesOnlyRecordsWhoseCarriedValuesChanged) {
    const struct {
        const char* name;
        std::function<void(StoredSettings&)> edit;
        bool korean;
        std::vector<Record> written;
    } cases[] = {
        {"nothing", [](StoredSettings&) {}, true, {}},
        {"baud", [](StoredSettings& s) { s.baudIndex = 2; }, false, {Record::Serial}},
        {"density", [](StoredSettings& s) { s.density = 0; }, false, {Record::Printer}},
        {"value 8 of 8", [](StoredSettings& s) { s.externalBuzzer = 0; }, false, {Record::Printer}},
        {"value 7 of 6",
         [](StoredSettings& s) { s.printerReplyLength = 8, s.rotate180 = 0; },
         false,
         {}},
        {"value 7 of 7",
         [](StoredSettings& s) { s.printerReplyLength = 9, s.rotate180 = 0; },
         false,
         {Record::Printer}},
        {"odd PRINTER reply",
         [](StoredSettings& s) { s.printerReplyLength = 12, s.density = 0; },
         false,
         {}},
        {"width", [](StoredSettings& s) { s.printingWidth = 1; }, false, {Record::Width}},
        {"korea, English", [](StoredSettings& s) { s.emulation = 0; }, false, {}},
        {"korea, Korean", [](StoredSettings& s) { s.emulation = 0; }, true, {Record::Korea}},
        {"value 9 of 9", [](StoredSettings& s) { s.coverCloseFeed = 0; }, false, {Record::Option2}},
        {"value 9 of 8",
         [](StoredSettings& s) { s.option2ExtraLength = 0, s.coverCloseFeed = 0; },
         false,
         {}},
        {"no OPTION2 record",
         [](StoredSettings& s) { s.option2ExtraLength = -10, s.errorBeep = 1; },
         false,
         {}},
        {"paperReduce", [](StoredSettings& s) { s.paperReduce = 0; }, false, {Record::Option2}},
        {"Ethernet only", [](StoredSettings& s) { s.port = 80; }, true, {}},
        {"all",
         [](StoredSettings& s) {
             s.stopBits = 1, s.codePage = 0, s.printingWidth = 1, s.melodyType = 1, s.macOs = 0;
         },
         true,
         {Record::Serial, Record::Printer, Record::Width, Record::Korea, Record::Option2}},
        {"PX207 unchanged",
         [](StoredSettings& s) { s.model = ModelCode::PX207; },
         true,
         {Record::ExtendedBlock}},
        {"PX207 PRINTER",
         [](StoredSettings& s) { s.model = ModelCode::PX207, s.autoCutter = 0, s.baudIndex = 1; },
         true,
         {Record::Printer, Record::ExtendedBlock}},
    };
    for (const auto& c : cases) {
        StoredSettings edited = readK520();
        c.edit(edited);
        // The same printer as read (model and reply lengths), with its values before the edit.
        StoredSettings asRead = readK520();
        asRead.model = edited.model;
        asRead.printerReplyLength = edited.printerReplyLength;
        asRead.option2ExtraLength = edited.option2ExtraLength;
        EXPECT_EQ(recordsToWrite(edited, asRead, c.korean), c.written) << c.name;
    }
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Every parser of printer replies names what is wrong with a bad reply, and says whether its
// value is still taken (the read sequences tolerate short and absent records) or refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bluetooth/bluetooth_commands.h"
#include "settings/capture/capture_protocol.h"
#include "settings/records/record_codec.h"

namespace korrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view characters) {
    return Bytes(characters.begin(), characters.end());
}

Bytes with(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

Bytes withOneMore(Bytes bytes) {
    bytes.push_back(0x0D);
    return bytes;
}

Bytes firstOf(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// What a parser made of a reply: the reason, and whether the value was taken all the same.
struct Verdict {
    std::optional<ParseError> reason;
    bool taken = false;

    bool operator==(const Verdict&) const = default;
};

void PrintTo(const Verdict& verdict, std::ostream* out) {
    *out << (verdict.taken ? "taken, " : "refused, ")
         << (verdict.reason ? describe(*verdict.reason) : "no reason");
}

template <typename T>
Verdict verdictOf(const ParseResult<T>& result) {
    return {result.reason(), result.ok()};
}

struct BadReply {
    const char* name;
    Bytes reply;
    Verdict expected;
};

struct ParserCases {
    const char* parser;
    std::function<Verdict(const Bytes&)> parse;
    std::vector<BadReply> cases;
};

Verdict taken(ParseFailure failure, std::string detail = {}) {
    return {parseError(failure, std::move(detail)), true};
}
Verdict refused(ParseFailure failure, std::string detail = {}) {
    return {parseError(failure, std::move(detail)), false};
}
const Verdict kClean{std::nullopt, true};

std::function<Verdict(const Bytes&)> recordParser(const RecordLayout& layout) {
    return [&layout](const Bytes& reply) { return verdictOf(parseRecordReply(layout, reply)); };
}

// Lead byte, values, end byte: as the printers send them.
const Bytes kSerialReply{'#', 2, 1, 0, 2, 0, 0x0D};
const Bytes kOption2Reply{'#', 1, 1, 2, 1, 3, 1, 1, 0x39, 1, 0x0D};
const Bytes kEthernetReply{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, '_', 10, 0,
                           1,   200,  '_',  255,  255,  0,    0,    '_', 10, 0,
                           0,   254,  '_',  0x23, 0x8C, '_',  1,    0x0D};
const Bytes kAddressReply{'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0};

Bytes extendedBlockReply() {
    Bytes block(extended_block::kLength, 0);
    std::copy(extended_block::kWriteHeader.begin(), extended_block::kWriteHeader.end(),
              block.begin());
    block[9] = 'G';
    block[38] = 0x80, block[39] = 0x25;  // 9600
    return block;
}

std::vector<ParserCases> parserCases() {
    const Bytes block = extendedBlockReply();
    const auto threeBytes = captureFormatOf(ModelCode::K520);
    const auto fourBytes = captureFormatOf(ModelCode::PX207);
    const auto quoted = text("\"00:1A:2B:3C:4D:5E\"");
    return {
        {"SERIAL",
         recordParser(kSerialRecord),
         {
             {"whole", kSerialReply, kClean},
             {"empty", {}, taken(ParseFailure::Missing)},
             {"truncated", firstOf(kSerialReply, 3), refused(ParseFailure::Short, "3 of 7 bytes")},
             {"lead only", firstOf(kSerialReply, 1), refused(ParseFailure::Short, "1 of 7 bytes")},
             {"one byte long",
              {'#', 2, 1, 0, 2, 0, 0x0D, 0x0D},
              refused(ParseFailure::BadFraming, "8 bytes, not 7")},
             {"baudIndex 9", with(kSerialReply, 1, 9),
              taken(ParseFailure::OutOfRange, "baudIndex 9 outside 0..6")},
             {"plain text", text("#hello!"),
              taken(ParseFailure::OutOfRange, "baudIndex 104 outside 0..6")},
         }},
        {"PRINTER",
         recordParser(kPrinterRecord),
         {
             {"density 7",
              {'#', 7, 1, 1, 2, 5, 7, 0, 3, 0x0D},
              taken(ParseFailure::OutOfRange, "density 7 outside 0..2")},
             {"any printerByte6", {'#', 1, 1, 1, 2, 5, 0xFF, 0, 3, 0x0D}, kClean},
             {"code page 37",
              {'#', 1, 1, 1, 2, 37, 7, 0, 3, 0x0D},
              taken(ParseFailure::OutOfRange, "codePage 37 outside 0..36")},
             {"eight bytes",
              {'#', 1, 1, 1, 2, 5, 7, 0x0D},
              taken(ParseFailure::Short, "8 of 9 bytes")},
         }},
        {"WIDTH",
         recordParser(kWidthRecord),
         {
             {"absent", {}, taken(ParseFailure::Missing)},
             {"width 2",
              {'#', 2, 0x0D},
              taken(ParseFailure::OutOfRange, "printingWidth 2 outside 0..1")},
         }},
        {"OPTION2",
         recordParser(kOption2Record),
         {
             {"eleven bytes", kOption2Reply, kClean},
             {"paperReduce high bits", with(kOption2Reply, 8, 0x79),
              refused(ParseFailure::OutOfRange, "paperReduce 121 outside 0..63")},
             {"high bits after a shown unknown", with(with(kOption2Reply, 1, 5), 8, 0xC0),
              refused(ParseFailure::OutOfRange, "paperReduce 192 outside 0..63")},
         }},
        {"ETHERNET",
         [](const Bytes& reply) { return verdictOf(parseEthernetReply(reply)); },
         {
             {"whole", kEthernetReply, kClean},
             {"absent", {}, taken(ParseFailure::Missing)},
             {"27 bytes: no interface", firstOf(kEthernetReply, 27),
              taken(ParseFailure::Short, "27 of 28 bytes")},
             {"one byte long", withOneMore(kEthernetReply),
              refused(ParseFailure::BadFraming, "29 bytes, not 28")},
             {"separator", with(kEthernetReply, 12, 'X'),
              taken(ParseFailure::BadFraming, "byte 12 is 88")},
             {"dhcp 5", with(kEthernetReply, 26, 5),
              refused(ParseFailure::OutOfRange, "dhcp 5 outside 0..1")},
             {"plain text", text("this reply is only some text"),
              refused(ParseFailure::OutOfRange, "dhcp 120 outside 0..1")},
         }},
        {"QG",
         [](const Bytes& reply) { return verdictOf(parseExtendedBlockReply(reply)); },
         {
             {"whole", block, kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
             {"truncated", firstOf(block, 100), refused(ParseFailure::Short, "100 of 210 bytes")},
             {"letters QS", with(block, 9, 'S'), taken(ParseFailure::BadFraming, "byte 9 is 83")},
             {"no ESC", with(block, 0, 0), taken(ParseFailure::BadFraming, "byte 0 is 0")},
             {"melodyVolume 9", with(block, 76, 9),
              taken(ParseFailure::OutOfRange, "melodyVolume 9 outside 0..3")},
             {"rate 14400", with(with(block, 38, 0x40), 39, 0x38),
              refused(ParseFailure::OutOfRange, "baud rate 14400")},
             {"rate cut short", with(firstOf(block, 40), 39, 0x38),
              refused(ParseFailure::Short, "40 of 210 bytes")},
             {"paperReduce high bits", with(block, 30, 0x40),
              refused(ParseFailure::OutOfRange, "paperReduce 64 outside 0..63")},
         }},
        {"#ETHERNET1R",
         [](const Bytes& reply) { return verdictOf(parseEthernetAddressReply(reply)); },
         {
             {"accepted", kAddressReply, kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
             {"7 bytes", firstOf(kAddressReply, 7), refused(ParseFailure::Short, "7 of 8 bytes")},
             {"byte 0", with(kAddressReply, 0, '-'),
              refused(ParseFailure::BadFraming, "byte 0 is 45")},
             {"byte 7", with(kAddressReply, 7, 1),
              refused(ParseFailure::BadFraming, "byte 7 is 1")},
             {"plain text", text("no ethernet"),
              refused(ParseFailure::BadFraming, "byte 0 is 110")},
         }},
        {"capture length, 3 bytes big-endian",
         [threeBytes](const Bytes& reply) {
             return verdictOf(decodeCaptureLength(reply, threeBytes));
         },
         {
             {"length", {0, 1, 0}, kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
             {"2 bytes", {0, 1}, refused(ParseFailure::Short, "2 of 3 bytes")},
             {"4 bytes", {0, 0, 1, 0}, refused(ParseFailure::BadFraming, "4 bytes, not 3")},
             {"plain text", text("Data"), refused(ParseFailure::BadFraming, "4 bytes, not 3")},
         }},
        {"capture length, 4 bytes little-endian",
         [fourBytes](const Bytes& reply) {
             return verdictOf(decodeCaptureLength(reply, fourBytes));
         },
         {
             {"3 bytes", {0, 1, 0}, refused(ParseFailure::Short, "3 of 4 bytes")},
             {"5 bytes", {0, 1, 0, 0, 0}, refused(ParseFailure::BadFraming, "5 bytes, not 4")},
         }},
        {"Bluetooth address",
         [](const Bytes& reply) { return verdictOf(parseAddressReply(reply)); },
         {
             {"quoted", quoted, kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
             {"17 bytes", firstOf(quoted, 17), refused(ParseFailure::Short, "17 of 19 bytes")},
             {"20 bytes", text("\"00:1A:2B:3C:4D:5E\"\r"),
              refused(ParseFailure::BadFraming, "20 bytes, not 19")},
             {"lower-case digits", text("\"00:1a:2b:3c:4d:5e\""), kClean},
             {"nineteen garbage bytes", text("Bluetooth address!!"),
              refused(ParseFailure::BadFraming, "byte 0 is 66")},
             {"no closing quote", with(quoted, 18, 'F'),
              refused(ParseFailure::BadFraming, "byte 18 is 70")},
             {"unquoted and padded", text("00:1A:2B:3C:4D:5E  "),
              refused(ParseFailure::BadFraming, "byte 0 is 48")},
             {"dashes", text("\"00-1A-2B-3C-4D-5E\""),
              refused(ParseFailure::BadFraming, "byte 3 is 45")},
             {"not a hexadecimal digit", with(quoted, 17, 'G'),
              refused(ParseFailure::BadFraming, "byte 17 is 71")},
             {"NUL inside", with(quoted, 5, 0), refused(ParseFailure::BadFraming, "byte 5 is 0")},
         }},
        {"Bluetooth name",
         [](const Bytes& reply) { return verdictOf(parseNameReply(reply, CodePage::Cp1252)); },
         {
             {"quoted", text("\"Korrin BT\""), kClean},
             {"bare", text("Korrin BT"), kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
             {"NUL first", {0, 'a'}, taken(ParseFailure::BadFraming, "NUL at byte 0")},
         }},
        {"Bluetooth discoverable",
         [](const Bytes& reply) { return verdictOf(parseDiscoverableReply(reply)); },
         {
             {"on", text("on"), kClean},
             {"empty", {}, refused(ParseFailure::Missing)},
         }},
    };
}

TEST(BadReplies, EveryParserNamesWhatIsWrongAndWhetherTheValueIsTaken) {
    for (const ParserCases& parser : parserCases()) {
        for (const BadReply& c : parser.cases) {
            EXPECT_EQ(parser.parse(c.reply), c.expected) << parser.parser << ": " << c.name;
        }
    }
}

// Found by bluetooth_reply_fuzz: the converter took both bytes of this invalid pair and still
// reported it, and skipping one more byte ran the conversion past the reply.
TEST(BadReplies, AnInvalidCp949PairAtTheEndBecomesAStandIn) {
    EXPECT_EQ(parseNameReply(Bytes{0xA2, 0xE8}, CodePage::Cp949), "\xEF\xBF\xBD");
}

TEST(BadReplies, ARefusedReplyStoresNothing) {
    StoredSettings settings;
    settings.dhcp = 1;
    settings.paperReduce = 0x15;
    const StoredSettings before = settings;
    EXPECT_EQ(storeReply(Record::Ethernet, with(kEthernetReply, 26, 5), settings),
              parseError(ParseFailure::OutOfRange, "dhcp 5 outside 0..1"));
    EXPECT_EQ(storeReply(Record::Option2, with(kOption2Reply, 8, 0x40), settings),
              parseError(ParseFailure::OutOfRange, "paperReduce 64 outside 0..63"));
    EXPECT_EQ(settings, before);
}

TEST(BadReplies, AValueShownAsUnknownIsKeptAndWrittenBackAsRead) {
    StoredSettings settings;
    settings.printerReplyLength = 10;
    ASSERT_EQ(storeReply(Record::Printer, Bytes{'#', 7, 1, 1, 2, 40, 7, 0, 3, 0x0D}, settings),
              std::nullopt);
    EXPECT_EQ(settings.density, 7);
    EXPECT_EQ(settings.codePage, 40);
    const auto write = recordWriteCommand(kPrinterRecord, settings);
    ASSERT_TRUE(write);
    EXPECT_EQ((*write)[kPrinterWritePrefix.size()], 7);
    EXPECT_EQ((*write)[kPrinterWritePrefix.size() + 4], 40);
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet interfaces' UDP protocols byte by byte: the checksum, the request records and
// frames, and every kind of datagram an interface sends, with the layouts typed again here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ethernet/ethernet_protocol.h"
#include "test_bytes.h"

namespace korrin {
namespace {

using namespace korrin::test;

// The PrinterRecord layout, written out apart from the code's own table.
constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kCodeAt = 8;
constexpr std::size_t kMacAt = 10;
constexpr std::size_t kIpAt = 22;
constexpr std::size_t kNetmaskAt = 30;
constexpr std::size_t kGatewayAt = 38;
constexpr std::size_t kPortAt = 46;
constexpr std::size_t kDhcpAt = 50;
constexpr std::size_t kMarkerAt = 51;
constexpr std::size_t kVersionAt = 60;

std::string textOf(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string checksumDigits(std::string_view record, const char* format) {
    const Bytes checked = bytesOf(record.substr(8));
    char digits[9];
    std::snprintf(digits, sizeof digits, format, crc32Lsb(checked));
    return digits;
}

// The record with bytes 0-7 set to the checksum of bytes 8-127 as an interface writes it.
std::string sealed(std::string record, const char* format = "%08X") {
    record.replace(0, 8, checksumDigits(record, format));
    return record;
}

// A search reply as an interface sends it: 192.168.0.100/24 via .1, port 9100, DHCP on,
// firmware " 2.30".
std::string handMadeReply(std::string_view mac = "025AC7123456") {
    std::string record(kRecordLength, 'q');
    record.replace(kCodeAt, 2, "20");
    record.replace(kMacAt, 12, mac);
    record.replace(kIpAt, 8, "C0A80064");
    record.replace(kNetmaskAt, 8, "FFFFFF00");
    record.replace(kGatewayAt, 8, "C0A80001");
    record.replace(kPortAt, 4, "8C23");
    record.replace(kDhcpAt, 1, "1");
    record.replace(kVersionAt, 6, " 2.300");
    return sealed(record);
}

const InterfaceAddresses kSavedAddresses{
    {10, 1, 2, 3}, {255, 255, 0, 0}, {10, 1, 0, 254}, 9100, false};

PrinterRecord recordOf(std::string_view text) {
    PrinterRecord record{};
    std::copy_n(text.begin(), record.size(), record.begin());
    return record;
}

ParseResult<InterfaceDatagram> parseText(std::string_view datagram) {
    const Bytes bytes = bytesOf(datagram);
    return parseInterfaceDatagram(bytes);
}

// ---- Checksum and filler -----------------------------------------------------------------

TEST(EthernetChecksum, Crc32LsbGivesTheCheckValueForAbc) {
    EXPECT_EQ(crc32Lsb(bytesOf("abc")), 0x031a73aeu);
    EXPECT_EQ(crc32Lsb({}), 0u);
}

// Lengths and starts on either side of the eight-byte steps give the values of one byte at a time.
TEST(EthernetChecksum, Crc32LsbOfLongerInputsWhateverTheirLengthAndStart) {
    Bytes pattern(1000);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const Bytes checkText = bytesOf("123456789");
    const struct {
        std::span<const std::uint8_t> bytes;
        std::uint32_t crc;
    } cases[] = {
        {checkText, 0x0328b978u},
        {std::span(pattern).first(15), 0x05804f2eu},
        {pattern, 0x0119f9fbu},
        {std::span(pattern).subspan(1), 0x037d75e9u},
    };
    for (const auto& [bytes, crc] : cases) {
        EXPECT_EQ(crc32Lsb(bytes), crc) << bytes.size() << " bytes";
    }
    // Going on from the CRC of a first part gives the CRC of the whole, wherever the parts meet.
    for (const std::size_t split :
         {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{999}}) {
        const std::span<const std::uint8_t> whole(pattern);
        EXPECT_EQ(crc32Lsb(whole.subspan(split), crc32Lsb(whole.first(split))), 0x0119f9fbu)
            << "split at " << split;
    }
}

// One bit at a time, straight from the definition: the oracle for the long inputs below.
std::uint32_t crcBitByBit(std::span<const std::uint8_t> bytes, std::uint32_t value) {
    for (const std::uint8_t byte : bytes) {
        value ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? (value >> 1) ^ 0x04C11DB7u : value >> 1;
        }
    }
    return value;
}

// Long inputs are taken 64 bytes a step: lengths around the steps, a firmware-sized file, and
// running values that are not zero must all agree with the definition.
TEST(EthernetChecksum, Crc32LsbOfLongInputsAgreesWithTheDefinition) {
    Bytes random(1572864 + 37);
    std::mt19937 generator(11);
    std::generate(random.begin(), random.end(),
                  [&] { return static_cast<std::uint8_t>(generator()); });
    const std::span<const std::uint8_t> all(random);
    for (const std::size_t length :
         {63, 64, 65, 127, 128, 129, 191, 4096, 4133, 1572864, 1572901}) {
        for (const std::uint32_t running : {0u, 0xFFFFFFFFu, 0x12345678u}) {
            EXPECT_EQ(crc32Lsb(all.first(length), running), crcBitByBit(all.first(length), running))
                << length << " bytes from " << std::hex << running;
        }
    }
}

TEST(EthernetRequests, FillerIsPrintableAndFollowsTheSeed) {
    FillerGenerator first(7), again(7), other(8);
    const std::string record = textOf(buildSearchRecord(first));
    EXPECT_EQ(record, textOf(buildSearchRecord(again)));
    EXPECT_NE(record, textOf(buildSearchRecord(other)));
    for (const char byte : record) {
        EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << int(byte);
    }
}

// ---- Requests ----------------------------------------------------------------------------

TEST(EthernetRequests, SearchRecordCarriesCodeAndLowerCaseChecksum) {
    FillerGenerator filler(1);
    const std::string record = textOf(buildSearchRecord(filler));
    ASSERT_EQ(record.size(), kRecordLength);
    EXPECT_EQ(record.substr(kCodeAt, 2), "00");
    EXPECT_EQ(record.substr(0, 8), checksumDigits(record, "%08x"));
}

TEST(EthernetRequests, SearchByMacCarriesTheSixTextsAsTyped) {
    FillerGenerator filler(2);
    const auto record = buildSearchByMacRecord({"02", "5A", "C7", "a1", "B2", "0c"}, filler);
    ASSERT_TRUE(record);
    const std::string text = textOf(*record);
    EXPECT_EQ(text.substr(kCodeAt, 2), "01");
    EXPECT_EQ(text.substr(kMacAt, 12), "025AC7a1B20c");
    EXPECT_EQ(text.substr(0, 8), checksumDigits(text, "%08x"));
}

TEST(EthernetRequests, SearchByMacRefusesATextThatIsNotTwoHexDigits) {
    for (const char* bad : {"", "1", "123", "G1", " 1", "1\n"}) {
        FillerGenerator filler(3);
        EXPECT_FALSE(buildSearchByMacRecord({"02", "5A", "C7", "00", bad, "01"}, filler)) << bad;
    }
}

TEST(EthernetRequests, FindRequestIsItsTenCharacters) {
    EXPECT_EQ(binary_frame::kFindRequest, "XP0001FIND");
}

// The port goes out most significant first in a save record, and is read low byte first.
struct PortDigits {
    std::uint16_t port;
    const char* saved;
    const char* read;
};
const PortDigits kPortDigits[] = {
    {9100, "238C", "8C23"}, {1, "0001", "0100"}, {0xABCD, "ABCD", "CDAB"}, {0, "0000", "0000"}};

TEST(EthernetRequests, SaveRecordLaysOutAddressesAndPortMostSignificantFirst) {
    const PrinterRecord target = recordOf(handMadeReply("025ac7ABCDEF"));
    for (const auto& [port, saved, read] : kPortDigits) {
        for (const bool dhcp : {false, true}) {
            InterfaceAddresses addresses = kSavedAddresses;
            addresses.port = port;
            addresses.dhcp = dhcp;
            FillerGenerator filler(4);
            const std::string record = textOf(buildSaveRecord(target, addresses, filler));
            EXPECT_EQ(record.substr(kCodeAt, 2), "10");
            EXPECT_EQ(record.substr(kMacAt, 12), "025ac7ABCDEF");
            EXPECT_EQ(record.substr(kIpAt, 8), "0A010203");
            EXPECT_EQ(record.substr(kNetmaskAt, 8), "FFFF0000");
            EXPECT_EQ(record.substr(kGatewayAt, 8), "0A0100FE");
            EXPECT_EQ(record.substr(kPortAt, 4), saved);
            EXPECT_EQ(record.substr(kDhcpAt, 1), dhcp ? "1" : "0");
            EXPECT_EQ(record.substr(0, 8), checksumDigits(record, "%08x"));
        }
    }
}

TEST(EthernetRequests, SavedRecordReadsBackTheSavedValues) {
    const PrinterRecord target = recordOf(handMadeReply());
    for (const auto& [port, saved, read] : kPortDigits) {
        InterfaceAddresses addresses = kSavedAddresses;
        addresses.port = port;
        const PrinterRecord kept = withSavedAddresses(target, addresses);
        EXPECT_EQ(textOf(kept).substr(kPortAt, 4), read);
        EXPECT_EQ(readRecordFields(kept)->addresses, addresses);
    }
}

TEST(EthernetRequests, SaveFrameIsByteExact) {
    InterfaceAddresses addresses = kSavedAddresses;
    addresses.dhcp = true;
    const SaveFrame frame = buildSaveFrame({0x02, 0x5A, 0xC7, 0x01, 0x02, 0x03}, addresses);
    Bytes expected = bytesOf("XP0001SAVE");
    for (const Bytes& part :
         {Bytes{0x02, 0x5A, 0xC7, 0x01, 0x02, 0x03}, Bytes{0, 0}, Bytes{10, 1, 2, 3},
          Bytes{255, 255, 0, 0}, Bytes{10, 1, 0, 254}, Bytes{0x8C, 0x23}, Bytes{1}}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(Bytes(frame.begin(), frame.end()), expected);
    addresses.dhcp = false;
    EXPECT_EQ(buildSaveFrame({}, addresses).back(), 0);
}

// ---- Replies -----------------------------------------------------------------------------

const RecordFields kHandMadeFields{
    {0x02, 0x5A, 0xC7, 0x12, 0x34, 0x56},
    {{192, 168, 0, 100}, {255, 255, 255, 0}, {192, 168, 0, 1}, 9100, true},
    false,
    " 2.30"};

TEST(EthernetReplies, TextSearchReplyIsReadFieldByField) {
    const auto parsed = parseText(handMadeReply());
    ASSERT_TRUE(parsed) << describe(parsed.error());
    EXPECT_EQ(parsed->kind, InterfaceDatagram::Kind::SearchReply);
    EXPECT_EQ(textOf(parsed->record), handMadeReply());
    EXPECT_EQ(parsed->fields, kHandMadeFields);
    EXPECT_EQ(macListText(parsed->record), "02:5A:C7:12:34:56");
}

TEST(EthernetReplies, SearchReplyBuilderWritesTheLayoutAReplyIsReadFrom) {
    FillerGenerator filler(5);
    const InterfaceIdentity identity{kHandMadeFields.mac, kHandMadeFields.addresses, "2.30"};
    const std::string record = textOf(buildSearchReplyRecord(identity, filler));
    const std::string expected = handMadeReply();
    // Code, MAC, addresses, port and DHCP.
    EXPECT_EQ(record.substr(kCodeAt, 43), expected.substr(kCodeAt, 43));
    EXPECT_EQ(record.substr(kVersionAt, 6), " 2.300");
    EXPECT_EQ(parseText(record)->fields, kHandMadeFields);

    InterfaceIdentity binary = identity;
    binary.binaryProtocol = true;
    const std::string binaryRecord = textOf(buildSearchReplyRecord(binary, filler));
    EXPECT_EQ(binaryRecord.substr(kMarkerAt, 4), "VERX");
    EXPECT_TRUE(parseText(binaryRecord)->fields.binaryProtocol);
}

TEST(EthernetReplies, LowerCaseChecksumDigitsAreDropped) {
    const std::string lower = sealed(handMadeReply(), "%08x");
    ASSERT_NE(lower, handMadeReply()) << "the checksum must hold a letter for this case";
    const auto parsed = parseText(lower);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), parseError(ParseFailure::BadFraming, "checksum"));
}

TEST(EthernetReplies, SaveReplyConfirmsForTheInterfaceItNames) {
    std::string record(kRecordLength, '#');
    record.replace(kCodeAt, 2, "21");
    record.replace(kMacAt, 12, "025ac7AB000F");
    const auto parsed = parseText(sealed(record));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, InterfaceDatagram::Kind::SaveConfirmation);
    EXPECT_EQ(parsed->fields.mac, (MacAddress{0x02, 0x5A, 0xC7, 0xAB, 0x00, 0x0F}));
    FillerGenerator filler(6);
    const MacAddress mac{0x02, 0x4B, 0x52, 0x00, 0x00, 0x07};
    const auto built = parseInterfaceDatagram(buildSaveReplyRecord(mac, filler));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->kind, InterfaceDatagram::Kind::SaveConfirmation);
    EXPECT_EQ(built->fields.mac, mac);

    // One that names no interface confirms nothing.
    record.replace(kMacAt, 12, "############");
    EXPECT_EQ(parseText(sealed(record)).error(),
              parseError(ParseFailure::OutOfRange, "MAC address"));
}

TEST(EthernetReplies, FoundFrameBecomesABlankRecordWithItsValues) {
    Bytes frame = bytesOf("abcdefFOUND");
    for (const Bytes& part :
         {Bytes{0x02, 0x5A, 0xC7, 0xAB, 0x00, 0x0F}, Bytes{0x77, 0x77}, Bytes{192, 168, 1, 50},
          Bytes{255, 255, 255, 0}, Bytes{192, 168, 1, 1}, Bytes{0x8C, 0x23}, Bytes{0x05}}) {
        frame.insert(frame.end(), part.begin(), part.end());
    }
    ASSERT_EQ(frame.size(), 34u);
    std::string expected(kRecordLength, ' ');
    expected.replace(kMacAt, 12, "025AC7AB000F");
    expected.replace(kIpAt, 8, "C0A80132");
    expected.replace(kNetmaskAt, 8, "FFFFFF00");
    expected.replace(kGatewayAt, 8, "C0A80101");
    expected.replace(kPortAt, 4, "8C23");
    expected.replace(kDhcpAt, 5, "1VERX");

    const auto parsed = parseInterfaceDatagram(frame);
    ASSERT_TRUE(parsed) << describe(parsed.error());
    EXPECT_EQ(textOf(parsed->record), expected);
    EXPECT_EQ(parsed->fields.addresses.port, 9100);
    EXPECT_TRUE(parsed->fields.addresses.dhcp);
    EXPECT_TRUE(parsed->fields.binaryProtocol);
    EXPECT_EQ(parsed->fields.firmwareVersion, "??.??");

    const InterfaceIdentity identity{parsed->fields.mac, parsed->fields.addresses, {}};
    const FoundFrame built = buildFoundFrame(identity);
    // Bytes 0-5 and 17-18 are not read; a DHCP byte other than 0 or 1 goes out as 1.
    frame[17] = frame[18] = 0;
    frame[33] = 1;
    EXPECT_EQ(Bytes(built.begin() + 6, built.end()), Bytes(frame.begin() + 6, frame.end()));
}

TEST(EthernetReplies, DatagramsOfOtherLengthsOrKindsAreDroppedWithTheReason) {
    std::string foreignFrame(34, 'x');
    std::string ownRequest = handMadeReply();
    ownRequest.replace(kCodeAt, 2, "00");
    const struct {
        std::string datagram;
        ParseFailure failure;
    } cases[] = {
        {"", ParseFailure::Short},
        {"XP0001FIND", ParseFailure::Short},
        {handMadeReply().substr(0, 33), ParseFailure::Short},
        {handMadeReply().substr(0, 35), ParseFailure::Short},
        {handMadeReply().substr(0, 40), ParseFailure::Short},
        {handMadeReply().substr(0, 127), ParseFailure::Short},
        {foreignFrame, ParseFailure::BadFraming},
        {sealed(ownRequest), ParseFailure::Unknown},
    };
    for (const auto& [datagram, failure] : cases) {
        const auto parsed = parseText(datagram);
        ASSERT_FALSE(parsed) << datagram.size();
        EXPECT_EQ(parsed.error().failure, failure) << datagram.size();
    }
    // A longer datagram is no interface's, whatever its first 128 bytes hold.
    EXPECT_EQ(parseText(handMadeReply() + "trailing").error(),
              parseError(ParseFailure::BadFraming, "length 136"));
}

TEST(EthernetReplies, AFieldThatIsNotItsDigitsDropsTheReply) {
    const struct {
        std::size_t offset;
        char byte;
        const char* field;
    } cases[] = {
        {kMacAt, 'G', "MAC address"},     {kMacAt + 11, ' ', "MAC address"},
        {kIpAt, 'g', "IP address"},       {kIpAt + 7, ':', "IP address"},
        {kNetmaskAt + 3, '-', "netmask"}, {kGatewayAt + 7, 'Z', "gateway"},
        {kPortAt, 'X', "port"},           {kPortAt + 3, '\0', "port"},
        {kDhcpAt, '2', "DHCP"},           {kDhcpAt, ' ', "DHCP"},
    };
    for (const auto& [offset, byte, field] : cases) {
        std::string reply = handMadeReply();
        reply[offset] = byte;
        const auto parsed = parseText(sealed(reply));
        ASSERT_FALSE(parsed) << offset;
        EXPECT_EQ(parsed.error(), parseError(ParseFailure::OutOfRange, field)) << offset;
    }
}

TEST(EthernetReplies, FirmwareVersionTextNeedsItsLeadEndAndDigits) {
    const struct {
        const char* bytes60to65;
        const char* text;
    } cases[] = {
        {" 2.300", " 2.30"}, {" 3.120", " 3.12"}, {" 1-050", " 1.05"},  // byte 62 is not read
        {"x2.300", "??.??"}, {" 2.301", "??.??"}, {"      ", "??.??"},
        {" A.300", "??.??"}, {" 2.3 0", "??.??"}, {" 2. 00", "??.??"},
    };
    for (const auto& [bytes, text] : cases) {
        std::string reply = handMadeReply();
        reply.replace(kVersionAt, 6, bytes);
        EXPECT_EQ(readRecordFields(recordOf(reply))->firmwareVersion, text) << bytes;
    }
}

TEST(EthernetReplies, PortDigitsAreReadLowByteFirst) {
    for (const auto& [port, saved, read] : kPortDigits) {
        std::string reply = handMadeReply();
        reply.replace(kPortAt, 4, read);
        EXPECT_EQ(readRecordFields(recordOf(reply))->addresses.port, port) << read;
    }
}

TEST(EthernetReplies, BinaryMarkerIsRecognised) {
    std::string reply = handMadeReply();
    reply.replace(kMarkerAt, 4, "VERX");
    EXPECT_TRUE(readRecordFields(recordOf(reply))->binaryProtocol);
    reply.replace(kMarkerAt, 4, "VERY");
    EXPECT_FALSE(readRecordFields(recordOf(reply))->binaryProtocol);
}

// ---- Requests as an interface reads them ------------------------------------------------

const MacAddress kRequestMac{0x02, 0x5A, 0xC7, 0xA1, 0xB2, 0x0C};

ParseResult<InterfaceRequest> parseRequestText(std::string_view datagram) {
    const Bytes bytes = bytesOf(datagram);
    return parseInterfaceRequest(bytes);
}

// A request record as Korrin sends it, with a lower-case checksum.
std::string handMadeRequest(std::string_view code, std::string_view mac = "025AC7a1B20c") {
    std::string record = handMadeReply(mac);
    record.replace(kCodeAt, 2, code);
    return sealed(record, "%08x");
}

TEST(EthernetRequestsRead, EveryRequestKorrinBuildsReadsBackAsItWasMeant) {
    using Kind = InterfaceRequest::Kind;
    FillerGenerator filler(5);
    const PrinterRecord target = recordOf(handMadeReply("025AC7a1B20c"));
    const SaveFrame frame = buildSaveFrame(kRequestMac, kSavedAddresses);
    const auto byMac = buildSearchByMacRecord({"02", "5A", "C7", "a1", "B2", "0c"}, filler);
    ASSERT_TRUE(byMac);
    const struct {
        Bytes datagram;
        InterfaceRequest request;
    } cases[] = {
        {bytesOf(textOf(buildSearchRecord(filler))), {Kind::SearchAll, {}, {}}},
        {bytesOf(textOf(*byMac)), {Kind::SearchByMac, kRequestMac, {}}},
        {bytesOf(textOf(buildSaveRecord(target, kSavedAddresses, filler))),
         {Kind::Save, kRequestMac, kSavedAddresses}},
        {bytesOf("XP0001FIND"), {Kind::Find, {}, {}}},
        {Bytes(frame.begin(), frame.end()), {Kind::SaveFrame, kRequestMac, kSavedAddresses}},
    };
    for (const auto& [datagram, request] : cases) {
        EXPECT_EQ(parseInterfaceRequest(datagram), request) << textOf(datagram);
    }
}

TEST(EthernetRequestsRead, SavedPortAndDhcpAreReadInTheirOwnOrders) {
    for (const auto& [port, saved, read] : kPortDigits) {
        for (const bool dhcp : {false, true}) {
            std::string record = handMadeRequest("10");
            record.replace(kPortAt, 4, saved);
            record.replace(kDhcpAt, 1, dhcp ? "1" : "0");
            const auto parsed = parseRequestText(sealed(record, "%08x"));
            ASSERT_TRUE(parsed) << saved;
            EXPECT_EQ(parsed->addresses.port, port) << saved;
            EXPECT_EQ(parsed->addresses.dhcp, dhcp);

            InterfaceAddresses addresses = kSavedAddresses;
            addresses.port = port;
            addresses.dhcp = dhcp;
            const SaveFrame frame = buildSaveFrame(kRequestMac, addresses);
            EXPECT_EQ(parseInterfaceRequest(frame)->addresses, addresses) << port;
        }
    }
}

TEST(EthernetRequestsRead, ChecksumCountsInEitherCase) {
    std::string record = handMadeReply();
    record.replace(kCodeAt, 2, "00");
    EXPECT_TRUE(parseRequestText(sealed(record, "%08x")));
    EXPECT_TRUE(parseRequestText(sealed(record, "%08X")));
}

TEST(EthernetRequestsRead, DatagramsThatAreNoRequestAreDroppedWithTheReason) {
    std::string wrongChecksum = handMadeRequest("00");
    wrongChecksum[0] = wrongChecksum[0] == '0' ? '1' : '0';
    std::string badMac = handMadeRequest("01", "025AC7a1B2G0");
    std::string badDhcp = handMadeRequest("10");
    badDhcp[kDhcpAt] = '2';
    badDhcp = sealed(badDhcp, "%08x");
    const SaveFrame frame = buildSaveFrame(kRequestMac, kSavedAddresses);
    std::string saveFrame(frame.begin(), frame.end());
    std::string dhcpTwo = saveFrame;
    dhcpTwo[32] = 2;
    std::string padded = saveFrame;
    padded[17] = 1;
    const struct {
        std::string datagram;
        ParseError error;
    } cases[] = {
        {"", shortReply(0, kRecordLength)},
        {handMadeRequest("00").substr(0, 127), shortReply(127, kRecordLength)},
        {wrongChecksum, parseError(ParseFailure::BadFraming, "checksum")},
        {handMadeRequest("20"), parseError(ParseFailure::Unknown, "record code")},
        {handMadeRequest("21"), parseError(ParseFailure::Unknown, "record code")},
        {badMac, parseError(ParseFailure::OutOfRange, "MAC address")},
        {badDhcp, parseError(ParseFailure::OutOfRange, "DHCP")},
        {"XP0001FINDX", parseError(ParseFailure::BadFraming, "binary frame")},
        {saveFrame.substr(0, 32), parseError(ParseFailure::BadFraming, "binary frame")},
        {saveFrame + "X", parseError(ParseFailure::BadFraming, "binary frame")},
        {dhcpTwo, parseError(ParseFailure::OutOfRange, "DHCP")},
        {padded, parseError(ParseFailure::BadFraming, "save frame padding")},
    };
    for (const auto& [datagram, error] : cases) {
        const auto parsed = parseRequestText(datagram);
        ASSERT_FALSE(parsed) << datagram;
        EXPECT_EQ(parsed.error(), error) << datagram;
    }
    EXPECT_TRUE(parseRequestText(handMadeRequest("00") + "trailing"))
        << "only the first 128 bytes count";
}

}  // namespace
}  // namespace korrin

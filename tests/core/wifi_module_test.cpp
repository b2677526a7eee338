// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module's block layout, frames, reply assembly, banner and country table, as pure
// functions: the offsets and bytes are typed again here as an independent check of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "test_bytes.h"
#include "wifi_module/country_channels.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_frames.h"

namespace korrin {
namespace {

using namespace korrin::test;

// ESC [ 02
Bytes requestStart() {
    return {0x1B, 0x5B, 0x02};
}

// A block whose every byte differs from its neighbours', so a write that strays shows.
ModuleSettingsBlock patternedBlock() {
    ModuleSettingsBlock block;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    return block;
}

Bytes slice(const ModuleSettingsBlock& block, std::size_t offset, std::size_t length) {
    return Bytes(block.begin() + static_cast<std::ptrdiff_t>(offset),
                 block.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Only the bytes from offset on, as many as expected holds, differ from the pattern.
void expectOnlyChanged(const ModuleSettingsBlock& block, std::size_t offset,
                       const Bytes& expected) {
    EXPECT_EQ(slice(block, offset, expected.size()), expected);
    const ModuleSettingsBlock pattern = patternedBlock();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i < offset || i >= offset + expected.size()) {
            ASSERT_EQ(block[i], pattern[i]) << "byte " << i;
        }
    }
}

TEST(ModuleBlockLayout, TextFieldsLandAtTheirOffsetsWithTheirPadding) {
    const std::string ssid32(32, 'S');
    const struct {
        ModuleField field;
        std::string text;
        std::size_t offset;
        Bytes bytes;
    } cases[] = {
        {ModuleField::Ssid, ssid32, 14, bytesOf(ssid32) + bytesOf("\r\n")},
        {ModuleField::Ssid, "Cafe", 14, bytesOf("Cafe\r\n") + repeated(' ', 28)},
        {ModuleField::WepKey1, "0123456789", 87, bytesOf("0123456789") + repeated(0, 16)},
        {ModuleField::WepKey4, "0123456789ABCDEF0123456789", 165,
         bytesOf("0123456789ABCDEF0123456789")},
        {ModuleField::WepKey2, "", 113, repeated(0, 26)},
        {ModuleField::WpaKey, "pass phrase", 193, bytesOf("pass phrase") + repeated(0, 53)},
        {ModuleField::EapIdentity, "user", 303, bytesOf("user\r\n") + repeated(' ', 60)},
        {ModuleField::EapPassword, "secret", 369, bytesOf("secret") + repeated(0, 58)},
        {ModuleField::CaCertificateFile, "ca.pem", 433, bytesOf("ca.pem\r\n") + repeated(' ', 58)},
        {ModuleField::ClientCertificateFile, "c.pem", 499,
         bytesOf("c.pem\r\n") + repeated(' ', 59)},
        {ModuleField::PrivateKeyFile, "k.pem", 565, bytesOf("k.pem\r\n") + repeated(' ', 59)},
        {ModuleField::CountryCode, "KR", 674, bytesOf("KR")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldLayout(c.field).name);
        ModuleSettingsBlock block = patternedBlock();
        ASSERT_TRUE(writeText(block, c.field, c.text));
        expectOnlyChanged(block, c.offset, c.bytes);
        EXPECT_EQ(readText(block, c.field), c.text);
    }
}

TEST(ModuleBlockLayout, NumbersLandAtTheirOffsetsInTheirEncoding) {
    const struct {
        ModuleField field;
        int value;
        std::size_t offset;
        std::string bytes;
    } cases[] = {
        {ModuleField::SelectedChannel, 6, 670, " 06"},
        {ModuleField::SelectedChannel, 36, 670, " 36"},
        {ModuleField::SelectedChannel, 165, 670, "165"},
        {ModuleField::Channel, 1, 82, "01"},
        {ModuleField::Channel, 14, 82, "14"},
        {ModuleField::EapFastMaxServers, 1, 632, "001"},
        {ModuleField::EapFastMaxServers, 255, 632, "255"},
        {ModuleField::TcpPort, 9100, 257, "238C"},
        {ModuleField::TcpPort, 0xFFFF, 257, "FFFF"},
        {ModuleField::Dhcp, 1, 48, "1"},
        {ModuleField::NetworkMode, 2, 81, "2"},
        {ModuleField::Encryption, 4, 84, "4"},
        {ModuleField::Authentication, 3, 85, "3"},
        {ModuleField::WepKeyInUse, 4, 86, "4"},
        {ModuleField::WpaAuthentication, 5, 191, "5"},
        {ModuleField::WpaCipher, 2, 192, "2"},
        {ModuleField::ModuleLevel, 3, 286, "3"},
        {ModuleField::EnterpriseMethod, 3, 302, "3"},
        {ModuleField::EapFastProvisioning, 2, 631, "2"},
        {ModuleField::Band, 8, 673, "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(fieldLayout(c.field).name) + " " + std::to_string(c.value));
        ModuleSettingsBlock block = patternedBlock();
        ASSERT_TRUE(writeNumber(block, c.field, c.value));
        expectOnlyChanged(block, c.offset, bytesOf(c.bytes));
        EXPECT_EQ(readNumber(block, c.field), c.value);
    }
}

TEST(ModuleBlockLayout, AddressesTravelAsHexDigitsFirstByteFirst) {
    const struct {
        ModuleField field;
        Bytes value;
        std::size_t offset;
        std::string bytes;
    } cases[] = {
        {ModuleField::MacAddress, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xEF}, 2, "001A2B3C4DEF"},
        {ModuleField::IpAddress, {192, 168, 0, 10}, 49, "C0A8000A"},
        {ModuleField::SubnetMask, {255, 255, 255, 0}, 57, "FFFFFF00"},
        {ModuleField::Gateway, {10, 0, 0, 1}, 65, "0A000001"},
        {ModuleField::DnsServer, {8, 8, 4, 4}, 73, "08080404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldLayout(c.field).name);
        ModuleSettingsBlock block = patternedBlock();
        ASSERT_TRUE(writeHexBytes(block, c.field, c.value));
        expectOnlyChanged(block, c.offset, bytesOf(c.bytes));
        EXPECT_EQ(readHexBytes(block, c.field), c.value);
    }
}

TEST(ModuleBlockLayout, ValuesThatDoNotFitLeaveTheBlockAlone) {
    ModuleSettingsBlock block = patternedBlock();
    EXPECT_FALSE(writeText(block, ModuleField::Ssid, std::string(33, 'S')));
    EXPECT_FALSE(writeText(block, ModuleField::Ssid, "two\r\nlines"));
    EXPECT_FALSE(writeText(block, ModuleField::WpaKey, std::string(65, 'k')));
    EXPECT_FALSE(writeText(block, ModuleField::CountryCode, "K"));
    EXPECT_FALSE(writeText(block, ModuleField::Dhcp, "1"));
    EXPECT_FALSE(writeNumber(block, ModuleField::SelectedChannel, 1000));
    EXPECT_FALSE(writeNumber(block, ModuleField::Channel, 100));
    EXPECT_FALSE(writeNumber(block, ModuleField::Dhcp, 10));
    EXPECT_FALSE(writeNumber(block, ModuleField::TcpPort, 0x10000));
    EXPECT_FALSE(writeNumber(block, ModuleField::Encryption, -1));
    EXPECT_FALSE(writeNumber(block, ModuleField::Ssid, 1));
    EXPECT_FALSE(writeHexBytes(block, ModuleField::IpAddress, Bytes{1, 2, 3}));
    EXPECT_EQ(block, patternedBlock());
}

TEST(ModuleBlockLayout, BadCharactersReadAsNoNumber) {
    ModuleSettingsBlock block = patternedBlock();
    for (const ModuleField field : {ModuleField::Dhcp, ModuleField::Channel, ModuleField::TcpPort,
                                    ModuleField::SelectedChannel, ModuleField::ModuleLevel}) {
        EXPECT_EQ(readNumber(block, field), std::nullopt) << fieldLayout(field).name;
    }
    EXPECT_EQ(readHexBytes(block, ModuleField::IpAddress), std::nullopt);
    std::fill_n(block.begin() + 670, 3, ' ');
    EXPECT_EQ(readNumber(block, ModuleField::SelectedChannel), std::nullopt);
}

TEST(ModuleBlockLayout, SsidReadsUpToItsCrOrTheByteBeforeItsLf) {
    const struct {
        std::string field;
        std::string ssid;
    } cases[] = {
        {"Cafe\r\n", "Cafe"},
        {"Cafe\nrest", "Cafe"},
        {"Cafe\rrest", "Cafe"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ModuleSettingsBlock block{};
        std::copy(c.field.begin(), c.field.end(), block.begin() + 14);
        EXPECT_EQ(readText(block, ModuleField::Ssid), c.ssid) << c.field;
    }
}

TEST(ModuleBlockLayout, SsidCleanUpZeroesFromTheLfOfTheFirstCrLf) {
    ModuleSettingsBlock block = patternedBlock();
    const std::string field = "Cafe\r\nleft over\r\n";
    std::copy(field.begin(), field.end(), block.begin() + 14);
    cleanUpSsidField(block);
    expectOnlyChanged(block, 14, bytesOf("Cafe\r") + repeated(0, 29));

    ModuleSettingsBlock withoutCrLf = patternedBlock();
    cleanUpSsidField(withoutCrLf);
    EXPECT_EQ(withoutCrLf, patternedBlock());
}

TEST(ModuleBlockLayout, OnlyTheKeysAndThePasswordAreMasked) {
    const ModuleSettingsBlock masked = maskedForLog(patternedBlock());
    const std::vector<std::pair<std::size_t, std::size_t>> secrets{{87, 26},  {113, 26}, {139, 26},
                                                                   {165, 26}, {193, 64}, {369, 64}};
    ModuleSettingsBlock expected = patternedBlock();
    for (const auto& [offset, length] : secrets) {
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), length, '*');
    }
    EXPECT_EQ(masked, expected);
}

TEST(ModuleFrames, ShortFramesAreByteExact) {
    EXPECT_EQ(Bytes(kEnterSettingsModeFrame.begin(), kEnterSettingsModeFrame.end()),
              (Bytes{0x1B, 0x5B, 0x4D, 0x01}));
    EXPECT_EQ(Bytes(kLeaveSettingsModeFrame.begin(), kLeaveSettingsModeFrame.end()),
              (Bytes{0x1B, 0x5B, 0x4D, 0x00}));
    EXPECT_EQ(Bytes(kWpsRequestFrame.begin(), kWpsRequestFrame.end()),
              (Bytes{0x1B, 0x5B, 0x57, 0x50}));
    EXPECT_EQ(Bytes(kFactoryResetFrame.begin(), kFactoryResetFrame.end()),
              (Bytes{0x1B, 0x5B, 0x44, 0x53}));
}

TEST(ModuleFrames, BlockRequestsAreByteExact) {
    const auto read = readRequestFrame();
    EXPECT_EQ(Bytes(read.begin(), read.end()),
              requestStart() + bytesOf("11111\r\n") + repeated(' ', 1013) + bytesOf("\r\n\x03"));
    const ModuleSettingsBlock block = patternedBlock();
    const auto write = writeRequestFrame(block);
    EXPECT_EQ(Bytes(write.begin(), write.end()), requestStart() + bytesOf("00000\r\n") +
                                                     Bytes(block.begin(), block.end()) +
                                                     bytesOf("\r\n\x03"));
}

TEST(ModuleFrames, RequestsAreToldApartFromTheirBytes) {
    const ModuleSettingsBlock block = patternedBlock();
    const auto read = readRequestFrame();
    const auto write = writeRequestFrame(block);
    const struct {
        Bytes bytes;
        ModuleRequestKind kind;
    } requests[] = {
        {Bytes(kEnterSettingsModeFrame.begin(), kEnterSettingsModeFrame.end()),
         ModuleRequestKind::EnterSettingsMode},
        {Bytes(kLeaveSettingsModeFrame.begin(), kLeaveSettingsModeFrame.end()),
         ModuleRequestKind::LeaveSettingsMode},
        {Bytes(kWpsRequestFrame.begin(), kWpsRequestFrame.end()), ModuleRequestKind::Wps},
        {Bytes(kFactoryResetFrame.begin(), kFactoryResetFrame.end()),
         ModuleRequestKind::FactoryReset},
        {Bytes(read.begin(), read.end()), ModuleRequestKind::ReadBlock},
        {Bytes(write.begin(), write.end()), ModuleRequestKind::WriteBlock},
    };
    for (const auto& c : requests) {
        const auto request = parseModuleRequest(c.bytes + Bytes{0x1B});
        ASSERT_TRUE(request.ok()) << describe(request.error());
        EXPECT_EQ(request->kind, c.kind);
        EXPECT_EQ(request->length, c.bytes.size());
        const auto cut = parseModuleRequest(Bytes(c.bytes.begin(), c.bytes.end() - 1));
        EXPECT_EQ(cut.reason()->failure, ParseFailure::Short);
    }
    EXPECT_EQ(parseModuleRequest(Bytes(write.begin(), write.end()))->block, block);
    const struct {
        Bytes bytes;
        ParseFailure failure;
    } refused[] = {
        {{'A'}, ParseFailure::Unknown},
        {{0x1B, 'M'}, ParseFailure::Unknown},
        {{0x1B, 0x5B, 0x4D, 0x02}, ParseFailure::Unknown},
        {requestStart() + bytesOf("12345\r\n") + repeated(' ', 1016), ParseFailure::Unknown},
        {requestStart() + bytesOf("11111\r\n") + repeated(' ', 1016), ParseFailure::BadFraming},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(parseModuleRequest(c.bytes).reason()->failure, c.failure) << c.bytes.size();
    }
}

Bytes replyTo(const ModuleSettingsBlock& block) {
    const auto reply = blockReplyFrame(block);
    return Bytes(reply.begin(), reply.end());
}

TEST(ModuleFrames, ReplyCarriesTheBlockBetweenItsFraming) {
    const ModuleSettingsBlock block = patternedBlock();
    EXPECT_EQ(replyTo(block), Bytes(1, 0x02) + bytesOf("00000\r\n") +
                                  Bytes(block.begin(), block.end()) + bytesOf("\r\n\x03"));
}

// What the assembler took from the pieces, and what the parser made of it.
struct Assembled {
    Bytes taken;
    bool complete;
    ParseResult<ModuleSettingsBlock> block;
};

Assembled assemble(const Bytes& reply, std::size_t pieceSize) {
    ModuleReplyAssembler assembler;
    for (std::size_t at = 0; at < reply.size(); at += pieceSize) {
        const auto piece = std::span(reply).subspan(at, std::min(pieceSize, reply.size() - at));
        const std::size_t taken = assembler.append(piece);
        EXPECT_TRUE(taken == piece.size() || assembler.complete());
    }
    const auto bytes = assembler.bytes();
    return {Bytes(bytes.begin(), bytes.end()), assembler.complete(), parseModuleReply(bytes)};
}

TEST(ModuleReplyAssembly, RepliesAreTakenUpToTheirEndAndJudgedByTheirFraming) {
    const ModuleSettingsBlock block = patternedBlock();
    const Bytes whole = replyTo(block);
    Bytes badStx = whole;
    badStx[0] = 'X';
    Bytes badCr = whole;
    badCr[6] = ' ';
    Bytes badLf = whole;
    badLf[7] = ' ';
    // A bare ETX inside the block does not end the reply; only CR LF ETX does.
    ModuleSettingsBlock withEtx = block;
    withEtx[700] = 0x03;
    const Bytes neverEnding = Bytes(whole.begin(), whole.begin() + 600);
    const Bytes noEndAtAll = Bytes(whole.begin(), whole.end() - 3) + repeated('x', 1500);
    // CR LF ETX inside the block ends the reply early.
    ModuleSettingsBlock withFrameEnd = block;
    std::copy(kBlockFrameEnd.begin(), kBlockFrameEnd.end(), withFrameEnd.begin() + 400);
    const struct {
        const char* name;
        Bytes reply;
        std::size_t pieceSize;
        std::size_t taken;
        bool complete;
        std::optional<ParseFailure> failure;  // of the parse, or of what it tolerated
        std::optional<ModuleSettingsBlock> block;
    } cases[] = {
        {"whole", whole, 1024, 1024, true, std::nullopt, block},
        {"in USB pieces", whole, 64, 1024, true, std::nullopt, block},
        {"with bytes after ETX", whole + bytesOf("after"), 64, 1024, true, std::nullopt, block},
        {"never ending", neverEnding, 64, 600, false, ParseFailure::Short, std::nullopt},
        {"one byte short", Bytes(whole.begin(), whole.end() - 1), 64, 1023, false,
         ParseFailure::Short, std::nullopt},
        {"ended early", replyTo(withFrameEnd), 64, 411, true, ParseFailure::Short, std::nullopt},
        {"beyond the buffer", noEndAtAll, 1024, 2048, false, ParseFailure::BadFraming,
         std::nullopt},
        {"bad STX", badStx, 64, 1024, true, ParseFailure::BadFraming, std::nullopt},
        {"bad CR", badCr, 64, 1024, true, ParseFailure::BadFraming, std::nullopt},
        {"bad LF", badLf, 64, 1024, true, ParseFailure::BadFraming, std::nullopt},
        {"ETX inside", replyTo(withEtx), 64, 1024, true, std::nullopt, withEtx},
        {"only STX", {0x02}, 64, 1, false, ParseFailure::Short, std::nullopt},
        {"cut inside the framing",
         bytesOf("\x02"
                 "abcde\r"),
         64, 7, false, ParseFailure::Short, std::nullopt},
        {"cut inside the bad framing",
         bytesOf("\x02"
                 "abcde "),
         64, 7, false, ParseFailure::BadFraming, std::nullopt},
        {"framing only",
         bytesOf("\x02"
                 "abcde\r\n"),
         64, 8, false, ParseFailure::Short, std::nullopt},
        {"silence", {}, 64, 0, false, ParseFailure::Missing, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Assembled result = assemble(c.reply, c.pieceSize);
        EXPECT_EQ(result.taken.size(), c.taken);
        EXPECT_TRUE(std::equal(result.taken.begin(), result.taken.end(), c.reply.begin()));
        EXPECT_EQ(result.complete, c.complete);
        const auto reason = result.block.reason();
        EXPECT_EQ(reason ? std::optional(reason->failure) : std::nullopt, c.failure);
        EXPECT_EQ(result.block.ok(), c.block.has_value());
        if (c.block && result.block.ok()) {
            EXPECT_EQ(*result.block, *c.block);
        }
    }
}

TEST(ModuleReplyAssembly, MaskedFramesHideTheSecretsOnly) {
    ModuleSettingsBlock block = patternedBlock();
    ASSERT_TRUE(writeText(block, ModuleField::WpaKey, "pass phrase"));
    const ModuleSettingsBlock masked = maskedForLog(block);
    const auto request = writeRequestFrame(block);
    const auto maskedRequest = writeRequestFrame(masked);
    EXPECT_EQ(maskedFrameForLog(request), Bytes(maskedRequest.begin(), maskedRequest.end()));
    EXPECT_EQ(maskedFrameForLog(replyTo(block)), replyTo(masked));
    const Bytes reply = replyTo(block);
    const Bytes maskedReply = replyTo(masked);
    EXPECT_EQ(maskedFrameForLog(std::span(reply).first(250)),
              Bytes(maskedReply.begin(), maskedReply.begin() + 250));
    const Bytes enter(kEnterSettingsModeFrame.begin(), kEnterSettingsModeFrame.end());
    EXPECT_EQ(maskedFrameForLog(enter), enter);
}

TEST(ModuleBanner, NotReadyAnywhereFailsAndSilenceIsSilence) {
    const struct {
        std::string banner;
        BannerVerdict verdict;
    } cases[] = {
        {"Sollae Systems", BannerVerdict::Entered},
        {"QUATECH", BannerVerdict::Entered},
        {"INC", BannerVerdict::Entered},
        {"anything at all", BannerVerdict::Entered},
        {"Not_Ready", BannerVerdict::NotReady},
        {"Sollae Not_Ready and more", BannerVerdict::NotReady},
        {"Not_ready", BannerVerdict::Entered},
        {"", BannerVerdict::Silent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(judgeBanner(bytesOf(c.banner)), c.verdict) << c.banner;
    }
}

TEST(CountryChannelTable, RowsKeepTheirOrderCodesAndChannels) {
    const auto table = countryChannelTable();
    ASSERT_EQ(table.size(), 46u);
    const std::vector<std::uint8_t> listA{36,  40,  44,  48,  52,  56,  60,  64,  100, 104,
                                          108, 112, 116, 120, 124, 128, 132, 136, 140};
    std::vector<std::uint8_t> listB = listA;
    listB.insert(listB.end(), {149, 153, 157, 161, 165});
    const struct {
        std::size_t row;
        std::string_view name;
        std::string_view code;
        std::vector<std::uint8_t> channels;
    } cases[] = {
        {0, "Austria", "AT", listA},
        {1, "Australia", "AU", listB},
        {5, "China", "CN", {36, 40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161, 165}},
        {18, "Indonesia", "ID", {149, 153, 157, 161, 165}},
        {20, "Israel", "IL", {36, 40, 44, 48, 52, 56, 60, 64}},
        {23, "Korea", "KR", {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108,
                             112, 116, 120, 124, 128, 149, 153, 157, 161, 165}},
        {34, "Russia", "RU", {36, 40, 44, 48, 52, 56, 60, 64, 132, 136, 140, 149, 153, 157, 161}},
        {35,
         "Singapore",
         "SG",
         {36, 40, 44, 48, 52, 56, 60, 64, 132, 136, 140, 149, 153, 157, 161}},
        {42,
         "Taiwan",
         "TW",
         {56, 60, 64, 100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140, 149, 153, 157, 161}},
        {44,
         "United Kingdom",
         "GB",
         {36, 40, 44, 48, 52, 56, 60, 64, 100, 104, 108, 112, 116, 120, 124, 128, 132, 140}},
        {45, "USA", "US", listB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table[c.row].name, c.name);
        EXPECT_EQ(countryCode(c.row), c.code);
        const auto channels = countryChannels(c.row);
        EXPECT_EQ(std::vector<std::uint8_t>(channels.begin(), channels.end()), c.channels)
            << c.name;
    }
    const std::string_view codes[] = {"AT", "AU", "BE", "BR", "CA", "CN", "CY", "CZ", "DK", "EE",
                                      "FI", "FR", "DE", "GR", "HK", "HU", "IS", "IN", "ID", "IE",
                                      "IL", "IT", "JP", "KR", "LV", "LT", "LU", "MY", "NL", "NZ",
                                      "NO", "PH", "PL", "PT", "RU", "SG", "SK", "SI", "ZA", "ES",
                                      "SE", "CH", "TW", "TH", "GB", "US"};
    // The rows whose channels are neither list A nor list B.
    constexpr std::array<std::size_t, 8> kOwnLists{5, 18, 20, 23, 34, 35, 42, 44};
    for (std::size_t row = 0; row < table.size(); ++row) {
        EXPECT_EQ(table[row].code, codes[row]) << row;
        EXPECT_TRUE(std::is_sorted(table[row].channels.begin(), table[row].channels.end()));
        const bool listAOrB = std::ranges::equal(table[row].channels, listA) ||
                              std::ranges::equal(table[row].channels, listB);
        EXPECT_EQ(listAOrB, !std::ranges::binary_search(kOwnLists, row)) << row;
    }
    EXPECT_EQ(countryNames().front(), "Austria");
    EXPECT_EQ(countryNames().back(), "USA");
    EXPECT_EQ(countryChannelTexts(44).back(), "140");
}

TEST(CountryChannelTable, StoredCodesFindTheirFirstRow) {
    EXPECT_EQ(findCountryByCode("KR"), 23u);
    EXPECT_EQ(findCountryByCode("TW"), 42u);
    EXPECT_EQ(findCountryByCode("US"), 45u);
    EXPECT_EQ(findCountryByCode("  "), std::nullopt);
    EXPECT_EQ(findCountryByCode("kr"), std::nullopt);
}

}  // namespace
}  // namespace korrin

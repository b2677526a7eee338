// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The module's 802.1X values: reading them from the settings block, the two layouts they are
// written in, and the Enterprise dialog's method rule. Offsets are typed again here as a check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_bytes.h"
#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_save.h"

namespace korrin {

// Failures show the texts but never the password.
void PrintTo(const EnterpriseValues& values, std::ostream* out) {
    *out << "{" << values.identity << ", password of " << values.password.size() << ", "
         << values.caCertificateFile << ", " << values.clientCertificateFile << ", "
         << values.privateKeyFile << "}";
}

void PrintTo(const EnterpriseSettings& settings, std::ostream* out) {
    const EnterpriseDigits& d = settings.digits;
    *out << "{method " << d.method << ", encryption " << d.encryption << ", authentication "
         << d.authentication << ", WPA " << d.wpaAuthentication << "/" << d.wpaCipher
         << ", EAP-FAST " << d.eapFastProvisioning << "/" << d.eapFastMaxServers << ", ";
    PrintTo(settings.values, out);
    *out << "}";
}

namespace {

using namespace korrin::test;

Bytes slice(const ModuleSettingsBlock& block, std::size_t offset, std::size_t length) {
    return Bytes(block.begin() + static_cast<std::ptrdiff_t>(offset),
                 block.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

void put(ModuleSettingsBlock& block, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A block whose every byte differs from its neighbours', so a write that strays shows.
ModuleSettingsBlock patternedBlock() {
    ModuleSettingsBlock block;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    return block;
}

// Every byte outside [first, first + length) is still the pattern's.
void expectUntouchedOutside(const ModuleSettingsBlock& block, std::size_t first,
                            std::size_t length) {
    const ModuleSettingsBlock pattern = patternedBlock();
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i < first || i >= first + length) {
            ASSERT_EQ(block[i], pattern[i]) << "byte " << i;
        }
    }
}

constexpr std::size_t kIdentityOffset = 303;
constexpr std::size_t kPasswordOffset = 369;
constexpr std::size_t kCaOffset = 433;
constexpr std::size_t kClientOffset = 499;
constexpr std::size_t kPrivateKeyOffset = 565;
// From the identity to the end of the private key file name.
constexpr std::size_t kTextsLength = 631 - kIdentityOffset;

const EnterpriseValues kSample{"user@example.org", "s3cret-pass", "ca.pem", "client.pem",
                               "client.key"};

TEST(EnterpriseValues, EachValueEndsAtItsFirstCrLfSpaceOrZeroAndIsCutTo64) {
    const std::string long66(66, 'i');
    const std::string long64(64, 'i');
    const struct {
        std::size_t offset;
        Bytes field;
        std::string EnterpriseValues::*member;
        std::string expected;
    } cases[] = {
        {kIdentityOffset, bytesOf("user\r\n") + repeated(' ', 60), &EnterpriseValues::identity,
         "user"},
        {kIdentityOffset, bytesOf("john doe\r\n"), &EnterpriseValues::identity, "john"},
        {kIdentityOffset, bytesOf(long66), &EnterpriseValues::identity, long64},
        {kIdentityOffset, repeated(' ', 66), &EnterpriseValues::identity, ""},
        {kPasswordOffset, bytesOf("pw") + repeated(0, 62), &EnterpriseValues::password, "pw"},
        {kPasswordOffset, bytesOf(long64), &EnterpriseValues::password, long64},
        {kPasswordOffset, bytesOf("two\nlines"), &EnterpriseValues::password, "two"},
        {kCaOffset, bytesOf("ca.pem") + repeated(0, 60), &EnterpriseValues::caCertificateFile,
         "ca.pem"},
        {kClientOffset, bytesOf("c.pem\r\n"), &EnterpriseValues::clientCertificateFile, "c.pem"},
        {kPrivateKeyOffset, bytesOf("k.key\rrest"), &EnterpriseValues::privateKeyFile, "k.key"},
    };
    for (const auto& c : cases) {
        ModuleSettingsBlock block = patternedBlock();
        put(block, c.offset, c.field);
        const EnterpriseValues values = loadEnterpriseValues(block);
        EXPECT_EQ(values.*c.member, c.expected) << "at offset " << c.offset;
    }
}

TEST(EnterpriseValues, SaveLayoutEndsTextsWithCrLfAndSpacesAndThePasswordWithZeros) {
    ModuleSettingsBlock block = patternedBlock();
    storeEnterpriseValues(kSample, block);

    const Bytes expected = bytesOf("user@example.org\r\n") + repeated(' ', 48) +
                           bytesOf("s3cret-pass") + repeated(0, 53) + bytesOf("ca.pem\r\n") +
                           repeated(' ', 58) + bytesOf("client.pem\r\n") + repeated(' ', 54) +
                           bytesOf("client.key\r\n") + repeated(' ', 54);
    EXPECT_EQ(slice(block, kIdentityOffset, kTextsLength), expected);
    expectUntouchedOutside(block, kIdentityOffset, kTextsLength);
}

TEST(EnterpriseValues, AcceptLayoutEndsEveryTextWithZeros) {
    ModuleSettingsBlock block = patternedBlock();
    storeAcceptedEnterpriseValues(kSample, block);

    const Bytes expected = bytesOf("user@example.org") + repeated(0, 50) + bytesOf("s3cret-pass") +
                           repeated(0, 53) + bytesOf("ca.pem") + repeated(0, 60) +
                           bytesOf("client.pem") + repeated(0, 56) + bytesOf("client.key") +
                           repeated(0, 56);
    EXPECT_EQ(slice(block, kIdentityOffset, kTextsLength), expected);
    expectUntouchedOutside(block, kIdentityOffset, kTextsLength);
}

TEST(EnterpriseValues, BothLayoutsCutAt64AndReadBackAsWritten) {
    const EnterpriseValues full{std::string(64, 'a'), std::string(64, 'b'), std::string(64, 'c'),
                                std::string(64, 'd'), std::string(64, 'e')};
    EnterpriseValues overlong = full;
    overlong.identity += "XY";
    overlong.password += "Z";
    for (const auto store : {&storeEnterpriseValues, &storeAcceptedEnterpriseValues}) {
        ModuleSettingsBlock block = patternedBlock();
        store(overlong, block);
        expectUntouchedOutside(block, kIdentityOffset, kTextsLength);
        EXPECT_EQ(loadEnterpriseValues(block), full);

        store(kSample, block);
        EXPECT_EQ(loadEnterpriseValues(block), kSample);
    }
}

// The texts the user or a profile gives are refused, naming the field, where the block could not
// give them back as they are: never cut at 64 or at a space.
TEST(EnterpriseValues, TheTextRuleNamesTheFieldOfATextTheBlockCannotHold) {
    EXPECT_EQ(enterpriseValuesRefusal(kSample), std::nullopt);
    const struct {
        std::string EnterpriseValues::*member;
        ModuleField field;
    } fields[] = {
        {&EnterpriseValues::identity, ModuleField::EapIdentity},
        {&EnterpriseValues::password, ModuleField::EapPassword},
        {&EnterpriseValues::caCertificateFile, ModuleField::CaCertificateFile},
        {&EnterpriseValues::clientCertificateFile, ModuleField::ClientCertificateFile},
        {&EnterpriseValues::privateKeyFile, ModuleField::PrivateKeyFile},
    };
    const struct {
        std::string text;
        std::optional<ModuleSaveRefusal> refusal;
    } texts[] = {
        {std::string(64, 'x'), std::nullopt},
        {"", std::nullopt},
        {std::string(65, 'x'), ModuleSaveRefusal::TextTooLong},
        {"correct horse battery", ModuleSaveRefusal::TextHoldsSpace},
        {" leading", ModuleSaveRefusal::TextHoldsSpace},
        {"line\nbreak", ModuleSaveRefusal::ControlCharacter},
        {"ca.pem\r\n", ModuleSaveRefusal::ControlCharacter},
        {std::string("nul\0byte", 8), ModuleSaveRefusal::ControlCharacter},
        {"tab\tbed", ModuleSaveRefusal::ControlCharacter},
        {"del\x7f", ModuleSaveRefusal::ControlCharacter},
    };
    for (const auto& field : fields) {
        for (const auto& text : texts) {
            EnterpriseValues values = kSample;
            values.*field.member = text.text;
            const std::optional<SaveRefusal> expected =
                text.refusal ? std::optional(SaveRefusal{*text.refusal, field.field})
                             : std::nullopt;
            EXPECT_EQ(enterpriseTextRefusal(field.field, text.text), expected) << text.text;
            EXPECT_EQ(enterpriseValuesRefusal(values), expected) << text.text;
            const auto storable = storableEnterpriseText(field.field, text.text, CodePage::Cp1252);
            EXPECT_EQ(storable.ok() ? std::nullopt : std::optional(storable.error()), expected);
        }
        // A character the code page has no byte for is never dropped; the Korean one has this.
        const std::string omega = "\xce\xa9";
        EXPECT_EQ(storableEnterpriseText(field.field, omega, CodePage::Cp1252).error(),
                  (SaveRefusal{ModuleSaveRefusal::NotStorable, field.field}));
        EXPECT_EQ(storableEnterpriseText(field.field, omega, CodePage::Cp949), "\xa5\xd8");
    }
}

TEST(EnterpriseSettings, DigitsAreReadFromTheirOffsetsAndUnreadableOnesCountAsZero) {
    ModuleSettingsBlock block = patternedBlock();
    block[302] = '2';
    block[84] = '4';
    block[85] = '3';
    block[191] = '4';
    block[192] = '1';
    block[631] = '7';
    put(block, 632, bytesOf("012"));
    put(block, kIdentityOffset, bytesOf("id\r\n"));
    const EnterpriseSettings settings = loadEnterpriseSettings(block);
    EXPECT_EQ(settings.digits, (EnterpriseDigits{.method = 2,
                                                 .encryption = 4,
                                                 .authentication = 3,
                                                 .wpaAuthentication = 4,
                                                 .wpaCipher = 1,
                                                 .eapFastProvisioning = 7,
                                                 .eapFastMaxServers = 12}));
    EXPECT_EQ(settings.values.identity, "id");

    block[302] = 'x';
    put(block, 632, bytesOf("1 2"));
    EXPECT_EQ(loadEnterpriseSettings(block).digits.method, 0);
    EXPECT_EQ(loadEnterpriseSettings(block).digits.eapFastMaxServers, 0);
}

TEST(EnterpriseSettings, AcceptWritesTheDigitsAndTheServerCountAsThreeDigits) {
    ModuleSettingsBlock block = patternedBlock();
    const EnterpriseSettings settings{.digits = {.method = 3,
                                                 .encryption = 4,
                                                 .authentication = 2,
                                                 .wpaAuthentication = 4,
                                                 .wpaCipher = 1,
                                                 .eapFastProvisioning = 2,
                                                 .eapFastMaxServers = 1},
                                      .values = kSample};
    storeAcceptedEnterpriseSettings(settings, block);

    const struct {
        std::size_t offset;
        Bytes bytes;
    } expected[] = {
        {84, bytesOf("42")},
        {191, bytesOf("41")},
        {302, bytesOf("3")},
        {631, bytesOf("2001")},
        {kIdentityOffset, bytesOf("user@example.org") + repeated(0, 50)},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(slice(block, e.offset, e.bytes.size()), e.bytes) << "at offset " << e.offset;
    }
    EXPECT_EQ(loadEnterpriseSettings(block), settings);
}

TEST(EnterpriseMethodRule, NoneLeavesWpaPskWhileEveryMethodMeansWpa2Enterprise) {
    const struct {
        EnterpriseMethod method;
        EnterpriseMethodRule rule;
    } cases[] = {
        {EnterpriseMethod::None, {0, 3, 1, 0, EnterpriseWpaType::None, false, false, false}},
        {EnterpriseMethod::Peap, {1, 4, 4, 1, EnterpriseWpaType::Wpa2Ent, true, true, false}},
        {EnterpriseMethod::Tls, {2, 4, 4, 1, EnterpriseWpaType::Wpa2Ent, true, true, true}},
        {EnterpriseMethod::Ttls, {3, 4, 4, 1, EnterpriseWpaType::Wpa2Ent, true, true, false}},
    };
    for (const auto& c : cases) {
        const EnterpriseMethodRule rule = enterpriseMethodRule(c.method);
        EXPECT_EQ(rule, c.rule) << "method " << static_cast<int>(c.method);

        EnterpriseDigits digits{.method = 9,
                                .encryption = 9,
                                .authentication = 2,
                                .wpaAuthentication = 9,
                                .wpaCipher = 9,
                                .eapFastProvisioning = 1,
                                .eapFastMaxServers = 5};
        applyMethodRule(rule, digits);
        EXPECT_EQ(digits, (EnterpriseDigits{.method = c.rule.method,
                                            .encryption = c.rule.encryption,
                                            .authentication = 2,
                                            .wpaAuthentication = c.rule.wpaAuthentication,
                                            .wpaCipher = c.rule.wpaCipher,
                                            .eapFastProvisioning = 1,
                                            .eapFastMaxServers = 5}));
    }
}

}  // namespace
}  // namespace korrin

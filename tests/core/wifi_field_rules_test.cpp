// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module window's field rules without widgets: for fields as the window shows them and
// one change, the fields that come back, the message and the block's bytes written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "wifi_module/country_channels.h"
#include "wifi_module/wifi_field_rules.h"

namespace korrin {
namespace {

using namespace wifi_position;
using Written = std::vector<ModuleField>;

constexpr int k24 = 0;  // band positions of the plain list
constexpr int k5 = 1;

// Offsets typed again here from the layout.
void put(ModuleSettingsBlock& block, std::size_t offset, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<long>(offset));
}

std::string bytesAt(const ModuleSettingsBlock& block, std::size_t offset, std::size_t length) {
    return std::string(block.begin() + static_cast<long>(offset),
                       block.begin() + static_cast<long>(offset + length));
}

// A module that answered: letters everywhere, so a stray write shows, and the digits the rules
// read: encryption WPA, no enterprise method, Taiwan, 5 GHz channel 60.
WiFiModuleProgramState answeredModule(int level = 3) {
    WiFiModuleProgramState state;
    for (std::size_t i = 0; i < state.workingBlock.size(); ++i) {
        state.workingBlock[i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    put(state.workingBlock, 84, "3");
    put(state.workingBlock, 191, "21");
    put(state.workingBlock, 302, "0");
    put(state.workingBlock, 670, " 60");
    put(state.workingBlock, 674, "TW");
    state.moduleAnswered = true;
    state.moduleLevel = level;
    return state;
}

WiFiFields fieldsOf(int mode, int encryption, int band) {
    WiFiFields fields;
    fields.mode = mode;
    fields.encryption = encryption;
    fields.band = band;
    fields.enabled.fill(true);
    return fields;
}

// The change's outcome; every byte outside the fields it says it wrote stays as it was.
WiFiFieldOutcome change(WiFiModuleProgramState& state, const WiFiFields& fields, WiFiChange what) {
    const ModuleSettingsBlock before = state.workingBlock;
    WiFiFieldOutcome outcome = applyFieldChange(state, fields, what);
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        const bool written = std::find(outcome.written.begin(), outcome.written.end(),
                                       layout.field) != outcome.written.end();
        if (!written) {
            EXPECT_EQ(bytesAt(state.workingBlock, layout.offset, layout.length),
                      bytesAt(before, layout.offset, layout.length))
                << layout.name << " changed without being reported";
        }
    }
    return outcome;
}

std::string wepKeyField(const WiFiModuleProgramState& state, std::size_t key) {
    return bytesAt(state.workingBlock, 87 + 26 * key, 26);
}

std::string zeroPadded(std::string_view text, std::size_t length) {
    std::string padded(text);
    padded.resize(length, '\0');
    return padded;
}

// --- Mode -------------------------------------------------------------------------------------

TEST(WiFiModeRules, ModeChoices) {
    const struct Row {
        const char* name;
        int level, encryption, band, chosen;
        bool dhcpBefore;
        int mode;
        const char* digit;
        WiFiFieldMessage message;
        int encryptionAfter;
        bool dhcp, dhcpEnabled, addressesEnabled, keyInUseEnabled, countryShown;
        WpaAuthenticationList wpaList;
        int wpaAuthentication, cipher;
    } rows[] = {
        {"ad hoc is refused", 3, kEncryptionWpa, k24, kModeAdHoc, false, kModeInfrastructure, "1",
         WiFiFieldMessage::AdHocRefused, kEncryptionWpa, false, true, true, true, false,
         WpaAuthenticationList::Personal, kWpaAuto, kCipherAuto},
        {"infrastructure with fixed addresses", 2, kEncryptionWep64, k24, kModeInfrastructure,
         false, kModeInfrastructure, "1", WiFiFieldMessage::None, kEncryptionWep64, false, true,
         true, true, false, WpaAuthenticationList::Personal, kWpaAuto, kCipherAuto},
        {"infrastructure by DHCP", 2, kEncryptionNone, k24, kModeInfrastructure, true,
         kModeInfrastructure, "1", WiFiFieldMessage::None, kEncryptionNone, true, true, false, true,
         false, WpaAuthenticationList::Personal, kWpaAuto, kCipherAuto},
        {"SoftAP over WEP ticks DHCP", 2, kEncryptionWep64, k24, kModeSoftAp, false, kModeSoftAp,
         "2", WiFiFieldMessage::None, kEncryptionWpa, true, false, false, false, false,
         WpaAuthenticationList::SoftAp, kWpa2Psk, kCipherAes},
        {"SoftAP on 5 GHz", 3, kEncryptionNone, k5, kModeSoftAp, false, kModeSoftAp, "2",
         WiFiFieldMessage::None, kEncryptionWpa, true, false, false, false, true,
         WpaAuthenticationList::SoftAp, kWpa2Psk, kCipherAes},
        {"level 2 never shows the country", 2, kEncryptionWpa, k5, kModeInfrastructure, false,
         kModeInfrastructure, "1", WiFiFieldMessage::None, kEncryptionWpa, false, true, true, true,
         false, WpaAuthenticationList::Personal, kWpaAuto, kCipherAuto},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule(row.level);
        WiFiFields fields = fieldsOf(row.chosen, row.encryption, row.band);
        fields.dhcp = row.dhcpBefore;
        fields.channel = 5;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::Mode});
        const WiFiFields& after = outcome.fields;
        EXPECT_EQ(outcome.written, Written{ModuleField::NetworkMode});
        EXPECT_EQ(bytesAt(state.workingBlock, 81, 1), row.digit);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(after.mode, row.mode);
        EXPECT_EQ(after.encryption, row.encryptionAfter);
        EXPECT_EQ(after.dhcp, row.dhcp);
        EXPECT_EQ(after.isEnabled(WiFiControl::Dhcp), row.dhcpEnabled);
        for (const WiFiControl address : {WiFiControl::IpAddress, WiFiControl::SubnetMask,
                                          WiFiControl::Gateway, WiFiControl::DnsServer}) {
            EXPECT_EQ(after.isEnabled(address), row.addressesEnabled);
        }
        EXPECT_EQ(after.isEnabled(WiFiControl::KeyInUse), row.keyInUseEnabled);
        EXPECT_EQ(after.countryFieldsShown, row.countryShown);
        EXPECT_EQ(after.wpaAuthenticationList, row.wpaList);
        EXPECT_EQ(after.wpaAuthentication, row.wpaAuthentication);
        EXPECT_EQ(after.wpaCipher, row.cipher);
        EXPECT_FALSE(after.isEnabled(WiFiControl::WpaCipher));
        // Hidden country fields bring the 2.4 GHz channel list back to its first channel.
        EXPECT_EQ(after.channel, row.countryShown ? 5 : 0);
    }
}

// --- Encryption ---------------------------------------------------------------------------------

TEST(WiFiEncryptionRules, EncryptionChoices) {
    const struct Row {
        const char* name;
        int mode, chosen;
        const char* enterpriseMethod;
        int encryptionAfter;
        Written written;
        bool keyInUse, key2, key1, wpaAuthentication, wpaKey, enterprise;
        int key2Limit;
    } rows[] = {
        {"WPA in ad hoc is refused",
         kModeAdHoc,
         kEncryptionWpa,
         "0",
         kEncryptionWpa,
         {},
         true,
         true,
         true,
         true,
         true,
         true,
         26},
        {"WEP64 in SoftAP is refused",
         kModeSoftAp,
         kEncryptionWep64,
         "0",
         kEncryptionWpa,
         {},
         true,
         true,
         true,
         true,
         true,
         true,
         26},
        {"WEP128 in ad hoc",
         kModeAdHoc,
         kEncryptionWep128,
         "0",
         kEncryptionWep128,
         {ModuleField::Encryption, ModuleField::WpaAuthentication, ModuleField::WpaCipher},
         false,
         false,
         true,
         false,
         false,
         false,
         26},
        {"WEP64 in infrastructure",
         kModeInfrastructure,
         kEncryptionWep64,
         "0",
         kEncryptionWep64,
         {ModuleField::Encryption, ModuleField::WpaAuthentication, ModuleField::WpaCipher},
         true,
         true,
         false,
         false,
         false,
         false,
         10},
        {"None in infrastructure",
         kModeInfrastructure,
         kEncryptionNone,
         "0",
         kEncryptionNone,
         {ModuleField::Encryption, ModuleField::WpaAuthentication, ModuleField::WpaCipher},
         false,
         false,
         false,
         false,
         false,
         false,
         26},
        {"WPA in infrastructure",
         kModeInfrastructure,
         kEncryptionWpa,
         "0",
         kEncryptionWpa,
         {ModuleField::Encryption},
         false,
         false,
         false,
         false,
         true,
         false,
         26},
        {"WPA with an enterprise method",
         kModeInfrastructure,
         kEncryptionWpa,
         "2",
         kEncryptionWpa,
         {ModuleField::Encryption},
         false,
         false,
         false,
         false,
         true,
         true,
         26},
        {"802.1x in infrastructure",
         kModeInfrastructure,
         kEncryption8021x,
         "1",
         kEncryption8021x,
         {ModuleField::Encryption, ModuleField::WpaAuthentication, ModuleField::WpaCipher},
         false,
         false,
         false,
         false,
         true,
         true,
         26},
        {"WPA in SoftAP",
         kModeSoftAp,
         kEncryptionWpa,
         "0",
         kEncryptionWpa,
         {ModuleField::Encryption},
         false,
         false,
         false,
         true,
         true,
         false,
         26},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule();
        put(state.workingBlock, 302, row.enterpriseMethod);
        WiFiFields fields = fieldsOf(row.mode, row.chosen, k24);
        fields.keyInUse = 1;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::Encryption});
        const WiFiFields& after = outcome.fields;
        EXPECT_EQ(outcome.written, row.written);
        EXPECT_EQ(outcome.message, WiFiFieldMessage::None);
        EXPECT_EQ(after.encryption, row.encryptionAfter);
        EXPECT_EQ(bytesAt(state.workingBlock, 84, 1), std::to_string(row.encryptionAfter));
        if (row.written.size() == 3) {
            EXPECT_EQ(bytesAt(state.workingBlock, 191, 2), "00");
        }
        EXPECT_EQ(after.isEnabled(WiFiControl::KeyInUse), row.keyInUse);
        EXPECT_EQ(after.isEnabled(WiFiControl::WepKey2), row.key2);
        EXPECT_EQ(after.isEnabled(WiFiControl::KeyFormat2), row.key2);
        EXPECT_EQ(after.isEnabled(WiFiControl::WepKey1), row.key1);
        EXPECT_EQ(after.isEnabled(WiFiControl::WpaAuthentication), row.wpaAuthentication);
        EXPECT_EQ(after.isEnabled(WiFiControl::WpaKey), row.wpaKey);
        EXPECT_EQ(after.isEnabled(WiFiControl::Enterprise), row.enterprise);
        EXPECT_EQ(after.wepKeyLimits[1], row.key2Limit);
    }
}

// --- WEP keys -----------------------------------------------------------------------------------

TEST(WiFiWepKeyRules, KeyEntryStoresHexDigits) {
    const struct Row {
        const char* name;
        WepKeyFormat format;
        const char* typed;
        const char* shown;
        const char* stored;
    } rows[] = {
        {"a non-hex last character is dropped", WepKeyFormat::Hex, "12345abcdZ", "12345abcd",
         "12345abcd"},
        {"one in the middle stays", WepKeyFormat::Hex, "12Z45", "12Z45", "12Z45"},
        {"characters become two digits each", WepKeyFormat::Ascii, "Hello", "Hello", "48656C6C6F"},
        {"an emptied key clears the field", WepKeyFormat::Hex, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule();
        state.keyFormats[2] = row.format;
        WiFiFields fields = fieldsOf(kModeInfrastructure, kEncryptionWep64, k24);
        fields.wepKeys[2] = row.typed;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::WepKey, 2});
        EXPECT_EQ(outcome.written, Written{ModuleField::WepKey3});
        EXPECT_EQ(outcome.fields.wepKeys[2], row.shown);
        EXPECT_EQ(wepKeyField(state, 2), zeroPadded(row.stored, 26));
    }
}

TEST(WiFiWepKeyRules, SwitchingFormatsShowsTheSameStoredKey) {
    WiFiModuleProgramState state = answeredModule();
    put(state.workingBlock, 84, "1");
    state.keyFormats[0] = WepKeyFormat::Ascii;
    WiFiFields fields = fieldsOf(kModeInfrastructure, kEncryptionWep64, k24);
    fields.keyFormats[0] = WepKeyFormat::Ascii;
    fields.wepKeys[0] = "Hello";
    fields = change(state, fields, {WiFiChangeKind::WepKey, 0}).fields;
    EXPECT_EQ(wepKeyField(state, 0), zeroPadded("48656C6C6F", 26));

    const struct {
        WepKeyFormat format;
        const char* shown;
        int limit;
    } steps[] = {{WepKeyFormat::Hex, "48656C6C6F", 10}, {WepKeyFormat::Ascii, "Hello", 5}};
    for (const auto& step : steps) {
        fields.keyFormats[0] = step.format;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::KeyFormat, 0});
        EXPECT_TRUE(outcome.written.empty());
        EXPECT_EQ(outcome.fields.wepKeys[0], step.shown);
        EXPECT_EQ(outcome.fields.wepKeyLimits[0], step.limit);
        EXPECT_EQ(state.keyFormats[0], step.format);
        fields = outcome.fields;
    }
}

TEST(WiFiWepKeyRules, KeyInUseEnablesItsKeyOnly) {
    const struct Row {
        int encryption;
        bool key3Enabled;
        int limit;
    } rows[] = {{kEncryptionWep128, true, 26}, {kEncryptionNone, false, 26}};
    for (const Row& row : rows) {
        WiFiModuleProgramState state = answeredModule();
        state.keyFormats.fill(WepKeyFormat::Ascii);
        WiFiFields fields = fieldsOf(kModeInfrastructure, row.encryption, k24);
        fields.keyInUse = 2;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::KeyInUse});
        EXPECT_EQ(outcome.written, Written{ModuleField::WepKeyInUse});
        EXPECT_EQ(bytesAt(state.workingBlock, 86, 1), "3");
        EXPECT_EQ(outcome.fields.isEnabled(WiFiControl::WepKey3), row.key3Enabled);
        EXPECT_EQ(outcome.fields.isEnabled(WiFiControl::KeyFormat3), row.key3Enabled);
        EXPECT_FALSE(outcome.fields.isEnabled(WiFiControl::WepKey1));
        // ASCII: 13 characters for WEP128, the field's 26 without WEP.
        EXPECT_EQ(outcome.fields.wepKeyLimits[0], row.encryption == kEncryptionNone ? 26 : 13);
    }
}

// --- Single-field writes, WPA and DHCP --------------------------------------------------------

TEST(WiFiFieldWrites, EachChoiceWritesItsOffset) {
    const struct Row {
        const char* name;
        WiFiChangeKind kind;
        void (*set)(WiFiFields&);
        ModuleField field;
        std::size_t offset;
        const char* bytes;
    } rows[] = {
        {"channel 11", WiFiChangeKind::Channel, [](WiFiFields& f) { f.channel = 10; },
         ModuleField::Channel, 82, "11"},
        {"authentication Both", WiFiChangeKind::Authentication,
         [](WiFiFields& f) { f.authentication = 3; }, ModuleField::Authentication, 85, "3"},
        {"WPA-PSK pairs TKIP", WiFiChangeKind::WpaAuthentication,
         [](WiFiFields& f) { f.wpaAuthentication = kWpaPsk; }, ModuleField::WpaCipher, 192, "0"},
        {"WPA2-PSK pairs AES", WiFiChangeKind::WpaAuthentication,
         [](WiFiFields& f) { f.wpaAuthentication = kWpa2Psk; }, ModuleField::WpaCipher, 192, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule();
        WiFiFields fields = fieldsOf(kModeSoftAp, kEncryptionWpa, k24);
        row.set(fields);
        const WiFiFieldOutcome outcome = change(state, fields, {row.kind});
        EXPECT_EQ(outcome.written, Written{row.field});
        EXPECT_EQ(bytesAt(state.workingBlock, row.offset, std::string_view(row.bytes).size()),
                  row.bytes);
        EXPECT_EQ(outcome.fields.isEnabled(WiFiControl::WpaCipher),
                  row.kind != WiFiChangeKind::WpaAuthentication);
    }
}

TEST(WiFiFieldWrites, WpaKeyOfCharactersStopsAt63) {
    const std::string hex64(64, 'a');
    const std::string phrase64 = std::string(63, 'a') + "x";
    const struct {
        std::string typed;
        std::string kept;
    } rows[] = {{hex64, hex64}, {phrase64, phrase64.substr(0, 63)}, {"", ""}};
    for (const auto& row : rows) {
        WiFiModuleProgramState state = answeredModule();
        WiFiFields fields = fieldsOf(kModeInfrastructure, kEncryptionWpa, k24);
        fields.wpaKey = row.typed;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::WpaKey});
        EXPECT_EQ(outcome.fields.wpaKey, row.kept);
        EXPECT_TRUE(outcome.written.empty());
    }
}

TEST(WiFiFieldWrites, DhcpDecidesTheAddressControls) {
    for (const bool ticked : {true, false}) {
        WiFiModuleProgramState state = answeredModule();
        WiFiFields fields = fieldsOf(kModeInfrastructure, kEncryptionWpa, k24);
        fields.dhcp = ticked;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::Dhcp});
        EXPECT_EQ(outcome.fields.isEnabled(WiFiControl::IpAddress), !ticked);
        EXPECT_EQ(outcome.fields.isEnabled(WiFiControl::DnsServer), !ticked);
        EXPECT_TRUE(outcome.written.empty());
    }
}

TEST(WiFiFieldWrites, NothingHappensBeforeTheModuleAnswered) {
    WiFiModuleProgramState state = answeredModule();
    state.moduleAnswered = false;
    const ModuleSettingsBlock before = state.workingBlock;
    const WiFiFields fields = fieldsOf(kModeAdHoc, kEncryptionWep64, k24);
    for (const WiFiChangeKind kind : {WiFiChangeKind::Mode, WiFiChangeKind::Encryption,
                                      WiFiChangeKind::WepKey, WiFiChangeKind::Band}) {
        const WiFiFieldOutcome outcome = applyFieldChange(state, fields, {kind});
        EXPECT_EQ(outcome.fields, fields);
        EXPECT_EQ(outcome.message, WiFiFieldMessage::None);
        EXPECT_TRUE(outcome.written.empty());
    }
    EXPECT_EQ(state.workingBlock, before);
}

// --- Band and country
// -----------------------------------------------------------------------------

TEST(WiFiBandRules, BandChoices) {
    const struct Row {
        const char* name;
        bool extended;
        int mode, band;
        WiFiFieldMessage message;
        bool shown, channelEnabled, countryChannelEnabled;
        int modeAfter, encryptionAfter;
        const char* countryChannel;
    } rows[] = {
        {"5 GHz in infrastructure", false, kModeInfrastructure, k5,
         WiFiFieldMessage::FiveGigahertzEncryptions, true, false, true, kModeInfrastructure,
         kEncryptionNone, "56"},
        {"5 GHz in SoftAP, Taiwan", false, kModeSoftAp, k5,
         WiFiFieldMessage::FiveGigahertzEncryptions, true, false, true, kModeSoftAp, kEncryptionWpa,
         "149"},
        {"5GHz Only of the extended list", true, kModeInfrastructure, 3,
         WiFiFieldMessage::FiveGigahertzEncryptions, true, false, true, kModeInfrastructure,
         kEncryptionNone, "56"},
        {"5 GHz in ad hoc", false, kModeAdHoc, k5, WiFiFieldMessage::None, false, true, true,
         kModeInfrastructure, kEncryptionNone, nullptr},
        {"2.4 GHz", false, kModeInfrastructure, k24, WiFiFieldMessage::None, false, true, true,
         kModeInfrastructure, kEncryptionNone, nullptr},
        {"2.4GHz Only of the extended list", true, kModeSoftAp, 1, WiFiFieldMessage::None, false,
         true, true, kModeSoftAp, kEncryptionNone, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule();
        state.extendedBandChoice = row.extended;
        WiFiFields fields = fieldsOf(row.mode, kEncryptionNone, row.band);
        fields.channel = 4;
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::Band});
        const WiFiFields& after = outcome.fields;
        EXPECT_TRUE(outcome.written.empty());
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(after.countryFieldsShown, row.shown);
        EXPECT_EQ(after.isEnabled(WiFiControl::Channel), row.channelEnabled);
        EXPECT_EQ(after.isEnabled(WiFiControl::CountryChannel), row.countryChannelEnabled);
        EXPECT_EQ(after.mode, row.modeAfter);
        EXPECT_EQ(after.encryption, row.encryptionAfter);
        if (row.countryChannel != nullptr) {
            ASSERT_GE(after.countryChannel, 0);
            EXPECT_EQ(after.countryChannels[static_cast<std::size_t>(after.countryChannel)],
                      row.countryChannel);
            EXPECT_EQ(after.channel, 4);
        } else {
            EXPECT_EQ(after.channel, 0);
        }
    }
}

// The stored channel is chosen only when the fields are filled after a read.
TEST(WiFiBandRules, ShowingTheCountryAfterAReadSelectsTheStoredChannel) {
    const WiFiModuleProgramState state = answeredModule();
    WiFiFields fields = fieldsOf(kModeInfrastructure, kEncryptionWpa, k5);
    showCountryFields(fields, state, true);
    ASSERT_GE(fields.countryChannel, 0);
    EXPECT_EQ(fields.countryChannels[static_cast<std::size_t>(fields.countryChannel)], "60");
}

TEST(WiFiBandRules, CountryChoiceSelectsTheFirstChannelExceptTaiwansSoftAp) {
    const std::size_t taiwan = *findCountryByCode("TW");
    const std::size_t korea = *findCountryByCode("KR");
    const struct Row {
        const char* name;
        std::size_t country;
        int mode, band;
        bool extended;
        std::string selected;
    } rows[] = {
        {"Taiwan, SoftAP, 5 GHz", taiwan, kModeSoftAp, k5, false, "149"},
        {"Taiwan, infrastructure", taiwan, kModeInfrastructure, k5, false,
         countryChannelTexts(taiwan).front()},
        {"Taiwan, SoftAP, extended band list", taiwan, kModeSoftAp, 2, true,
         countryChannelTexts(taiwan).front()},
        {"Korea, SoftAP, 5 GHz", korea, kModeSoftAp, k5, false, countryChannelTexts(korea).front()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WiFiModuleProgramState state = answeredModule();
        state.extendedBandChoice = row.extended;
        WiFiFields fields = fieldsOf(row.mode, kEncryptionWpa, row.band);
        fields.country = static_cast<int>(row.country);
        const WiFiFieldOutcome outcome = change(state, fields, {WiFiChangeKind::Country});
        EXPECT_TRUE(outcome.written.empty());
        EXPECT_EQ(outcome.fields.countryChannels, countryChannelTexts(row.country));
        ASSERT_GE(outcome.fields.countryChannel, 0);
        EXPECT_EQ(
            outcome.fields.countryChannels[static_cast<std::size_t>(outcome.fields.countryChannel)],
            row.selected);
    }
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Save's checks and the block it sends, and the INI export's keys, from control values: the
// offsets and bytes of the block are typed again here as an independent check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wifi_module/module_save.h"

namespace korrin {

void PrintTo(const IniEntry& entry, std::ostream* out) {
    *out << entry.key << "=" << entry.value;
}

void PrintTo(const SaveRefusal& refusal, std::ostream* out) {
    *out << "refusal " << static_cast<int>(refusal.reason);
    if (refusal.field) {
        *out << " of " << fieldLayout(*refusal.field).name;
    }
}

namespace {

using Refusal = ModuleSaveRefusal;

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

std::string spaces(std::size_t count) {
    return std::string(count, ' ');
}

struct Patch {
    std::size_t offset;
    std::string bytes;
};
using Patches = std::vector<Patch>;

void apply(ModuleSettingsBlock& block, const Patches& patches) {
    for (const Patch& patch : patches) {
        ASSERT_LE(patch.offset + patch.bytes.size(), block.size());
        std::copy(patch.bytes.begin(), patch.bytes.end(),
                  block.begin() + static_cast<std::ptrdiff_t>(patch.offset));
    }
}

// A block as read: '#' wherever Save writes, so every write shows, and a second WEP key and band
// fields that stay unless Save is meant to write them.
ModuleSettingsBlock readBlock() {
    ModuleSettingsBlock block;
    block.fill('#');
    apply(block, {{0, "V2"},
                  {113, "0123456789" + zeros(16)},
                  {257, "0050"},
                  {286, "2"},
                  {670, "  6"},
                  {673, "2"},
                  {674, "KR"}});
    return block;
}

ModuleControlValues shownValues() {
    ModuleControlValues values;
    values.macText = "00:a0:c1:d2:e3:f4";
    values.ssid = "Front desk";
    values.dhcp = false;
    values.addresses = {{{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 1}, {8, 8, 8, 8}}};
    values.mode = wifi_position::kModeInfrastructure;
    values.channel = 10;
    values.encryption = wifi_position::kEncryptionNone;
    values.authentication = 1;
    values.keyInUse = 0;
    values.wpaAuthentication = 2;
    values.wpaCipher = 2;
    values.tcpPort = 9100;
    values.channelText = "11";
    return values;
}

// What Save writes of shownValues() up to the encryption's key, and after it.
const Patches kNetworkWrites = {
    {2, "00A0C1D2E3F4"}, {14, "Front desk\r\n" + spaces(22)},
    {48, "0"},           {49, "C0A8010AFFFFFF00C0A8010108080808"},
    {81, "1"},           {82, "11"},
    {84, "0"},           {85, "1"},
    {86, "1"},
};
const Patches kLaterWrites = {
    {191, "5"},  // infrastructure: the module chooses WPA version and cipher
    {192, "2"},
    {193, zeros(64)},
    {257, "238C"},
    {303, "\r\n" + spaces(64)},
    {369, zeros(64)},
    {433, "\r\n" + spaces(64)},
    {499, "\r\n" + spaces(64)},
    {565, "\r\n" + spaces(64)},
};

struct SaveRow {
    const char* name;
    std::function<void(ModuleControlValues&, ModuleSaveContext&)> change;
    Patches expected;  // on top of kNetworkWrites and kLaterWrites
};

const SaveRow kSaves[] = {
    {"the values as read, level 2: no band fields", [](auto&, auto&) {}, {}},
    {"WEP64 HEX key 3",
     [](ModuleControlValues& v, auto&) {
         v.encryption = wifi_position::kEncryptionWep64;
         v.keyInUse = 2;
         v.wepKeys[2] = "0123456789";
     },
     {{84, "1"}, {86, "3"}, {139, "0123456789" + zeros(16)}}},
    {"WEP128 key 1 typed as 13 characters",
     [](ModuleControlValues& v, auto&) {
         v.encryption = wifi_position::kEncryptionWep128;
         v.wepKeys[0] = "Hello World!!";
         v.keyFormats[0] = WepKeyFormat::Ascii;
     },
     {{84, "2"}, {87, "48656C6C6F20576F726C642121"}}},
    {"an empty key typed as characters clears the key's field",
     [](ModuleControlValues& v, auto&) {
         v.encryption = wifi_position::kEncryptionWep64;
         v.keyFormats[0] = WepKeyFormat::Ascii;
     },
     {{84, "1"}, {87, zeros(26)}}},
    {"SoftAP with WPA2-PSK and AES",
     [](ModuleControlValues& v, auto&) {
         v.mode = wifi_position::kModeSoftAp;
         v.encryption = wifi_position::kEncryptionWpa;
         v.wpaAuthentication = 1;
         v.wpaCipher = 1;
         v.wpaKey = "pass phrase 1";
         v.dhcp = true;
     },
     {{48, "1"}, {81, "2"}, {84, "3"}, {191, "2"}, {192, "1"}, {193, "pass phrase 1" + zeros(51)}}},
    {"64 hex digits of WPA key fill the field",
     [](ModuleControlValues& v, auto&) {
         v.encryption = wifi_position::kEncryptionWpa;
         v.wpaKey = std::string(64, 'A');
     },
     {{84, "3"}, {193, std::string(64, 'A')}}},
    {"ad hoc writes the WPA list's digits too",
     [](ModuleControlValues& v, auto&) { v.mode = wifi_position::kModeAdHoc; },
     {{81, "0"}, {191, "3"}, {192, "2"}}},
    {"a MAC text without six groups leaves the MAC address",
     [](ModuleControlValues& v, auto&) { v.macText = "00:a0:c1:d2:e3f4"; },
     {{2, std::string(12, '#')}}},
    {"an SSID of 32 characters ends with CR LF at 46",
     [](ModuleControlValues& v, auto&) { v.ssid = std::string(32, 'S'); },
     {{14, std::string(32, 'S') + "\r\n"}}},
    {"the 802.1X texts",
     [](ModuleControlValues& v, auto&) {
         v.enterprise.identity = "alice";
         v.enterprise.password = "secret";
         v.enterprise.clientCertificateFile = "client.pem";
     },
     {{303, "alice\r\n" + spaces(59)},
      {369, "secret" + zeros(58)},
      {499, "client.pem\r\n" + spaces(54)}}},
    {"level 3, 5 GHz in Taiwan: the country's channel 149",
     [](ModuleControlValues& v, ModuleSaveContext& c) {
         c.moduleLevel = 3;
         v.band = 1;
         v.country = 42;
         v.countryChannel = "149";
     },
     {{670, "149"}, {673, "7"}, {674, "TW"}}},
    {"level 3, 5 GHz channel 36 is written with a space",
     [](ModuleControlValues& v, ModuleSaveContext& c) {
         c.moduleLevel = 3;
         v.band = 1;
         v.country = 45;
         v.countryChannel = "36";
     },
     {{670, " 36"}, {673, "7"}, {674, "US"}}},
    {"level 3, 2.4 GHz: the channel list's channel, the country stays",
     [](ModuleControlValues& v, ModuleSaveContext& c) {
         c.moduleLevel = 3;
         v.country = 45;
         v.channelText = "6";
         v.countryChannel = "36";
     },
     {{670, " 06"}, {673, "2"}}},
    {"extended bands: 5GHz Only in ad hoc takes the channel list's channel",
     [](ModuleControlValues& v, ModuleSaveContext& c) {
         c.moduleLevel = 3;
         c.extendedBandChoice = true;
         v.mode = wifi_position::kModeAdHoc;
         v.band = 3;
         v.country = 23;
         v.countryChannel = "149";
     },
     {{81, "0"}, {191, "3"}, {192, "2"}, {670, " 11"}, {673, "8"}, {674, "KR"}}},
    {"extended bands: 2.4GHz Only",
     [](ModuleControlValues& v, ModuleSaveContext& c) {
         c.moduleLevel = 3;
         c.extendedBandChoice = true;
         v.band = 1;
     },
     {{670, " 11"}, {673, "3"}}},
};

TEST(ModuleSave, WritesTheControlsIntoTheBlockInTheirLayout) {
    for (const SaveRow& row : kSaves) {
        ModuleControlValues values = shownValues();
        ModuleSaveContext context;
        context.moduleLevel = 2;
        row.change(values, context);
        ModuleSettingsBlock expected = readBlock();
        apply(expected, kNetworkWrites);
        apply(expected, kLaterWrites);
        apply(expected, row.expected);

        const SavePreparation save = prepareSave(values, context, readBlock());

        EXPECT_EQ(save.refusal, std::nullopt) << row.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(save.block[i], expected[i]) << row.name << ": byte " << i;
        }
    }
}

struct RefusalRow {
    const char* name;
    std::function<void(ModuleControlValues&)> change;
    Refusal refusal;
    bool networkWritten;  // the fields before the key stay written
};

const RefusalRow kRefusals[] = {
    {"an SSID of 33 characters", [](ModuleControlValues& v) { v.ssid = std::string(33, 'S'); },
     Refusal::SsidTooLong, false},
    {"an SSID character CP1252 has no byte for",
     [](ModuleControlValues& v) { v.ssid = "\xce\xa9mega"; }, Refusal::NotStorable, false},
    {"a TCP port that is no number", [](ModuleControlValues& v) { v.tcpPort = -1; },
     Refusal::TcpPortOutOfRange, false},
    {"a TCP port over 65535", [](ModuleControlValues& v) { v.tcpPort = 65536; },
     Refusal::TcpPortOutOfRange, false},
    {"an empty HEX key",
     [](ModuleControlValues& v) { v.encryption = wifi_position::kEncryptionWep64; },
     Refusal::WepKeyLengthMismatch, true},
    {"a WPA key of 65 characters",
     [](ModuleControlValues& v) {
         v.encryption = wifi_position::kEncryptionWpa;
         v.wpaKey = std::string(65, 'k');
     },
     Refusal::WpaKeyTooLong, true},
};

// The first failing check stops Save; what it wrote before stays in the block.
TEST(ModuleSave, StopsAtTheFirstFailingCheck) {
    for (const RefusalRow& row : kRefusals) {
        ModuleControlValues values = shownValues();
        row.change(values);
        ModuleSettingsBlock expected = readBlock();
        if (row.networkWritten) {
            apply(expected, kNetworkWrites);
            apply(expected, {{84, std::to_string(values.encryption)}});
        }

        const SavePreparation save = prepareSave(values, {}, readBlock());

        EXPECT_EQ(save.refusal, row.refusal) << row.name;
        EXPECT_EQ(save.block, expected) << row.name;
    }
}

// Where the module's country is none of the table's, a 5 GHz band has no channel to go with it:
// a switch to it is refused (the module would keep the other band's channel), while a module
// already on 5 GHz keeps its own channel and country.
TEST(ModuleSave, ASwitchTo5GHzWithoutAChannelIsRefused) {
    ModuleControlValues values = shownValues();
    values.band = 1;  // "5GHz", with no country and so no country channel
    const ModuleSaveContext level3{3, false, CodePage::Cp1252, {}};

    const SavePreparation switched = prepareSave(values, level3, readBlock());
    EXPECT_EQ(switched.refusal, Refusal::NoCountryChannel);
    EXPECT_EQ(std::string(switched.block.begin() + 670, switched.block.begin() + 676), "  62KR");

    ModuleSettingsBlock onFiveGigahertz = readBlock();
    apply(onFiveGigahertz, {{670, " 60"}, {673, "7"}, {674, "XX"}});
    const SavePreparation kept = prepareSave(values, level3, onFiveGigahertz);
    EXPECT_EQ(kept.refusal, std::nullopt);
    EXPECT_EQ(std::string(kept.block.begin() + 670, kept.block.begin() + 676), " 607XX");
}

TEST(ModuleSave, TakesTextsInTheInterfaceLanguagesCodePage) {
    ModuleControlValues values = shownValues();
    values.ssid = "\xec\xb9\xb4\xed\x8e\x98";  // "카페", two CP949 characters of two bytes each
    const SavePreparation korean = prepareSave(values, {0, false, CodePage::Cp949}, readBlock());
    ASSERT_EQ(korean.refusal, std::nullopt);
    EXPECT_EQ(readText(korean.block, ModuleField::Ssid), "\xc4\xab\xc6\xe4");

    values.ssid = "Caf\xc3\xa9";  // "Café"
    const SavePreparation english = prepareSave(values, {0, false, CodePage::Cp1252}, readBlock());
    ASSERT_EQ(english.refusal, std::nullopt);
    EXPECT_EQ(readText(english.block, ModuleField::Ssid), "Caf\xe9");
}

// The key check Save and the export share.
TEST(ModuleSave, ChecksTheKeyInUseByItsEncryptionAndFormat) {
    const struct {
        int encryption;
        WepKeyFormat format;
        std::string typed;
        std::variant<std::string, Refusal> expected;
    } rows[] = {
        {wifi_position::kEncryptionWep64, WepKeyFormat::Hex, "0123456789", "0123456789"},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Hex, "012345678",
         Refusal::WepKeyLengthMismatch},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Hex, "0123456789A",
         Refusal::WepKeyLengthMismatch},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Hex, "", Refusal::WepKeyLengthMismatch},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Ascii, "abcde", "6162636465"},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Ascii, "abc", "616263"},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Ascii, "", ""},
        {wifi_position::kEncryptionWep64, WepKeyFormat::Ascii, "abcdef", Refusal::WepKeyTooLong},
        {wifi_position::kEncryptionWep128, WepKeyFormat::Hex, std::string(26, 'f'),
         std::string(26, 'f')},
        {wifi_position::kEncryptionWep128, WepKeyFormat::Hex, std::string(10, 'f'),
         Refusal::WepKeyLengthMismatch},
        {wifi_position::kEncryptionWep128, WepKeyFormat::Ascii, std::string(13, 'z'),
         "7A7A7A7A7A7A7A7A7A7A7A7A7A"},
        {wifi_position::kEncryptionWep128, WepKeyFormat::Ascii, std::string(14, 'z'),
         Refusal::WepKeyTooLong},
    };
    for (const auto& row : rows) {
        ModuleControlValues values;
        values.encryption = row.encryption;
        values.keyInUse = 3;
        values.keyFormats[3] = row.format;
        values.wepKeys[3] = row.typed;
        const auto checked = checkWepKey(values, CodePage::Cp1252);
        if (const auto* refusal = std::get_if<Refusal>(&row.expected)) {
            EXPECT_EQ(checked.ok() ? std::nullopt : std::optional(checked.error()), *refusal)
                << row.typed;
        } else {
            EXPECT_EQ(checked, std::get<std::string>(row.expected)) << row.typed;
        }
    }
}

// --- The INI export ------------------------------------------------------------------------

using Entries = std::vector<IniEntry>;

const Entries kShownEntries = {
    {"Version", "V2"},
    {"MacAddress", "00A0C1D2E3F4"},
    {"SSID", "Front desk"},
    {"DHCP", "0"},
    {"IP", "192.168.1.10"},
    {"SUBNET", "255.255.255.0"},
    {"GATEWAY", "192.168.1.1"},
    {"DNS", "8.8.8.8"},
    {"MODE", "1"},
    {"CHANNEL", "11"},
    {"ENCRYPTION", "0"},
    {"AUTHENTICATION", "1"},
    {"USEKEY", "1"},
};
// After the keys, when nothing stopped them; the TCP port is the block's.
const Entries kShownWpaEntries = {{"WPA", "2"}, {"WPAENC", "2"}, {"WPAKEY", ""}, {"TCPPORT", "80"}};

Entries joined(Entries first, const Entries& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The entries with some values replaced.
Entries changed(Entries entries, const Entries& values) {
    for (const IniEntry& value : values) {
        auto entry = std::ranges::find(entries, value.key, &IniEntry::key);
        EXPECT_NE(entry, entries.end()) << value.key;
        entry->value = value.value;
    }
    return entries;
}

TEST(ModuleProfileExport, WritesTheKeysInOrderAndStopsAtAFailingKey) {
    const struct {
        const char* name;
        std::function<void(ModuleControlValues&)> change;
        Entries entries;
        std::optional<Refusal> refusal;
    } rows[] = {
        {"no encryption", [](auto&) {}, joined(kShownEntries, kShownWpaEntries), std::nullopt},
        {"only the key in use of a WEP encryption, as hex digits",
         [](ModuleControlValues& v) {
             v.encryption = wifi_position::kEncryptionWep64;
             v.keyInUse = 1;
             v.wepKeys = {"1111111111", "Hi", "3333333333", ""};
             v.keyFormats[1] = WepKeyFormat::Ascii;
         },
         joined(joined(changed(kShownEntries, {{"ENCRYPTION", "1"}, {"USEKEY", "2"}}),
                       {{"KEY2", "4869"}}),
                kShownWpaEntries),
         std::nullopt},
        {"a failing key stops the export before it",
         [](ModuleControlValues& v) {
             v.encryption = wifi_position::kEncryptionWep128;
             v.wepKeys[0] = "0123456789";
         },
         changed(kShownEntries, {{"ENCRYPTION", "2"}}), Refusal::WepKeyLengthMismatch},
        {"a WPA key of 64 characters, which Save sends, is exported",
         [](ModuleControlValues& v) {
             v.encryption = wifi_position::kEncryptionWpa;
             v.wpaKey = std::string(64, 'b');
         },
         joined(
             changed(kShownEntries, {{"ENCRYPTION", "3"}}),
             {{"WPA", "2"}, {"WPAENC", "2"}, {"WPAKEY", std::string(64, 'b')}, {"TCPPORT", "80"}}),
         std::nullopt},
        {"a WPA key over Save's limit stops the export before the WPA keys",
         [](ModuleControlValues& v) {
             v.encryption = wifi_position::kEncryptionWpa;
             v.wpaKey = std::string(65, 'b');
         },
         changed(kShownEntries, {{"ENCRYPTION", "3"}}), Refusal::WpaKeyTooLong},
        {"a MAC text without six groups is left out",
         [](ModuleControlValues& v) { v.macText = "00a0c1d2e3f4"; },
         [] {
             Entries entries = joined(kShownEntries, kShownWpaEntries);
             entries.erase(entries.begin() + 1);
             return entries;
         }(),
         std::nullopt},
    };
    for (const auto& row : rows) {
        ModuleControlValues values = shownValues();
        row.change(values);
        const ModuleProfile profile = moduleProfile(values, CodePage::Cp1252, readBlock());
        EXPECT_EQ(profile.entries, row.entries) << row.name;
        EXPECT_EQ(profile.refusal, row.refusal) << row.name;
    }
}

// --- Values the module's format cannot hold ---------------------------------------------------

struct UnfitRow {
    const char* name;
    std::function<void(ModuleControlValues&)> change;
    std::optional<SaveRefusal> refusal;  // nothing: the value fits
};

void wpa(ModuleControlValues& values, std::string key) {
    values.encryption = wifi_position::kEncryptionWpa;
    values.wpaKey = std::move(key);
}

const SaveRefusal kSsidControl{Refusal::ControlCharacter, ModuleField::Ssid};

const UnfitRow kUnfitValues[] = {
    {"an SSID with a line break", [](ModuleControlValues& v) { v.ssid = "Front\ndesk"; },
     kSsidControl},
    {"an SSID with a NUL", [](ModuleControlValues& v) { v.ssid = std::string("Front\0desk", 10); },
     kSsidControl},
    {"an SSID with a tab", [](ModuleControlValues& v) { v.ssid = "Front\tdesk"; }, kSsidControl},
    {"an SSID with DEL", [](ModuleControlValues& v) { v.ssid = "Front desk\x7f"; }, kSsidControl},
    {"an SSID character CP1252 has no byte for",
     [](ModuleControlValues& v) { v.ssid = "\xce\xa9mega"; },
     SaveRefusal{Refusal::NotStorable, ModuleField::Ssid}},
    {"an EAP identity with a space",
     [](ModuleControlValues& v) { v.enterprise.identity = "correct horse battery"; },
     SaveRefusal{Refusal::TextHoldsSpace, ModuleField::EapIdentity}},
    {"an EAP identity of 65 characters",
     [](ModuleControlValues& v) { v.enterprise.identity = std::string(65, 'i'); },
     SaveRefusal{Refusal::TextTooLong, ModuleField::EapIdentity}},
    {"an EAP identity of 64 characters",
     [](ModuleControlValues& v) { v.enterprise.identity = std::string(64, 'i'); }, std::nullopt},
    {"an EAP password with a space",
     [](ModuleControlValues& v) { v.enterprise.password = "correct horse battery"; },
     SaveRefusal{Refusal::TextHoldsSpace, ModuleField::EapPassword}},
    {"an EAP password of 65 characters",
     [](ModuleControlValues& v) { v.enterprise.password = std::string(65, 'p'); },
     SaveRefusal{Refusal::TextTooLong, ModuleField::EapPassword}},
    {"a CA certificate file name with CR LF",
     [](ModuleControlValues& v) { v.enterprise.caCertificateFile = "ca.pem\r\nx"; },
     SaveRefusal{Refusal::ControlCharacter, ModuleField::CaCertificateFile}},
    {"a client certificate file name of 65 characters",
     [](ModuleControlValues& v) { v.enterprise.clientCertificateFile = std::string(65, 'c'); },
     SaveRefusal{Refusal::TextTooLong, ModuleField::ClientCertificateFile}},
    {"a private key file name with a space",
     [](ModuleControlValues& v) { v.enterprise.privateKeyFile = "my key.pem"; },
     SaveRefusal{Refusal::TextHoldsSpace, ModuleField::PrivateKeyFile}},
    {"a WPA-PSK key of 7 characters", [](ModuleControlValues& v) { wpa(v, "1234567"); },
     Refusal::WpaKeyOutOfRange},
    {"a WPA-PSK key of 8 characters", [](ModuleControlValues& v) { wpa(v, "12345678"); },
     std::nullopt},
    {"a WPA-PSK key of 63 characters with spaces",
     [](ModuleControlValues& v) { wpa(v, "correct horse " + std::string(49, 'b')); }, std::nullopt},
    // Write-only to some modules: they report none, and an unchanged save sends none.
    {"no WPA-PSK key", [](ModuleControlValues& v) { wpa(v, ""); }, std::nullopt},
    {"a WPA-PSK key of 64 characters, not all hex digits",
     [](ModuleControlValues& v) { wpa(v, std::string(63, 'a') + "g"); }, Refusal::WpaKeyOutOfRange},
    {"a WPA-PSK key of 64 hex digits, either case",
     [](ModuleControlValues& v) { wpa(v, std::string(32, 'a') + std::string(32, 'F')); },
     std::nullopt},
    {"a WPA-PSK key of 65 hex digits: the WPA message",
     [](auto& v) { wpa(v, std::string(65, 'A')); }, Refusal::WpaKeyTooLong},
    {"a WPA-PSK key with a line break", [](ModuleControlValues& v) { wpa(v, "correct\nhorse"); },
     Refusal::WpaKeyOutOfRange},
    {"a WPA-PSK key with a character outside ASCII",
     [](ModuleControlValues& v) { wpa(v, "Schl\xc3\xbcssel1"); }, Refusal::WpaKeyOutOfRange},
    {"no WPA key for 802.1x",
     [](ModuleControlValues& v) { v.encryption = wifi_position::kEncryption8021x; }, std::nullopt},
    {"a WPA key with a control character, encryption None",
     [](ModuleControlValues& v) { v.wpaKey = "pass\tphrase"; },
     SaveRefusal{Refusal::ControlCharacter, ModuleField::WpaKey}},
    {"a HEX WEP key with a line break",
     [](ModuleControlValues& v) {
         v.encryption = wifi_position::kEncryptionWep64;
         v.keyInUse = 1;
         v.wepKeys[1] = "01234\n6789";
     },
     SaveRefusal{Refusal::ControlCharacter, ModuleField::WepKey2}},
};

// Nothing is cut, dropped or sent with a control character: the value is refused naming its
// field. What the checks before it wrote stays in the working block, as for every refusal.
TEST(ModuleSave, RefusesWhatTheModuleCannotHoldAsGiven) {
    for (const UnfitRow& row : kUnfitValues) {
        ModuleControlValues values = shownValues();
        row.change(values);
        const SavePreparation save = prepareSave(values, {}, readBlock());
        EXPECT_EQ(save.refusal, row.refusal) << row.name;
        if (!save.refusal) {
            EXPECT_EQ(readText(save.block, ModuleField::WpaKey), values.wpaKey) << row.name;
            EXPECT_EQ(loadEnterpriseValues(save.block), values.enterprise) << row.name;
        }
    }
}

// With an enterprise method the WPA key is no pre-shared key: the window disables it.
TEST(ModuleSave, AnEnterpriseMethodTakesNoPreSharedKey) {
    ModuleSettingsBlock block = readBlock();
    apply(block, {{302, "1"}});
    ModuleControlValues values = shownValues();
    wpa(values, "short");
    EXPECT_EQ(prepareSave(values, {}, block).refusal, std::nullopt);
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/module_save.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "connection/subnet_mask.h"
#include "wifi_module/country_channels.h"

namespace korrin {
namespace {

using namespace wifi_position;

constexpr std::size_t kMacGroups = 6;
constexpr int kMaxTcpPort = 0xFFFF;
// The module's 1-based value of the WPA authentication and cipher in infrastructure mode: it
// chooses the WPA version and the cipher itself.
constexpr int kInfrastructureWpaAuthentication = 5;
constexpr int kInfrastructureWpaCipher = 2;

constexpr std::array<ModuleField, kWepKeyCount> kWepKeyFields{
    ModuleField::WepKey1, ModuleField::WepKey2, ModuleField::WepKey3, ModuleField::WepKey4};
constexpr std::array<ModuleField, 4> kAddressFields{ModuleField::IpAddress, ModuleField::SubnetMask,
                                                    ModuleField::Gateway, ModuleField::DnsServer};
constexpr std::array<std::string_view, 4> kAddressKeys{"IP", "SUBNET", "GATEWAY", "DNS"};
constexpr std::array<std::string_view, kWepKeyCount> kWepKeyKeys{"KEY1", "KEY2", "KEY3", "KEY4"};

bool isWep(int encryption) {
    return encryption == kEncryptionWep64 || encryption == kEncryptionWep128;
}

// The hex digits a key of the encryption stores; a key typed as characters takes half as many.
std::size_t wepKeyDigitCount(int encryption) {
    return encryption == kEncryptionWep64 ? 10 : 26;
}

std::string upperHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (const unsigned char byte : bytes) {
        digits += kDigits[byte >> 4];
        digits += kDigits[byte & 0x0F];
    }
    return digits;
}

// "00:a0:c1:d2:e3:f4" as "00A0C1D2E3F4"; nullopt unless it splits into six groups of 12 digits
// in all.
std::optional<std::string> macDigits(std::string_view text) {
    if (std::ranges::count(text, ':') != kMacGroups - 1) {
        return std::nullopt;
    }
    std::string digits;
    for (const char character : text) {
        if (character != ':') {
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        }
    }
    if (digits.size() != fieldLayout(ModuleField::MacAddress).length) {
        return std::nullopt;
    }
    return digits;
}

bool isFiveGigahertzDigit(char band) {
    return band == module_band::k5GHz || band == module_band::k5GHzOnly;
}

std::optional<int> channelNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

std::string dottedAddress(const Ipv4Octets& octets) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
    return text;
}

std::string twoDigits(int value) {
    char text[12];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The text in the module's code page when it fits the field.
std::optional<std::string> storableText(std::string_view utf8, CodePage codePage,
                                        ModuleField field) {
    std::optional<std::string> bytes = toCodePage(utf8, codePage);
    if (!bytes || bytes->size() > maxTextLength(field)) {
        return std::nullopt;
    }
    return bytes;
}

bool wpaKeyTooLong(const ModuleControlValues& values) {
    return characterCount(values.wpaKey) > maxTextLength(ModuleField::WpaKey);
}

bool isHexDigits(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool isPrintableAscii(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

// The window's hint: a pass phrase of 8 to 63 ASCII characters, or 64 hex digits.
constexpr std::size_t kShortestPassPhrase = 8;
constexpr std::size_t kLongestPassPhrase = 63;
bool isPreSharedKey(std::string_view key) {
    if (key.size() == maxTextLength(ModuleField::WpaKey)) {
        return isHexDigits(key);
    }
    return key.size() >= kShortestPassPhrase && key.size() <= kLongestPassPhrase &&
           isPrintableAscii(key);
}

// WPA without an enterprise method authenticates with the WPA key. The key is write-only to
// some modules, which then report none: no key given leaves the module its own.
bool checksPreSharedKey(const ModuleControlValues& values, const ModuleSettingsBlock& block) {
    return values.encryption == kEncryptionWpa && !values.wpaKey.empty() &&
           readNumber(block, ModuleField::EnterpriseMethod).value_or(0) == 0;
}

std::optional<SaveRefusal> controlCharacterIn(std::string_view text, ModuleField field) {
    if (holdsControlCharacter(text)) {
        return SaveRefusal{ModuleSaveRefusal::ControlCharacter, field};
    }
    return std::nullopt;
}

// Save's writes into the block, one step each; a step that refuses leaves the rest unwritten.
class SaveWriter {
public:
    SaveWriter(const ModuleControlValues& values, const ModuleSaveContext& context,
               ModuleSettingsBlock& block)
        : values_(values), context_(context), block_(block) {}

    std::optional<SaveRefusal> write() {
        // The port's edit takes any text: like a text over its edit's limit, a port that is no
        // number stops Save before anything is written.
        if (values_.tcpPort < 0 || values_.tcpPort > kMaxTcpPort) {
            return ModuleSaveRefusal::TcpPortOutOfRange;
        }
        if (characterCount(values_.ssid) > maxTextLength(ModuleField::Ssid)) {
            return ModuleSaveRefusal::SsidTooLong;
        }
        if (auto refusal = controlCharacterIn(values_.ssid, ModuleField::Ssid)) {
            return refusal;
        }
        const std::optional<std::string> ssid =
            storableText(values_.ssid, context_.codePage, ModuleField::Ssid);
        if (!ssid) {
            return SaveRefusal{ModuleSaveRefusal::NotStorable, ModuleField::Ssid};
        }
        if (!subnetMaskSavable(values_.addresses[1], context_.subnetMaskAsRead)) {
            return ModuleSaveRefusal::SubnetMaskWithGap;
        }
        writeNetwork(*ssid);
        if (auto refusal = writeEncryptionKey()) {
            return refusal;
        }
        writeWpaDigits();
        if (auto refusal = writeWpaKey()) {
            return refusal;
        }
        writeNumber(block_, ModuleField::TcpPort, values_.tcpPort);
        if (auto refusal = enterpriseValuesRefusal(values_.enterprise)) {
            return refusal;
        }
        storeEnterpriseValues(values_.enterprise, block_);
        if (context_.moduleLevel >= kBandFieldsModuleLevel) {
            return writeBand();
        }
        return std::nullopt;
    }

private:
    void writeNetwork(const std::string& ssid) {
        if (const std::optional<std::string> mac = macDigits(values_.macText)) {
            std::ranges::copy(*mac, fieldBytes(block_, ModuleField::MacAddress).begin());
        }
        writeText(block_, ModuleField::Ssid, ssid);
        writeNumber(block_, ModuleField::Dhcp, values_.dhcp ? 1 : 0);
        for (std::size_t i = 0; i < kAddressFields.size(); ++i) {
            writeHexBytes(block_, kAddressFields[i], values_.addresses[i]);
        }
        writeNumber(block_, ModuleField::NetworkMode, values_.mode);
        // A list that shows no channel leaves the stored one (a list with no entry sends none).
        if (values_.channel >= 0) {
            writeNumber(block_, ModuleField::Channel, values_.channel + 1);
        }
        writeNumber(block_, ModuleField::Encryption, values_.encryption);
        writeNumber(block_, ModuleField::Authentication, values_.authentication);
        writeNumber(block_, ModuleField::WepKeyInUse, values_.keyInUse + 1);
    }

    std::optional<SaveRefusal> writeEncryptionKey() {
        if (isWep(values_.encryption)) {
            const auto digits = checkWepKey(values_, context_.codePage);
            if (!digits) {
                return digits.error();
            }
            writeText(block_, kWepKeyFields[static_cast<std::size_t>(values_.keyInUse)], *digits);
        } else if (values_.encryption == kEncryptionWpa && wpaKeyTooLong(values_)) {
            return ModuleSaveRefusal::WpaKeyTooLong;
        } else if (checksPreSharedKey(values_, block_) && !isPreSharedKey(values_.wpaKey)) {
            return ModuleSaveRefusal::WpaKeyOutOfRange;
        }
        return std::nullopt;
    }

    void writeWpaDigits() {
        if (values_.mode == kModeInfrastructure) {
            writeNumber(block_, ModuleField::WpaAuthentication, kInfrastructureWpaAuthentication);
            writeNumber(block_, ModuleField::WpaCipher, kInfrastructureWpaCipher);
            return;
        }
        // As with the channel, a list that shows no entry leaves the stored digit.
        if (values_.wpaAuthentication >= 0) {
            writeNumber(block_, ModuleField::WpaAuthentication, values_.wpaAuthentication + 1);
        }
        writeNumber(block_, ModuleField::WpaCipher, values_.wpaCipher);
    }

    // The key goes into the block whatever the encryption.
    std::optional<SaveRefusal> writeWpaKey() {
        if (auto refusal = controlCharacterIn(values_.wpaKey, ModuleField::WpaKey)) {
            return refusal;
        }
        const std::optional<std::string> wpaKey =
            storableText(values_.wpaKey, context_.codePage, ModuleField::WpaKey);
        if (!wpaKey) {
            if (wpaKeyTooLong(values_)) {
                return ModuleSaveRefusal::WpaKeyTooLong;
            }
            return SaveRefusal{ModuleSaveRefusal::NotStorable, ModuleField::WpaKey};
        }
        writeText(block_, ModuleField::WpaKey, *wpaKey);
        return std::nullopt;
    }

    // A 5 GHz band takes the country's channel, except in ad hoc mode. A list that shows no
    // channel leaves the stored one, but a switch to 5 GHz without one would leave the module the
    // other band's channel: it is refused.
    std::optional<SaveRefusal> writeBand() {
        const std::optional<char> band =
            bandDigitOfPosition(values_.band, context_.extendedBandChoice);
        if (!band) {
            return std::nullopt;
        }
        std::uint8_t& storedBand = fieldBytes(block_, ModuleField::Band)[0];
        const bool fiveGigahertz = isFiveGigahertzDigit(*band);
        const bool channelFromCountry = fiveGigahertz && values_.mode != kModeAdHoc;
        const std::optional<int> number =
            channelNumber(channelFromCountry ? values_.countryChannel : values_.channelText);
        if (fiveGigahertz && !number && !isFiveGigahertzDigit(static_cast<char>(storedBand))) {
            return ModuleSaveRefusal::NoCountryChannel;
        }
        storedBand = static_cast<std::uint8_t>(*band);
        if (fiveGigahertz && values_.country && *values_.country < kCountryCount) {
            writeText(block_, ModuleField::CountryCode, countryCode(*values_.country));
        }
        if (number) {
            writeNumber(block_, ModuleField::SelectedChannel, *number);
        }
        return std::nullopt;
    }

    const ModuleControlValues& values_;
    const ModuleSaveContext& context_;
    ModuleSettingsBlock& block_;
};

// The export's entries, in order; the first failing check ends them.
class ProfileWriter {
public:
    ProfileWriter(const ModuleControlValues& values, CodePage codePage,
                  const ModuleSettingsBlock& block)
        : values_(values), codePage_(codePage), block_(block) {}

    ModuleProfile write() {
        add("Version", readText(block_, ModuleField::Version));
        if (const std::optional<std::string> mac = macDigits(values_.macText)) {
            add("MacAddress", *mac);
        }
        if (auto refusal = controlCharacterIn(values_.ssid, ModuleField::Ssid)) {
            return stop(*refusal);
        }
        add("SSID", values_.ssid);
        add("DHCP", values_.dhcp ? "1" : "0");
        for (std::size_t i = 0; i < kAddressKeys.size(); ++i) {
            add(kAddressKeys[i], dottedAddress(values_.addresses[i]));
        }
        add("MODE", std::to_string(values_.mode));
        add("CHANNEL", twoDigits(values_.channel + 1));
        add("ENCRYPTION", std::to_string(values_.encryption));
        add("AUTHENTICATION", std::to_string(values_.authentication));
        add("USEKEY", std::to_string(values_.keyInUse + 1));
        if (isWep(values_.encryption)) {
            const auto digits = checkWepKey(values_, codePage_);
            if (!digits) {
                return stop(digits.error());
            }
            add(kWepKeyKeys[static_cast<std::size_t>(values_.keyInUse)], *digits);
        }
        // The export takes Save's limit of the WPA key, so a pass phrase Save sends is exported.
        if (values_.encryption == kEncryptionWpa && wpaKeyTooLong(values_)) {
            return stop(ModuleSaveRefusal::WpaKeyTooLong);
        }
        if (auto refusal = controlCharacterIn(values_.wpaKey, ModuleField::WpaKey)) {
            return stop(*refusal);
        }
        add("WPA", std::to_string(values_.wpaAuthentication));
        add("WPAENC", std::to_string(values_.wpaCipher));
        add("WPAKEY", values_.wpaKey);
        add("TCPPORT", std::to_string(readNumber(block_, ModuleField::TcpPort).value_or(0)));
        return std::move(profile_);
    }

private:
    void add(std::string_view key, std::string value) {
        profile_.entries.push_back({std::string(key), std::move(value)});
    }
    ModuleProfile stop(SaveRefusal refusal) {
        profile_.refusal = refusal;
        return std::move(profile_);
    }

    const ModuleControlValues& values_;
    CodePage codePage_;
    const ModuleSettingsBlock& block_;
    ModuleProfile profile_;
};

}  // namespace

ParseResult<std::string, SaveRefusal> checkWepKey(const ModuleControlValues& values,
                                                  CodePage codePage) {
    const std::size_t digits = wepKeyDigitCount(values.encryption);
    const std::size_t key = static_cast<std::size_t>(std::clamp(values.keyInUse, 0, 3));
    const ModuleField field = kWepKeyFields[key];
    const std::string& typed = values.wepKeys[key];
    const bool hex = values.keyFormats[key] == WepKeyFormat::Hex;
    if (hex && characterCount(typed) != digits) {
        return SaveRefusal{ModuleSaveRefusal::WepKeyLengthMismatch};
    }
    const std::optional<std::string> bytes = toCodePage(typed, codePage);
    if (!bytes || (hex && bytes->size() != digits)) {
        return SaveRefusal{ModuleSaveRefusal::NotStorable, field};
    }
    if (!hex) {
        // Characters go as their hex digits, control characters too.
        if (bytes->size() > digits / 2) {
            return SaveRefusal{ModuleSaveRefusal::WepKeyTooLong};
        }
        return upperHex(*bytes);
    }
    if (auto refusal = controlCharacterIn(*bytes, field)) {
        return *refusal;
    }
    return *bytes;
}

std::optional<SaveRefusal> enterpriseTextRefusal(ModuleField field, std::string_view bytes) {
    if (auto refusal = controlCharacterIn(bytes, field)) {
        return refusal;
    }
    if (bytes.find(' ') != std::string_view::npos) {
        return SaveRefusal{ModuleSaveRefusal::TextHoldsSpace, field};
    }
    if (bytes.size() > kEnterpriseTextLimit) {
        return SaveRefusal{ModuleSaveRefusal::TextTooLong, field};
    }
    return std::nullopt;
}

std::optional<SaveRefusal> enterpriseValuesRefusal(const EnterpriseValues& values) {
    for (const EnterpriseTextField& text : kEnterpriseTextFields) {
        if (auto refusal = enterpriseTextRefusal(text.field, values.*text.member)) {
            return refusal;
        }
    }
    return std::nullopt;
}

ParseResult<std::string, SaveRefusal> storableEnterpriseText(ModuleField field,
                                                             std::string_view utf8,
                                                             CodePage codePage) {
    std::optional<std::string> bytes = toCodePage(utf8, codePage);
    if (!bytes) {
        return SaveRefusal{ModuleSaveRefusal::NotStorable, field};
    }
    if (auto refusal = enterpriseTextRefusal(field, *bytes)) {
        return *refusal;
    }
    return std::move(*bytes);
}

SavePreparation prepareSave(const ModuleControlValues& values, const ModuleSaveContext& context,
                            const ModuleSettingsBlock& workingBlock) {
    SavePreparation preparation{workingBlock, std::nullopt};
    preparation.refusal = SaveWriter(values, context, preparation.block).write();
    return preparation;
}

bool storesFiveGigahertzChannel(const ModuleSettingsBlock& block) {
    return readNumber(block, ModuleField::SelectedChannel).value_or(0) >=
           kLowestFiveGigahertzChannel;
}

ModuleProfile moduleProfile(const ModuleControlValues& values, CodePage codePage,
                            const ModuleSettingsBlock& workingBlock) {
    return ProfileWriter(values, codePage, workingBlock).write();
}

ModuleProfileExport exportModuleProfile(const std::filesystem::path& file,
                                        const ModuleControlValues& values, CodePage codePage,
                                        const ModuleSettingsBlock& workingBlock) {
    const ModuleProfile profile = moduleProfile(values, codePage, workingBlock);
    const IniFileOutcome outcome = updateIniFile(file, kModuleProfileSection, profile.entries);
    if (outcome == IniFileOutcome::NoFile) {
        return {outcome, std::nullopt};
    }
    return {outcome, profile.refusal};
}

}  // namespace korrin

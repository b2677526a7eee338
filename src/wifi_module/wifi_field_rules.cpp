// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/wifi_field_rules.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "wifi_module/country_channels.h"

namespace korrin {
namespace {

using namespace wifi_position;

constexpr std::array<ModuleField, kWepKeyCount> kWepKeyFields{
    ModuleField::WepKey1, ModuleField::WepKey2, ModuleField::WepKey3, ModuleField::WepKey4};
constexpr std::array<WiFiControl, 4> kAddressControls{
    WiFiControl::IpAddress, WiFiControl::SubnetMask, WiFiControl::Gateway, WiFiControl::DnsServer};
// The band digit of each entry of the two band lists.
constexpr char kBandDigitList[] = {module_band::k24GHz, module_band::k5GHz};
constexpr char kExtendedBandDigitList[] = {module_band::k24GHz, module_band::k24GHzOnly,
                                           module_band::k5GHz, module_band::k5GHzOnly};
constexpr std::string_view kBandDigits(kBandDigitList, std::size(kBandDigitList));
constexpr std::string_view kExtendedBandDigits(kExtendedBandDigitList,
                                               std::size(kExtendedBandDigitList));
constexpr std::string_view kTaiwanCode = "TW";
constexpr std::string_view kTaiwanSoftApChannel = "149";
constexpr std::size_t kWpaKeyHexLength = 64;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

WiFiControl wepKeyControl(std::size_t key) {
    return static_cast<WiFiControl>(static_cast<std::size_t>(WiFiControl::WepKey1) + key);
}

WiFiControl keyFormatControl(std::size_t key) {
    return static_cast<WiFiControl>(static_cast<std::size_t>(WiFiControl::KeyFormat1) + key);
}

// A digit field's value; 0 when the module stored no digit there.
int digitAt(const ModuleSettingsBlock& block, ModuleField field) {
    return readNumber(block, field).value_or(0);
}

bool isWep(int encryption) {
    return encryption == kEncryptionWep64 || encryption == kEncryptionWep128;
}

bool isHexDigit(char character) {
    return kHexDigits.find(static_cast<char>(
               std::toupper(static_cast<unsigned char>(character)))) != std::string_view::npos;
}

bool enterpriseMethodSet(const WiFiModuleProgramState& state) {
    return digitAt(state.workingBlock, ModuleField::EnterpriseMethod) != 0;
}

// Hex digits a WEP key stores: 10 for WEP64, 26 for WEP128, none otherwise.
std::size_t wepKeyDigits(int encryption) {
    switch (encryption) {
        case kEncryptionWep64:
            return 10;
        case kEncryptionWep128:
            return 26;
        default:
            return 0;
    }
}

// A key typed as characters takes half as many as its hex digits; without WEP the field's 26.
int wepKeyLimit(int encryption, WepKeyFormat format) {
    const std::size_t digits = wepKeyDigits(encryption);
    if (digits == 0) {
        return static_cast<int>(fieldLayout(ModuleField::WepKey1).length);
    }
    return static_cast<int>(format == WepKeyFormat::Hex ? digits : digits / 2);
}

std::string toHexDigits(std::string_view text) {
    std::string digits;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        digits += kHexDigits[byte >> 4];
        digits += kHexDigits[byte & 0x0F];
    }
    return digits;
}

int hexValue(char digit) {
    return static_cast<int>(
        kHexDigits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(digit)))));
}

// The characters the digits encode, up to the first pair that is not two hex digits.
std::string fromHexDigits(std::string_view digits) {
    std::string text;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        if (!isHexDigit(digits[i]) || !isHexDigit(digits[i + 1])) {
            break;
        }
        text += static_cast<char>(hexValue(digits[i]) * 16 + hexValue(digits[i + 1]));
    }
    return text;
}

// Records each field written, so the caller learns what the change stored.
class BlockWriter {
public:
    BlockWriter(ModuleSettingsBlock& block, std::vector<ModuleField>& written)
        : m_block(block), m_written(written) {}
    void number(ModuleField field, int value) {
        if (writeNumber(m_block, field, value)) {
            m_written.push_back(field);
        }
    }
    void text(ModuleField field, std::string_view text) {
        if (writeText(m_block, field, text)) {
            m_written.push_back(field);
        }
    }

private:
    ModuleSettingsBlock& m_block;
    std::vector<ModuleField>& m_written;
};

void enableAll(WiFiFields& fields, std::initializer_list<WiFiControl> controls, bool on) {
    for (const WiFiControl control : controls) {
        fields.enable(control, on);
    }
}

void enableAddresses(WiFiFields& fields, bool on) {
    for (const WiFiControl control : kAddressControls) {
        fields.enable(control, on);
    }
}

void enableKeyControls(WiFiFields& fields, bool on) {
    fields.enable(WiFiControl::KeyInUse, on);
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        fields.enable(wepKeyControl(key), on);
        fields.enable(keyFormatControl(key), on);
    }
}

int cipherOf(int wpaAuthentication) {
    return wpaAuthentication == kWpaPsk ? kCipherTkip : kCipherAes;
}

// The end of the encryption rules: what the mode allows of WPA and of the key in use.
void applyModeToWpaControls(WiFiFields& fields, int encryption) {
    const bool wep = isWep(encryption);
    switch (fields.mode) {
        case kModeAdHoc:
            fields.wpaAuthentication = 0;
            fields.wpaCipher = 0;
            enableAll(fields,
                      {WiFiControl::WpaAuthentication, WiFiControl::WpaCipher, WiFiControl::WpaKey},
                      false);
            // Ad hoc uses key 1 only: its edit is the one left open.
            if (wep) {
                fields.keyInUse = 0;
                enableKeyControls(fields, false);
                fields.enable(wepKeyControl(0), true);
                fields.enable(keyFormatControl(0), true);
            }
            break;
        case kModeInfrastructure:
            fields.wpaAuthenticationList = WpaAuthenticationList::Personal;
            fields.wpaAuthentication = kWpaAuto;
            fields.wpaCipher = kCipherAuto;
            enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaCipher}, false);
            fields.enable(WiFiControl::WpaKey, encryption >= kEncryptionWpa);
            if (wep) {
                fields.enable(WiFiControl::KeyInUse, true);
            }
            break;
        case kModeSoftAp:
            fields.wpaAuthenticationList = WpaAuthenticationList::SoftAp;
            fields.wpaAuthentication = std::clamp(fields.wpaAuthentication, kWpaPsk, kWpa2Psk);
            fields.wpaCipher = cipherOf(fields.wpaAuthentication);
            enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaKey}, true);
            fields.enable(WiFiControl::WpaCipher, false);
            break;
        default:
            break;
    }
}

// Taiwan's SoftAP on 5 GHz starts at 149, the first channel it allows there.
void fillCountryChannels(WiFiFields& fields, const WiFiModuleProgramState& state,
                         bool selectStoredChannel) {
    fields.countryChannels.clear();
    fields.countryChannel = -1;
    if (fields.country < 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(fields.country);
    fields.countryChannels = countryChannelTexts(row);
    const bool taiwanSoftAp = countryCode(row) == kTaiwanCode &&
                              isFiveGigahertzBand(fields.band, state.extendedBandChoice) &&
                              fields.mode == kModeSoftAp && !state.extendedBandChoice;
    // A read shows the channel the module holds, which may be one chosen after Taiwan's 149.
    std::vector<std::string> wanted;
    if (selectStoredChannel) {
        wanted.push_back(std::to_string(
            readNumber(state.workingBlock, ModuleField::SelectedChannel).value_or(0)));
    }
    if (taiwanSoftAp) {
        wanted.emplace_back(kTaiwanSoftApChannel);
    }
    fields.countryChannel = 0;
    for (const std::string& channel : wanted) {
        const auto found =
            std::find(fields.countryChannels.begin(), fields.countryChannels.end(), channel);
        if (found != fields.countryChannels.end()) {
            fields.countryChannel = static_cast<int>(found - fields.countryChannels.begin());
            break;
        }
    }
}

// Mode rule 5: the band rules without their message.
void applyModeToBandFields(WiFiFields& fields, const WiFiModuleProgramState& state) {
    const bool fiveGigahertz = isFiveGigahertzBand(fields.band, state.extendedBandChoice);
    if (state.moduleLevel >= kBandFieldsModuleLevel && fiveGigahertz && fields.mode != kModeAdHoc) {
        showCountryFields(fields, state, false);
    } else {
        hideCountryFields(fields);
    }
}

void chooseMode(WiFiFields& fields, WiFiModuleProgramState& state, WiFiFieldOutcome& outcome,
                BlockWriter& writer) {
    // The module cannot join an ad hoc network.
    if (fields.mode == kModeAdHoc) {
        outcome.message = WiFiFieldMessage::AdHocRefused;
        fields.mode = kModeInfrastructure;
    }
    writer.number(ModuleField::NetworkMode, fields.mode);
    if (fields.mode == kModeInfrastructure) {
        fields.wpaAuthenticationList = WpaAuthenticationList::Personal;
        fields.wpaAuthentication = kWpaAuto;
        fields.wpaCipher = kCipherAuto;
        enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaCipher}, false);
        fields.enable(WiFiControl::WpaKey,
                      fields.encryption == kEncryptionWpa || fields.encryption == kEncryption8021x);
        if (isWep(fields.encryption)) {
            fields.enable(WiFiControl::KeyInUse, true);
        }
        applyDhcpRule(fields);
        fields.enable(WiFiControl::Dhcp, true);
    } else if (fields.mode == kModeSoftAp) {
        // An access point offers WPA only and hands out its own addresses.
        fields.wpaAuthenticationList = WpaAuthenticationList::SoftAp;
        fields.wpaAuthentication = kWpa2Psk;
        fields.encryption = kEncryptionWpa;
        fields.wpaCipher = kCipherAes;
        enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaKey}, true);
        fields.enable(WiFiControl::WpaCipher, false);
        enableKeyControls(fields, false);
        fields.dhcp = true;
        fields.enable(WiFiControl::Dhcp, false);
        enableAddresses(fields, false);
    }
    applyModeToBandFields(fields, state);
}

void chooseEncryption(WiFiFields& fields, WiFiModuleProgramState& state, BlockWriter& writer) {
    const int encryption = fields.encryption;
    const bool refused = (fields.mode == kModeAdHoc && encryption > kEncryptionWep128) ||
                         (fields.mode == kModeSoftAp && isWep(encryption));
    if (refused) {
        fields.encryption = digitAt(state.workingBlock, ModuleField::Encryption);
        return;
    }
    writer.number(ModuleField::Encryption, encryption);
    applyEncryptionRules(fields, state);
    if (encryption != kEncryptionWpa) {
        writer.number(ModuleField::WpaAuthentication, 0);
        writer.number(ModuleField::WpaCipher, 0);
    }
}

void chooseKeyInUse(WiFiFields& fields, const WiFiModuleProgramState& state, BlockWriter& writer) {
    writer.number(ModuleField::WepKeyInUse, fields.keyInUse + 1);
    applyKeyFieldRule(fields, fields.encryption, state.keyFormats);
    setKeyLengthLimits(fields, fields.encryption, state.keyFormats);
}

// A HEX key loses a last character that is no hex digit (one in the middle stays); an ASCII key
// is stored as the hex digits of its characters.
void editWepKey(WiFiFields& fields, const WiFiModuleProgramState& state, std::size_t key,
                BlockWriter& writer) {
    std::string& text = fields.wepKeys[key];
    std::string digits;
    if (state.keyFormats[key] == WepKeyFormat::Hex) {
        if (!text.empty() && !isHexDigit(text.back())) {
            text.pop_back();
        }
        digits = text;
    } else {
        digits = toHexDigits(text);
    }
    digits.resize(std::min(digits.size(), fieldLayout(kWepKeyFields[key]).length));
    writer.text(kWepKeyFields[key], digits);
}

void chooseKeyFormat(WiFiFields& fields, WiFiModuleProgramState& state, std::size_t key) {
    const int stored = digitAt(state.workingBlock, ModuleField::Encryption);
    if (isWep(stored)) {
        fields.encryption = stored;
    }
    state.keyFormats[key] = fields.keyFormats[key];
    setKeyLengthLimits(fields, fields.encryption, state.keyFormats);
    fields.wepKeys[key] = storedWepKeyText(state, key, fields.encryption);
}

void chooseWpaAuthentication(WiFiFields& fields, BlockWriter& writer) {
    if (fields.wpaAuthentication == kWpaPsk || fields.wpaAuthentication == kWpa2Psk) {
        fields.wpaCipher = cipherOf(fields.wpaAuthentication);
        writer.number(ModuleField::WpaCipher, fields.wpaCipher);
    }
    fields.enable(WiFiControl::WpaCipher, false);
}

// 64 characters must all be hex digits; a pass phrase has at most 63.
void editWpaKey(WiFiFields& fields) {
    std::string& key = fields.wpaKey;
    if (key.size() >= kWpaKeyHexLength && !std::all_of(key.begin(), key.end(), isHexDigit)) {
        key.resize(kWpaKeyHexLength - 1);
    }
}

void chooseBand(WiFiFields& fields, const WiFiModuleProgramState& state,
                WiFiFieldOutcome& outcome) {
    if (!isFiveGigahertzBand(fields.band, state.extendedBandChoice)) {
        hideCountryFields(fields);
    } else if (fields.mode == kModeAdHoc) {
        hideCountryFields(fields);
        fields.mode = kModeInfrastructure;
    } else {
        showCountryFields(fields, state, false);
        outcome.message = WiFiFieldMessage::FiveGigahertzEncryptions;
    }
}

void applyChange(WiFiFields& fields, WiFiModuleProgramState& state, WiFiChange change,
                 WiFiFieldOutcome& outcome) {
    BlockWriter writer(state.workingBlock, outcome.written);
    switch (change.kind) {
        case WiFiChangeKind::Mode:
            chooseMode(fields, state, outcome, writer);
            break;
        case WiFiChangeKind::Channel:
            writer.number(ModuleField::Channel, fields.channel + 1);
            break;
        case WiFiChangeKind::Encryption:
            chooseEncryption(fields, state, writer);
            break;
        case WiFiChangeKind::Authentication:
            writer.number(ModuleField::Authentication, fields.authentication);
            break;
        case WiFiChangeKind::KeyInUse:
            chooseKeyInUse(fields, state, writer);
            break;
        case WiFiChangeKind::WepKey:
            editWepKey(fields, state, change.key, writer);
            break;
        case WiFiChangeKind::KeyFormat:
            chooseKeyFormat(fields, state, change.key);
            break;
        case WiFiChangeKind::WpaAuthentication:
            chooseWpaAuthentication(fields, writer);
            break;
        case WiFiChangeKind::WpaKey:
            editWpaKey(fields);
            break;
        case WiFiChangeKind::Dhcp:
            applyDhcpRule(fields);
            break;
        case WiFiChangeKind::Band:
            chooseBand(fields, state, outcome);
            break;
        case WiFiChangeKind::Country:
            fillCountryChannels(fields, state, false);
            break;
    }
}

}  // namespace

WiFiFieldOutcome applyFieldChange(WiFiModuleProgramState& state, const WiFiFields& changed,
                                  WiFiChange change) {
    WiFiFieldOutcome outcome{changed, WiFiFieldMessage::None, {}};
    if (state.moduleAnswered) {
        applyChange(outcome.fields, state, change, outcome);
    }
    return outcome;
}

void applyKeyFieldRule(WiFiFields& fields, int encryption,
                       const std::array<WepKeyFormat, kWepKeyCount>& formats) {
    const bool wep = isWep(encryption);
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        const bool usable = wep && static_cast<int>(key) == fields.keyInUse;
        fields.enable(wepKeyControl(key), usable);
        fields.enable(keyFormatControl(key), usable);
    }
    fields.enable(WiFiControl::KeyInUse, wep);
    enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaKey},
              encryption == kEncryptionWpa);
    if (wep) {
        setKeyLengthLimits(fields, encryption, formats);
    }
}

void applyEncryptionRules(WiFiFields& fields, const WiFiModuleProgramState& state) {
    const int encryption = fields.encryption;
    applyKeyFieldRule(fields, encryption, state.keyFormats);
    if (isWep(encryption)) {
        for (std::size_t key = 0; key < kWepKeyCount; ++key) {
            fields.wepKeys[key] = storedWepKeyText(state, key, encryption);
        }
    } else {
        setKeyLengthLimits(fields, encryption, state.keyFormats);
    }
    if (encryption == kEncryptionWpa) {
        fields.wpaCipher = cipherOf(fields.wpaAuthentication);
    } else {
        fields.wpaAuthentication = 0;
        fields.wpaCipher = 0;
    }
    fields.enable(WiFiControl::WpaCipher, false);
    const bool enterprise = enterpriseMethodSet(state);
    fields.enable(WiFiControl::Enterprise,
                  encryption == kEncryption8021x || (encryption == kEncryptionWpa && enterprise));
    enableAll(fields, {WiFiControl::WpaAuthentication, WiFiControl::WpaKey},
              encryption == kEncryptionWpa && !enterprise);
    applyModeToWpaControls(fields, encryption);
}

void applyModeAddressRule(WiFiFields& fields) {
    switch (fields.mode) {
        case kModeAdHoc:
            fields.enable(WiFiControl::Dhcp, false);
            fields.dhcp = false;
            fields.enable(WiFiControl::DnsServer, false);
            break;
        case kModeInfrastructure:
            applyDhcpRule(fields);
            break;
        case kModeSoftAp:
            enableAddresses(fields, false);
            fields.enable(WiFiControl::Dhcp, false);
            fields.dhcp = true;
            break;
        default:
            break;
    }
}

void applyDhcpRule(WiFiFields& fields) {
    enableAddresses(fields, !fields.dhcp);
}

void showCountryFields(WiFiFields& fields, const WiFiModuleProgramState& state,
                       bool selectStoredChannel) {
    fields.countryFieldsShown = true;
    enableAll(fields,
              {WiFiControl::Country, WiFiControl::CountryChannel, WiFiControl::Band,
               WiFiControl::Channel, WiFiControl::Encryption},
              true);
    const std::span<const std::uint8_t> code =
        fieldBytes(state.workingBlock, ModuleField::CountryCode);
    const std::optional<std::size_t> row = findCountryByCode(
        std::string_view(reinterpret_cast<const char*>(code.data()), code.size()));
    fields.country = row ? static_cast<int>(*row) : -1;
    fillCountryChannels(fields, state, selectStoredChannel);
    if (isFiveGigahertzBand(fields.band, state.extendedBandChoice)) {
        fields.enable(WiFiControl::Channel, false);
        if (fields.mode == kModeAdHoc) {
            fields.band = 0;
            fields.enable(WiFiControl::Band, false);
            fields.encryption = kEncryptionNone;
        } else if (fields.mode == kModeSoftAp && !selectStoredChannel) {
            // A read shows the encryption the module holds ("None" is one 5 GHz takes).
            fields.encryption = kEncryptionWpa;
        }
    } else if (fields.mode == kModeInfrastructure) {
        fields.enable(WiFiControl::CountryChannel, false);
    }
}

void hideCountryFields(WiFiFields& fields, bool keepChannel) {
    fields.countryFieldsShown = false;
    enableAll(fields,
              {WiFiControl::Country, WiFiControl::CountryChannel, WiFiControl::Band,
               WiFiControl::Channel, WiFiControl::Encryption},
              true);
    if (!keepChannel) {
        fields.channel = 0;
    }
}

void showCountryFieldsOfStoredBand(WiFiFields& fields, const WiFiModuleProgramState& state) {
    if (state.moduleLevel >= kBandFieldsModuleLevel &&
        isFiveGigahertzBand(fields.band, state.extendedBandChoice)) {
        showCountryFields(fields, state, true);
    } else {
        hideCountryFields(fields, true);
    }
}

std::optional<char> bandDigitOfPosition(int position, bool extendedBandChoice) {
    const std::string_view bands = extendedBandChoice ? kExtendedBandDigits : kBandDigits;
    if (position < 0 || position >= static_cast<int>(bands.size())) {
        return std::nullopt;
    }
    return bands[static_cast<std::size_t>(position)];
}

bool isFiveGigahertzBand(int band, bool extendedBandChoice) {
    const std::optional<char> digit = bandDigitOfPosition(band, extendedBandChoice);
    return digit == module_band::k5GHz || digit == module_band::k5GHzOnly;
}

int bandPosition(char band, bool extendedBandChoice) {
    const std::string_view bands = extendedBandChoice ? kExtendedBandDigits : kBandDigits;
    const std::size_t position = bands.find(band);
    return position == std::string_view::npos ? 0 : static_cast<int>(position);
}

std::string storedWepKeyText(const WiFiModuleProgramState& state, std::size_t key, int encryption) {
    const std::string stored =
        readText(state.workingBlock, kWepKeyFields[key]).substr(0, wepKeyDigits(encryption));
    return state.keyFormats[key] == WepKeyFormat::Hex ? stored : fromHexDigits(stored);
}

void setKeyLengthLimits(WiFiFields& fields, int encryption,
                        const std::array<WepKeyFormat, kWepKeyCount>& formats) {
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        fields.wepKeyLimits[key] = wepKeyLimit(encryption, formats[key]);
    }
}

}  // namespace korrin

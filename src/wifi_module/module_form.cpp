// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/module_form.h"

#include <algorithm>
#include <cctype>

#include "connection/subnet_mask.h"

namespace korrin {
namespace {

using namespace wifi_position;

constexpr std::array<ModuleField, kWepKeyCount> kWepKeyFields{
    ModuleField::WepKey1, ModuleField::WepKey2, ModuleField::WepKey3, ModuleField::WepKey4};
constexpr std::array<ModuleField, 4> kAddressFields{ModuleField::IpAddress, ModuleField::SubnetMask,
                                                    ModuleField::Gateway, ModuleField::DnsServer};
constexpr std::size_t kSoftApWpaEntryCount = 2;

constexpr const char* kWindowContext = "korrin::CWiFiSettings";

// A digit field's value; 0 when the module stored no digit there.
int digitAt(const ModuleSettingsBlock& block, ModuleField field) {
    return readNumber(block, field).value_or(0);
}

// A list shows no entry for a position it does not have.
int positionIn(std::size_t count, int position) {
    return position >= 0 && position < static_cast<int>(count) ? position : -1;
}

// The security part of the read: the stored digits as the lists show them.
void showSecurity(WiFiFields& fields, const ModuleSettingsBlock& block) {
    fields.mode = positionIn(wifi_list::kModes.size(), digitAt(block, ModuleField::NetworkMode));
    fields.channel =
        positionIn(wifi_list::kChannelCount,
                   std::max(0, readNumber(block, ModuleField::Channel).value_or(0) - 1));
    fields.authentication =
        positionIn(wifi_list::kAuthentications.size(), digitAt(block, ModuleField::Authentication));
    const int keyInUse = digitAt(block, ModuleField::WepKeyInUse);
    fields.keyInUse = keyInUse >= 1 && keyInUse <= 4 ? keyInUse - 1 : 0;
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        fields.wepKeys[key] = readText(block, kWepKeyFields[key]);
    }
    const bool enterprise = digitAt(block, ModuleField::EnterpriseMethod) != 0;
    fields.wpaAuthenticationList =
        enterprise ? WpaAuthenticationList::Enterprise : WpaAuthenticationList::Personal;
    const int wpa = digitAt(block, ModuleField::WpaAuthentication);
    fields.wpaAuthentication = positionIn(
        wpaAuthenticationChoices(fields.wpaAuthenticationList).size(), wpa == 0 ? 0 : wpa - 1);
    fields.wpaCipher =
        positionIn(wifi_list::kCiphers.size(), digitAt(block, ModuleField::WpaCipher));
    // Save writes a WPA authentication digit whatever the encryption (in infrastructure mode its
    // own "5"), so the digit says nothing about the encryption: the encryption digit does.
    fields.encryption =
        positionIn(wifi_list::kEncryptions.size(), digitAt(block, ModuleField::Encryption));
}

// The band the module stored, with the module level that decides whether it has one.
void readBand(WiFiFields& fields, WiFiModuleProgramState& state) {
    state.moduleLevel = digitAt(state.workingBlock, ModuleField::ModuleLevel);
    if (state.moduleLevel < kBandFieldsModuleLevel) {
        return;
    }
    const char band = static_cast<char>(fieldBytes(state.workingBlock, ModuleField::Band)[0]);
    fields.band = bandPosition(band, state.extendedBandChoice);
}

}  // namespace

std::span<const char* const> wpaAuthenticationChoices(WpaAuthenticationList list) {
    switch (list) {
        case WpaAuthenticationList::SoftAp:
            return std::span(wifi_list::kPersonalWpa).first(kSoftApWpaEntryCount);
        case WpaAuthenticationList::Enterprise:
            return wifi_list::kEnterpriseWpa;
        case WpaAuthenticationList::Personal:
            break;
    }
    return wifi_list::kPersonalWpa;
}

std::span<const char* const> bandChoices(bool extendedBandChoice) {
    if (extendedBandChoice) {
        return wifi_list::kExtendedBands;
    }
    return wifi_list::kBands;
}

void clearUnsetWepKeys(ModuleSettingsBlock& block) {
    for (const ModuleField field : kWepKeyFields) {
        const std::span<std::uint8_t> key = fieldBytes(block, field);
        if (std::all_of(key.begin(), key.end(), [](std::uint8_t byte) { return byte == ' '; })) {
            std::fill(key.begin(), key.end(), 0);
        }
    }
}

std::string macText(const ModuleSettingsBlock& block) {
    const std::string digits = readText(block, ModuleField::MacAddress);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        text += (i == 0 ? "" : ":") + digits.substr(i, 2);
    }
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

ModuleForm storedForm(WiFiModuleProgramState& state, CodePage codePage) {
    ModuleSettingsBlock& block = state.workingBlock;
    clearUnsetWepKeys(block);
    ModuleForm form;
    WiFiFields& fields = form.fields;
    form.macText = macText(block);
    form.ssid = fromCodePage(readText(block, ModuleField::Ssid), codePage);
    for (std::size_t i = 0; i < kAddressFields.size(); ++i) {
        if (const auto bytes = readHexBytes(block, kAddressFields[i])) {
            std::copy_n(bytes->begin(), form.addresses[i].size(), form.addresses[i].begin());
        }
    }
    state.subnetMaskAsRead = form.addresses[1];
    showSecurity(fields, block);
    fields.wpaKey = fromCodePage(readText(block, ModuleField::WpaKey), codePage);
    fields.keyFormats = state.keyFormats;
    form.tcpPort = readNumber(block, ModuleField::TcpPort).value_or(0);
    fields.dhcp = digitAt(block, ModuleField::Dhcp) == 1;
    readBand(fields, state);
    form.enterprise = loadEnterpriseValues(block);
    return form;
}

ModuleForm formOfBlock(WiFiModuleProgramState& state, CodePage codePage) {
    ModuleForm form = storedForm(state, codePage);
    WiFiFields& fields = form.fields;
    applyDhcpRule(fields);
    applyKeyFieldRule(fields, fields.encryption, state.keyFormats);
    applyEncryptionRules(fields, state);
    if (state.moduleLevel >= kBandFieldsModuleLevel) {
        showCountryFieldsOfStoredBand(fields, state);
    }
    // The read leaves the address controls as the mode allows.
    applyModeAddressRule(fields);
    return form;
}

ModuleControlValues controlValuesOf(const ModuleForm& form) {
    const WiFiFields& fields = form.fields;
    ModuleControlValues values;
    values.macText = form.macText;
    values.ssid = form.ssid;
    values.dhcp = fields.dhcp;
    values.addresses = form.addresses;
    values.mode = fields.mode;
    values.channel = fields.channel;
    values.encryption = fields.encryption;
    values.authentication = fields.authentication;
    values.keyInUse = fields.keyInUse;
    values.wepKeys = fields.wepKeys;
    values.keyFormats = fields.keyFormats;
    values.wpaAuthentication = fields.wpaAuthentication;
    values.wpaCipher = fields.wpaCipher;
    values.wpaKey = fields.wpaKey;
    values.tcpPort = form.tcpPort;
    values.band = fields.band;
    if (fields.country >= 0) {
        values.country = static_cast<std::size_t>(fields.country);
    }
    if (fields.countryChannel >= 0 &&
        fields.countryChannel < static_cast<int>(fields.countryChannels.size())) {
        values.countryChannel =
            fields.countryChannels[static_cast<std::size_t>(fields.countryChannel)];
    }
    // The channel list's text: none when the list shows no channel.
    if (fields.channel >= 0 && fields.channel < wifi_list::kChannelCount) {
        values.channelText = std::to_string(fields.channel + 1);
    }
    values.enterprise = form.enterprise;
    return values;
}

TranslatableText saveRefusalText(ModuleSaveRefusal refusal) {
    switch (refusal) {
        case ModuleSaveRefusal::SsidTooLong:
            return {kWindowContext, "SSID Key length should be less than 32"};
        case ModuleSaveRefusal::WepKeyTooLong:
            return {kWindowContext, "Key Length is too long"};
        case ModuleSaveRefusal::WepKeyLengthMismatch:
            return {kWindowContext, "Key Length is not matched"};
        case ModuleSaveRefusal::WpaKeyTooLong:
            return {kWindowContext, "WPA Key Length is too long"};
        case ModuleSaveRefusal::TcpPortOutOfRange:
            return {kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                                      "The TCP port must be a number from 0 to "
                                                      "65535.")};
        case ModuleSaveRefusal::SubnetMaskWithGap:
            return kSubnetMaskRefusal;
        case ModuleSaveRefusal::WpaKeyOutOfRange:
            return wifi_text::kWpaKeyHint;
        case ModuleSaveRefusal::TextTooLong:
            return {kWindowContext,
                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings", "%1 takes at most 64 characters.")};
        case ModuleSaveRefusal::TextHoldsSpace:
            return {kWindowContext,
                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                      "%1 cannot hold a space: the module ends the value at its "
                                      "first space.")};
        case ModuleSaveRefusal::ControlCharacter:
            return {kWindowContext,
                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                      "%1 cannot hold a line break or another control "
                                      "character.")};
        case ModuleSaveRefusal::NoCountryChannel:
            return {kWindowContext,
                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                      "Wi-Fi Country Channel shows no channel: choose a country "
                                      "and one of its channels for the 5 GHz band.")};
        case ModuleSaveRefusal::NotStorable:
            break;
    }
    return {kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                              "%1 holds a character the printer cannot store.")};
}

// The window's labels; the Enterprise dialog's are English in both languages.
TranslatableText fieldCaption(ModuleField field) {
    switch (field) {
        case ModuleField::WpaKey:
            return {kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings", "WPA Key")};
        case ModuleField::WepKey1:
            return {kWindowContext, "KEY ID 1"};
        case ModuleField::WepKey2:
            return {kWindowContext, "KEY ID 2"};
        case ModuleField::WepKey3:
            return {kWindowContext, "KEY ID 3"};
        case ModuleField::WepKey4:
            return {kWindowContext, "KEY ID 4"};
        case ModuleField::EapIdentity:
            return {kWindowContext, "EAP ID"};
        case ModuleField::EapPassword:
            return {kWindowContext, "EAP PASSWORD"};
        case ModuleField::CaCertificateFile:
            return {kWindowContext, "CA Certificate File Name"};
        case ModuleField::ClientCertificateFile:
            return {kWindowContext, "Client Certificate File Name"};
        case ModuleField::PrivateKeyFile:
            return {kWindowContext, "Private Key File Name"};
        default:
            break;
    }
    return {kWindowContext, "SSID"};
}

std::string saveRefusalMessage(
    const SaveRefusal& refusal,
    const std::function<std::string(const TranslatableText&)>& translate) {
    const std::string text = translate(saveRefusalText(refusal.reason));
    if (!refusal.field) {
        return text;
    }
    const std::string caption = translate(fieldCaption(*refusal.field));
    return withArguments(text, {caption});
}

std::optional<TranslatableText> portOpeningFailureText(ModulePortOutcome outcome,
                                                       ConnectionKind kind) {
    switch (outcome) {
        case ModulePortOutcome::NoUsbPrinter:
            return TranslatableText{kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                                                      "USB Port Open Failed !!!")};
        case ModulePortOutcome::OpenFailed:
            if (kind == ConnectionKind::Usb) {
                return TranslatableText{kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                                                          "Open USB Failed !!!")};
            }
            return TranslatableText{
                kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings", "Open Port Failed !!!")};
        case ModulePortOutcome::SettingsModeFailed:
            return TranslatableText{kWindowContext, "ISP Mode Set Failed"};
        case ModulePortOutcome::Opened:
            break;
    }
    return std::nullopt;
}

// A reply that broke off is one that did not come whole.
std::optional<TranslatableText> readFailureText(BlockExchangeOutcome outcome) {
    switch (outcome) {
        case BlockExchangeOutcome::NoReply:
        case BlockExchangeOutcome::CutOff:
        case BlockExchangeOutcome::SendFailed:
            return TranslatableText{kWindowContext,
                                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings", "Reading Error!!!")};
        case BlockExchangeOutcome::BadFraming:
            return TranslatableText{kWindowContext,
                                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings", "Syntex Error!!!")};
        case BlockExchangeOutcome::Done:
            break;
    }
    return std::nullopt;
}

// A reply with bad framing, or one that broke off, leaves it open whether the module stored the
// block.
std::optional<TranslatableText> writeFailureText(BlockExchangeOutcome outcome) {
    switch (outcome) {
        case BlockExchangeOutcome::NoReply:
        case BlockExchangeOutcome::SendFailed:
            return TranslatableText{kWindowContext, "Saving Error!!!"};
        case BlockExchangeOutcome::CutOff:
        case BlockExchangeOutcome::BadFraming:
            return TranslatableText{
                kWindowContext,
                QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                  "The module's answer could not be read. Read the settings again "
                                  "to see what the module stored.")};
        case BlockExchangeOutcome::Done:
            break;
    }
    return std::nullopt;
}

std::optional<TranslatableText> exportFailureText(IniFileOutcome outcome) {
    switch (outcome) {
        case IniFileOutcome::Failed:
            return TranslatableText{
                kWindowContext,
                QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                  "TV_WIFI.ini could not be written: the Wi-Fi settings were not "
                                  "exported.")};
        case IniFileOutcome::Refused:
            return TranslatableText{
                kWindowContext,
                QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                  "TV_WIFI.ini was left as it was: a value holds a line break or "
                                  "another control character, which the file cannot hold.")};
        case IniFileOutcome::Written:
        case IniFileOutcome::NoFile:
            break;
    }
    return std::nullopt;
}

std::optional<TranslatableText> fieldMessageText(WiFiFieldMessage message) {
    switch (message) {
        case WiFiFieldMessage::AdHocRefused:
            return TranslatableText{kWindowContext,
                                    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                                      "This model does not support Ad-hoc mode.")};
        case WiFiFieldMessage::FiveGigahertzEncryptions:
            return TranslatableText{
                kWindowContext, QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                                                  "Only WPA and None are supported for Encryption "
                                                  "of 5GHz")};
        case WiFiFieldMessage::None:
            break;
    }
    return std::nullopt;
}

}  // namespace korrin

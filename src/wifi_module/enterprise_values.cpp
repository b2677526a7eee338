// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/enterprise_values.h"

#include <algorithm>

namespace korrin {
namespace {

// The digits the method rule writes (block layout of the encryption and WPA fields).
constexpr int kEncryptionWpa = 3;
constexpr int kEncryption8021x = 4;
constexpr int kWpaAuthenticationWpaPsk = 1;
constexpr int kWpaAuthenticationWpa2Ent = 4;
constexpr int kWpaCipherTkip = 0;
constexpr int kWpaCipherAes = 1;

std::string_view cutToLimit(std::string_view text) {
    return text.substr(0, kEnterpriseTextLimit);
}

int digitOrZero(const ModuleSettingsBlock& block, ModuleField field) {
    return readNumber(block, field).value_or(0);
}

// The text and 00 bytes to the field's end, whatever the field's own padding.
void writeTextAndZeros(ModuleSettingsBlock& block, ModuleField field, std::string_view text) {
    const auto bytes = fieldBytes(block, field);
    std::fill(std::copy(text.begin(), text.end(), bytes.begin()), bytes.end(), 0);
}

}  // namespace

std::string enterpriseTextFromField(std::string_view fieldBytes) {
    using namespace std::string_view_literals;
    const std::string_view text = fieldBytes.substr(0, fieldBytes.find_first_of("\r\n \0"sv));
    return std::string(cutToLimit(text));
}

EnterpriseValues loadEnterpriseValues(const ModuleSettingsBlock& block) {
    EnterpriseValues values;
    for (const EnterpriseTextField& text : kEnterpriseTextFields) {
        const auto bytes = fieldBytes(block, text.field);
        values.*text.member = enterpriseTextFromField(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return values;
}

void storeEnterpriseValues(const EnterpriseValues& values, ModuleSettingsBlock& block) {
    for (const EnterpriseTextField& text : kEnterpriseTextFields) {
        writeText(block, text.field, cutToLimit(values.*text.member));
    }
}

void storeAcceptedEnterpriseValues(const EnterpriseValues& values, ModuleSettingsBlock& block) {
    for (const EnterpriseTextField& text : kEnterpriseTextFields) {
        writeTextAndZeros(block, text.field, cutToLimit(values.*text.member));
    }
}

EnterpriseSettings loadEnterpriseSettings(const ModuleSettingsBlock& block) {
    EnterpriseSettings settings;
    EnterpriseDigits& digits = settings.digits;
    digits.method = digitOrZero(block, ModuleField::EnterpriseMethod);
    digits.encryption = digitOrZero(block, ModuleField::Encryption);
    digits.authentication = digitOrZero(block, ModuleField::Authentication);
    digits.wpaAuthentication = digitOrZero(block, ModuleField::WpaAuthentication);
    digits.wpaCipher = digitOrZero(block, ModuleField::WpaCipher);
    digits.eapFastProvisioning = digitOrZero(block, ModuleField::EapFastProvisioning);
    digits.eapFastMaxServers = digitOrZero(block, ModuleField::EapFastMaxServers);
    settings.values = loadEnterpriseValues(block);
    return settings;
}

void storeAcceptedEnterpriseSettings(const EnterpriseSettings& settings,
                                     ModuleSettingsBlock& block) {
    storeAcceptedEnterpriseValues(settings.values, block);
    const EnterpriseDigits& digits = settings.digits;
    writeNumber(block, ModuleField::EnterpriseMethod, digits.method);
    writeNumber(block, ModuleField::Encryption, digits.encryption);
    writeNumber(block, ModuleField::WpaAuthentication, digits.wpaAuthentication);
    writeNumber(block, ModuleField::WpaCipher, digits.wpaCipher);
    writeNumber(block, ModuleField::Authentication, digits.authentication);
    writeNumber(block, ModuleField::EapFastProvisioning, digits.eapFastProvisioning);
    writeNumber(block, ModuleField::EapFastMaxServers, digits.eapFastMaxServers);
}

EnterpriseMethodRule enterpriseMethodRule(EnterpriseMethod method) {
    // Without a method the dialog still leaves WPA-PSK with TKIP behind, while its WPA Type list
    // shows "None".
    if (method == EnterpriseMethod::None) {
        return {.method = 0,
                .encryption = kEncryptionWpa,
                .wpaAuthentication = kWpaAuthenticationWpaPsk,
                .wpaCipher = kWpaCipherTkip,
                .wpaType = EnterpriseWpaType::None,
                .credentialsEnabled = false,
                .caCertificateShown = false,
                .clientKeyFilesShown = false};
    }
    return {.method = static_cast<int>(method),
            .encryption = kEncryption8021x,
            .wpaAuthentication = kWpaAuthenticationWpa2Ent,
            .wpaCipher = kWpaCipherAes,
            .wpaType = EnterpriseWpaType::Wpa2Ent,
            .credentialsEnabled = true,
            .caCertificateShown = true,
            .clientKeyFilesShown = method == EnterpriseMethod::Tls};
}

void applyMethodRule(const EnterpriseMethodRule& rule, EnterpriseDigits& digits) {
    digits.method = rule.method;
    digits.encryption = rule.encryption;
    digits.wpaAuthentication = rule.wpaAuthentication;
    digits.wpaCipher = rule.wpaCipher;
}

}  // namespace korrin

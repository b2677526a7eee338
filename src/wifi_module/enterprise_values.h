// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The module's 802.1X settings: the enterprise method with the security digits it implies, the
// EAP identity and password, and the certificate and key file names the module uses.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "wifi_module/module_block.h"

namespace korrin {

// The Enterprise dialog takes at most this many characters per text, and Save no more (see
// enterpriseTextRefusal); a longer value read from the block is cut to it, so that the value and
// its CR LF fit the field.
inline constexpr std::size_t kEnterpriseTextLimit = 64;

// The texts the window keeps between a read and a save. The password is a secret: never shown in
// a log or a transcript.
struct EnterpriseValues {
    std::string identity;
    std::string password;
    std::string caCertificateFile;
    std::string clientCertificateFile;
    std::string privateKeyFile;

    bool operator==(const EnterpriseValues&) const = default;
};

// Each text with its field, in block order.
struct EnterpriseTextField {
    std::string EnterpriseValues::*member;
    ModuleField field;
};
inline constexpr std::array<EnterpriseTextField, 5> kEnterpriseTextFields{{
    {&EnterpriseValues::identity, ModuleField::EapIdentity},
    {&EnterpriseValues::password, ModuleField::EapPassword},
    {&EnterpriseValues::caCertificateFile, ModuleField::CaCertificateFile},
    {&EnterpriseValues::clientCertificateFile, ModuleField::ClientCertificateFile},
    {&EnterpriseValues::privateKeyFile, ModuleField::PrivateKeyFile},
}};

// A value as the block holds it: up to its first CR, LF, space or 00 byte, cut to the limit.
std::string enterpriseTextFromField(std::string_view fieldBytes);

// The five texts of the block, each read as enterpriseTextFromField does.
EnterpriseValues loadEnterpriseValues(const ModuleSettingsBlock& block);

// The layout Save sends: identity and file names as text, CR LF and spaces; the password as text
// and 00 bytes, no terminator. The texts are checked before; one over the limit would be cut to it.
void storeEnterpriseValues(const EnterpriseValues& values, ModuleSettingsBlock& block);

// The layout the Enterprise dialog's Accept writes: every text followed by 00 bytes to the end of
// its field, no CR LF. The texts are checked before; one over the limit would be cut to it.
void storeAcceptedEnterpriseValues(const EnterpriseValues& values, ModuleSettingsBlock& block);

enum class EnterpriseMethod { None = 0, Peap = 1, Tls = 2, Ttls = 3 };

// The positions of the dialog's WPA Type list.
enum class EnterpriseWpaType { None = 0, WpaPsk = 1, Wpa2Psk = 2, WpaEnt = 3, Wpa2Ent = 4 };

// The digits of the block the Enterprise dialog edits and the window writes on Accept. A digit
// the block holds unreadably counts as 0.
struct EnterpriseDigits {
    int method = 0;
    int encryption = 0;
    int authentication = 0;
    int wpaAuthentication = 0;
    int wpaCipher = 0;
    int eapFastProvisioning = 0;
    int eapFastMaxServers = 0;

    bool operator==(const EnterpriseDigits&) const = default;
};

// Everything the dialog holds between its opening and Accept.
struct EnterpriseSettings {
    EnterpriseDigits digits;
    EnterpriseValues values;

    bool operator==(const EnterpriseSettings&) const = default;
};

EnterpriseSettings loadEnterpriseSettings(const ModuleSettingsBlock& block);

// What the window writes on Accept: the texts as storeAcceptedEnterpriseValues does, then the
// method, encryption, WPA authentication and cipher, authentication, EAP-FAST provisioning digits
// and the server count as three digits.
void storeAcceptedEnterpriseSettings(const EnterpriseSettings& settings,
                                     ModuleSettingsBlock& block);

// The method rule of the dialog: what choosing a method sets and which controls it offers.
struct EnterpriseMethodRule {
    int method = 0;
    int encryption = 0;
    int wpaAuthentication = 0;
    int wpaCipher = 0;
    EnterpriseWpaType wpaType = EnterpriseWpaType::None;
    // EAP identity and password enabled and limited to the text limit; otherwise emptied,
    // disabled and without a limit.
    bool credentialsEnabled = false;
    bool caCertificateShown = false;
    // The client certificate and private key file names.
    bool clientKeyFilesShown = false;

    bool operator==(const EnterpriseMethodRule&) const = default;
};

EnterpriseMethodRule enterpriseMethodRule(EnterpriseMethod method);

// The rule's digits taken into the dialog's digits; the others stay.
void applyMethodRule(const EnterpriseMethodRule& rule, EnterpriseDigits& digits);

}  // namespace korrin

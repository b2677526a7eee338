// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module's settings as a profile of named fields with readable values, read from the
// window's form and applied to it through the window's rules. Secrets never appear in a profile
// in clear: they show masked and are given apart from it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/output.h"
#include "wifi_module/module_form.h"

namespace korrin::cli {

// The secrets a save may set; a secret not given keeps what the module holds.
struct ModuleSecrets {
    std::optional<std::string> wepKey;  // the key in use
    std::optional<std::string> wpaKey;
    std::optional<std::string> eapPassword;
};

// The form as a profile, secrets masked as a log masks them.
Json profileOf(const ModuleForm& form, const WiFiModuleProgramState& state);

// Applies the profile's fields that differ from the form, and the secrets, in the window's order
// and through its rules (which also write into state's working block, as the window's edits do).
// Read-only fields and masked secrets are skipped. Throws CliError (BadInput) naming the field.
void applyProfile(const Json& profile, const ModuleSecrets& secrets, WiFiModuleProgramState& state,
                  ModuleForm& form);

// Refuses, as applyProfile would, what no module takes: an unknown field, a value of the wrong
// type, a secret in the profile, a value no module's setting takes. Needs no module, so that a
// bad profile is refused before the port opens. Throws CliError (BadInput) naming the field.
void checkProfile(const Json& profile, const ModuleSecrets& secrets);

// A JSON object whose members are secret names ("wep_key", "wpa_key", "eap_password"); source
// names the input in messages. Throws CliError (BadInput) with the reason.
ModuleSecrets readSecrets(std::istream& in, const std::string& source);
ModuleSecrets readSecrets(const std::string& path);

// "ssid: " and the like: the profile field a refusal of Save is about, to put before the
// window's message.
std::string fieldPrefixOf(const SaveRefusal& refusal);
// The window's message of a refusal, in the language in use.
std::string refusalText(const SaveRefusal& refusal);

// A JSON profile, from a stream or a file; source names the input in messages. Throws CliError
// (BadInput) with the reason.
Json readProfile(std::istream& in, const std::string& source);
Json readProfile(const std::string& path);

}  // namespace korrin::cli

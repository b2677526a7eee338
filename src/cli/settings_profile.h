// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The settings profile of "settings get" and "settings set": a JSON object of the stored
// settings by name, with the model it was read from.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "cli/output.h"
#include "models/printer_models.h"
#include "settings/records/named_settings.h"

namespace korrin::cli {

// A settings profile: the model it was read from, when it names one, and the settings to apply.
struct Profile {
    const PrinterModel* model = nullptr;
    std::vector<std::pair<const NamedSetting*, SettingValue>> values;
};

Json jsonOf(const SettingValue& value);

// The names a profile takes, "model" first, for help and messages.
std::string settingNames();

// BadInput: the setting does not take that value on that model, with what it takes.
[[noreturn]] void failValue(const NamedSetting& setting, const Json& value, ModelCode model);

// Every name and value checked before any printer is reached; the words are the profile model's.
// source names the input in messages. Throws CliError (BadInput) with the reason.
Profile readSettingsProfile(std::istream& in, const std::string& source);
Profile readSettingsProfile(const std::string& path);

}  // namespace korrin::cli

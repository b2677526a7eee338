// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/settings_profile.h"

#include <climits>
#include <optional>

#include "cli/cli_error.h"
#include "cli/input_file.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

std::optional<SettingValue> settingValueOf(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer() && value.get<long long>() >= INT_MIN &&
        value.get<long long>() <= INT_MAX) {
        return static_cast<int>(value.get<long long>());
    }
    return std::nullopt;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

std::string modelNames() {
    std::vector<std::string> names;
    for (const PrinterModel& model : kPrinterModels) {
        names.emplace_back(model.name);
    }
    return joined(names);
}

// What a setting takes on this model, for the message that refuses a value.
std::string acceptedValues(const NamedSetting& setting, ModelCode model) {
    switch (setting.kind) {
        case SettingKind::Choice: {
            std::vector<std::string> words;
            for (const char* word : settingWords(setting, model)) {
                words.push_back('"' + std::string(word) + '"');
            }
            return joined(words);
        }
        case SettingKind::Address:
            return text(QT_TRANSLATE_NOOP("korrin::cli", "a dotted IPv4 address (192.168.0.10)"));
        case SettingKind::Port:
            return text(QT_TRANSLATE_NOOP("korrin::cli", "a number from 0 to 65535"));
        case SettingKind::Switch:
            break;
    }
    return text(QT_TRANSLATE_NOOP("korrin::cli", "true or false"));
}

// The setting's value from the profile, checked against the words of the model.
SettingValue profileValue(const NamedSetting& setting, const Json& value, ModelCode model) {
    const auto converted = settingValueOf(value);
    StoredSettings scratch;
    scratch.model = model;
    if (!converted || !storeSetting(setting, *converted, scratch)) {
        failValue(setting, value, model);
    }
    return *converted;
}

const PrinterModel* profileModel(const Json& name) {
    const PrinterModel* model =
        name.is_string() ? printerModelNamed(name.get<std::string>()) : nullptr;
    if (model == nullptr) {
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 does not take %2.")),
                          {"model", quotedValue(name.dump())}),
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "It takes: %1")), {modelNames()}));
    }
    return model;
}

}  // namespace

Json jsonOf(const SettingValue& value) {
    return std::visit([](const auto& held) { return Json(held); }, value);
}

std::string settingNames() {
    std::vector<std::string> names{"model"};
    for (const NamedSetting& setting : namedSettings()) {
        names.emplace_back(setting.name);
    }
    return joined(names);
}

[[noreturn]] void failValue(const NamedSetting& setting, const Json& value, ModelCode model) {
    failBadInput(withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 does not take %2.")),
                               {setting.name, quotedValue(value.dump())}),
                 withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "It takes: %1")),
                               {acceptedValues(setting, model)}));
}

namespace {

Profile profileFrom(const Json& document, const std::string& source) {
    if (!document.is_object()) {
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 is no settings profile")),
                          {source}),
            text(QT_TRANSLATE_NOOP("korrin::cli", "A profile is one JSON object of settings.")));
    }
    Profile profile;
    if (document.contains("model")) {
        profile.model = profileModel(document["model"]);
    }
    const ModelCode model = profile.model ? profile.model->code : ModelCode::Generic;
    for (const auto& [name, value] : document.items()) {
        if (name == "model") {
            continue;
        }
        const NamedSetting* setting = findNamedSetting(name);
        if (setting == nullptr) {
            failBadInput(
                withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "\"%1\" is no setting.")),
                              {quotedValue(name)}),
                withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "The settings are: %1")),
                              {settingNames()}));
        }
        profile.values.emplace_back(setting, profileValue(*setting, value, model));
    }
    return profile;
}

}  // namespace

Profile readSettingsProfile(std::istream& in, const std::string& source) {
    return profileFrom(readJson(in, source, JsonFileKind::SettingsProfile), source);
}

Profile readSettingsProfile(const std::string& path) {
    return profileFrom(readJsonFile(path, JsonFileKind::SettingsProfile), path);
}

}  // namespace korrin::cli

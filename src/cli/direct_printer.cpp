// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/direct_printer.h"

#include <algorithm>

#include "cli/cli_error.h"
#include "cli/confirm.h"
#include "cli/input_file.h"
#include "cli/session.h"
#include "cli/texts.h"
#include "connection/check_texts.h"

namespace korrin::cli {
namespace {

// A file value as the command line would give it: a text as it is, a number as its digits, a
// list as its items.
std::vector<std::string> writtenValues(const Json& value) {
    const auto asText = [](const Json& item) {
        return item.is_string() ? item.get<std::string>() : item.dump();
    };
    std::vector<std::string> values;
    if (value.is_array()) {
        for (const Json& item : value) {
            values.push_back(asText(item));
        }
    } else {
        values.push_back(asText(value));
    }
    return values;
}

constexpr const char* kSettingsWindow = "korrin::CXprtSetting";

// "cut-type takes: type (partial, full, command-cut)".
std::string whatItTakes(const direct::NamedSetting& setting) {
    return withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 takes: %2")),
                         {setting.name, valuesTaken(setting)});
}

std::string refusalMessage(const direct::SettingRefusal& refusal, std::string_view name,
                           std::span<const std::string> values) {
    using Kind = direct::SettingRefusalKind;
    if (refusal.kind == Kind::UnknownName) {
        return withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli",
                                   "'%1' is no direct setting. See 'korrin-cli direct list'.")),
            {quotedValue(name)});
    }
    const std::string_view value =
        refusal.at < values.size() ? std::string_view(values[refusal.at]) : std::string_view();
    switch (refusal.kind) {
        case Kind::NotInList:
            return withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli", "%1: \"%2\" is not one of its values.")),
                {name, quotedValue(value)});
        case Kind::AmbiguousName:
            return withArguments(
                text(QT_TRANSLATE_NOOP(
                    "korrin::cli",
                    "%1: \"%2\" names more than one; give its number (see 'korrin-cli direct "
                    "list').")),
                {name, quotedValue(value)});
        case Kind::NotANumber:
            return withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli", "%1: \"%2\" is not a number it takes.")),
                {name, quotedValue(value)});
        case Kind::WindowRefusal:
            return std::string(name) + ": " + windowText(refusal.text.context, refusal.text.source);
        default:
            return whatItTakes(*direct::findNamedSetting(name));
    }
}

// Every request read and checked for every target before anything is sent.
std::vector<direct::SettingRequest> readRequests(const std::vector<WrittenSetting>& written,
                                                 const std::vector<Target>& targets) {
    std::vector<direct::SettingRequest> requests;
    for (const WrittenSetting& setting : written) {
        requests.push_back(readRequest(setting.name, setting.values));
        for (const Target& target : targets) {
            refuseIfCutsOffLink(requests.back(), target);
        }
    }
    return requests;
}

Json sentResult(const std::vector<direct::SettingRequest>& requests) {
    Json sent = Json::array();
    for (const direct::SettingRequest& request : requests) {
        sent.push_back({{"setting", request.setting->name}, {"sent", describeRequest(request)}});
    }
    return sent;
}

std::string targetNames(const std::vector<Target>& targets) {
    std::string names;
    for (const Target& target : targets) {
        names += (names.empty() ? "" : ", ") + target.name;
    }
    return names;
}

// By "logo delete-all" or by its setting's name in "direct set" or "direct apply" alike.
void confirmLogoDeletion(const std::vector<direct::SettingRequest>& requests,
                         const std::vector<Target>& targets, bool yes) {
    const bool deletes = std::ranges::any_of(requests, [](const direct::SettingRequest& request) {
        return request.setting->setting == direct::DirectSetting::DeleteAllNvLogos;
    });
    if (deletes) {
        confirmOrRequireYes(
            withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli", "Every stored logo of %1 is to be deleted.")),
                {targetNames(targets)}),
            yes);
    }
}

}  // namespace

ExitStatus sendToEach(const std::vector<WrittenSetting>& written, const CommandContext& context,
                      bool yes) {
    const std::vector<Target> targets = context.printer.targets();
    const std::vector<direct::SettingRequest> requests = readRequests(written, targets);
    confirmLogoDeletion(requests, targets, yes);
    const auto job = [&requests](const Target& target) {
        const PrinterSession session = connectToDirectPrinter(target);
        for (const direct::SettingRequest& request : requests) {
            sendRequest(session, request);
        }
        return requests.size() == 1 ? Json{{"sent", describeRequest(requests.front())}}
                                    : Json{{"sent", sentResult(requests)}};
    };
    return runOnEach(targets, job, context.output);
}

direct::SettingRequest readRequest(std::string_view name, std::span<const std::string> values) {
    auto request = direct::readSetting(name, values);
    if (!request) {
        using Kind = direct::SettingRefusalKind;
        const Kind kind = request.error().kind;
        // The values the setting takes, unless the message says already what is wrong.
        const bool listValues =
            kind == Kind::NotInList || kind == Kind::AmbiguousName || kind == Kind::NotANumber;
        failBadInput(refusalMessage(request.error(), name, values),
                     listValues ? whatItTakes(*direct::findNamedSetting(name)) : std::string());
    }
    return std::move(request.value());
}

void refuseIfCutsOffLink(const direct::SettingRequest& request, const Target& target) {
    if (direct::cutsOffLink(request.setting->setting, target.kind)) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP(
                "korrin::cli", "%1 would cut off the link to %2; change it over another link.")),
            {request.setting->name, target.name}));
    }
}

PrinterSession connectToDirectPrinter(const Target& target) {
    PrinterSession session = connectTo(target);
    if (session.family != PrinterFamily::DirectCommand) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli",
                                   "%1 is a command-string printer; this command is for "
                                   "direct-command printers.")),
            {target.name}));
    }
    return session;
}

void failUnlessSent(const direct::SendResult& result, const char* writeFailure,
                    std::string_view what) {
    if (result.outcome == direct::SendOutcome::Sent) {
        return;
    }
    const TranslatableText message = result.outcome == direct::SendOutcome::OpenFailed
                                         ? linkOpenFailureSource(result.kind)
                                         : TranslatableText{kSettingsWindow, writeFailure};
    const std::string prefix = what.empty() ? std::string() : std::string(what) + ": ";
    failOnPrinter(prefix + windowText(message.context, message.source), result.cause);
}

void sendRequest(const PrinterSession& session, const direct::SettingRequest& request) {
    failUnlessSent(
        direct::sendCommands(session, request.commands),
        QT_TRANSLATE_NOOP("korrin::CXprtSetting", "The printer did not take the setting."));
}

std::string describeRequest(const direct::SettingRequest& request) {
    const auto decoded = direct::decodeCommand(request.commands.back());
    return decoded ? direct::describe(*decoded)
                   : std::string(direct::settingName(request.setting->setting));
}

std::string valuesTaken(const direct::NamedSetting& setting) {
    std::string taken;
    for (const direct::ValueRule& value : setting.values) {
        const std::string one =
            std::string(value.meaning) + " (" + direct::acceptedValues(value) + ")";
        taken += (taken.empty() ? "" : " ") + (value.fallback.empty() ? one : "[" + one + "]");
    }
    return taken.empty() ? text(QT_TRANSLATE_NOOP("korrin::cli", "no value")) : taken;
}

namespace {

std::vector<WrittenSetting> writtenSettingsFrom(const Json& settings, const std::string& source) {
    if (!settings.is_object()) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli",
                                   "%1 is no JSON object of settings, such as {\"cut-type\": "
                                   "\"full\"}.")),
            {source}));
    }
    std::vector<WrittenSetting> written;
    for (const auto& [name, value] : settings.items()) {
        written.push_back({name, writtenValues(value)});
    }
    return written;
}

}  // namespace

std::vector<WrittenSetting> readWrittenSettings(std::istream& in, const std::string& source) {
    return writtenSettingsFrom(readJson(in, source, JsonFileKind::DirectSettings), source);
}

std::vector<WrittenSetting> readSettingsFile(const std::string& path) {
    return writtenSettingsFrom(readJsonFile(path, JsonFileKind::DirectSettings), path);
}

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/session.h"
#include "cli/settings_profile.h"
#include "cli/texts.h"
#include "settings/capture/capture_files.h"
#include "settings/records/change_tracking.h"
#include "settings/records/named_settings.h"
#include "settings/records/record_sequences.h"
#include "settings/records/sequence_texts.h"

namespace korrin::cli {
namespace {

constexpr std::size_t kProgressTotal = 100;

// A printer's settings as the settings window reads them when it opens.
struct ReadPrinter {
    PrinterSession session;
    StoredSettings settings;
};

[[noreturn]] void failSequence(const SequenceResult& result, ConnectionKind kind) {
    const TranslatableText message = sequenceFailureText(result.outcome, kind);
    failOnPrinter(windowText(message.context, message.source), result.cause);
}

// Runs a read or a save of the records with a bar that follows its progress points.
template <typename Sequence>
SequenceResult withProgressBar(const std::string& label, Sequence sequence) {
    ProgressBar bar(label);
    return sequence([&bar](ProgressStep step) {
        bar.show(static_cast<std::size_t>(progressPosition(step)), kProgressTotal);
    });
}

// Check Communication, then the read the settings window runs when it opens. A printer of the
// other family is bad usage, as for the direct and capture commands.
ReadPrinter readPrinter(const Target& target) {
    ReadPrinter read{connectTo(target), {}};
    if (read.session.family != PrinterFamily::CommandString) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli",
            "This printer takes its settings as direct commands, which 'korrin-cli settings' "
            "does not send.")));
    }
    StoredSettings asRead;
    const auto link = makeLink(read.session);
    const SequenceResult result = withProgressBar(
        text(QT_TRANSLATE_NOOP("korrin::cli", "Reading the settings")),
        [&](const ProgressCallback& progress) {
            return ReadStoredSettings(*link, read.settings, asRead, koreanInUse(), progress);
        });
    if (!result.completed()) {
        failSequence(result, read.session.kind);
    }
    return read;
}

std::string modelName(ModelCode model) {
    return std::string(printerModel(model).name);
}

Json settingsProfileOf(const StoredSettings& settings) {
    Json profile{{"model", modelName(settings.model)}};
    for (const NamedSetting* setting : presentSettings(settings, koreanInUse())) {
        profile[setting->name] = jsonOf(settingValue(*setting, settings));
    }
    return profile;
}

// Through a temporary file renamed into place: a link at the path is replaced, not followed, and
// a write that fails leaves the old file.
void writeProfile(const std::string& path, const Json& profile) {
    const std::string contents = profile.dump(2) + '\n';
    std::string cause;
    if (!writeFileWhole(path,
                        {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()},
                        cause)) {
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "Cannot write %1")), {path}),
            cause);
    }
}

// The read settings with the profile's values in place.
StoredSettings applied(const Profile& profile, const StoredSettings& read) {
    if (profile.model != nullptr && profile.model->code != read.model) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli",
                                   "The profile is for %1 printers; this printer is a %2.")),
            {profile.model->name, modelName(read.model)}));
    }
    StoredSettings wanted = read;
    for (const auto& [setting, value] : profile.values) {
        if (!settingPresent(*setting, read, koreanInUse())) {
            // The window shows the Korean extension in its Korean interface only.
            const bool koreanOnly = !koreanInUse() && settingPresent(*setting, read, true);
            failBadInput(withArguments(
                koreanOnly ? text(QT_TRANSLATE_NOOP("korrin::cli",
                                                    "%1 is read and saved under a Korean locale "
                                                    "only, as the settings window shows it."))
                           : text(QT_TRANSLATE_NOOP("korrin::cli",
                                                    "%1: this printer (%2) has no such setting.")),
                {setting->name, modelName(read.model)}));
        }
        if (!storeSetting(*setting, value, wanted)) {
            failValue(*setting, jsonOf(value), read.model);
        }
    }
    return wanted;
}

Json changeLines(const std::vector<SettingChange>& changes) {
    Json lines = Json::array();
    for (const SettingChange& change : changes) {
        lines.push_back(std::string(change.setting->name) + ": " + settingValueText(change.from) +
                        " -> " + settingValueText(change.to));
    }
    return lines;
}

// The save the settings window runs: the records whose values differ from those read.
void save(const ReadPrinter& printer, const StoredSettings& wanted) {
    StoredSettings asRead = printer.settings;
    const auto link = makeLink(printer.session);
    const SequenceResult result = withProgressBar(
        text(QT_TRANSLATE_NOOP("korrin::cli", "Saving the settings")),
        [&](const ProgressCallback& progress) {
            return WriteStoredSettings(*link, wanted, asRead, koreanInUse(), progress);
        });
    if (!result.completed()) {
        failSequence(result, printer.session.kind);
    }
}

Json applyProfile(const Profile& profile, bool dryRun, const Target& target) {
    const ReadPrinter printer = readPrinter(target);
    const StoredSettings wanted = applied(profile, printer.settings);
    // A dry run refuses what the save would.
    if (const auto refusal = writeRefusal(wanted, printer.settings)) {
        const TranslatableText message = sequenceFailureText(*refusal, printer.session.kind);
        failBadInput(windowText(message.context, message.source));
    }
    const bool writes = !dryRun && editableFieldsDiffer(wanted, printer.settings);
    if (writes) {
        save(printer, wanted);
    }
    return {{"model", modelName(printer.settings.model)},
            {"changes", changeLines(changedSettings(printer.settings, wanted, koreanInUse()))},
            {"written", writes}};
}

// The help both commands end with: the names a profile takes, then the examples.
std::string settingsFooter(const char* examples) {
    return "A profile holds the settings of the settings window that the printer has (the "
           "Korean extension's under a Korean locale only, as the window shows them): " +
           settingNames() + ".\n" + examples;
}

struct GetOptions {
    std::string outputPath;
};

struct SetOptions {
    std::string profilePath;
    bool dryRun = false;
};

void addGetCommand(CLI::App& settings, CommandContext& context) {
    auto options = std::make_shared<GetOptions>();
    CLI::App& get = *settings.add_subcommand(
        "get", "Read the printer's stored settings as the settings window does; print a profile");
    get.footer(
        settingsFooter("Examples:\n"
                       "  korrin-cli settings get --port COM1\n"
                       "  korrin-cli settings get --ip 192.168.0.50 --json\n"
                       "  korrin-cli settings get --usb --output shop.json"));
    context.printer.addTo(get, PrinterOptions::Reach::OnePrinter);
    context.output.addTo(get);
    get.add_option("--output", options->outputPath,
                   "Write the profile to this file as JSON instead");
    whenChosen(get, context, [&context, options] {
        const Json profile = settingsProfileOf(readPrinter(context.printer.onlyTarget()).settings);
        if (options->outputPath.empty()) {
            context.output.print(profile);
        } else {
            writeProfile(options->outputPath, profile);
        }
        return ExitStatus::Done;
    });
}

void addSetCommand(CLI::App& settings, CommandContext& context) {
    auto options = std::make_shared<SetOptions>();
    CLI::App& set = *settings.add_subcommand(
        "set", "Save a profile's settings on printers: only the records whose values change");
    set.footer(settingsFooter(
        "A profile naming a model applies to printers of that model only; leave \"model\" out "
        "to apply it to any printer that has its settings.\n"
        "Examples:\n"
        "  korrin-cli settings set shop.json --port COM1 --dry-run\n"
        "  korrin-cli settings set shop.json --ip 192.168.0.50 --ip 192.168.0.51\n"
        "  korrin-cli settings set shop.json --targets printers.txt --json"));
    set.add_option("FILE", options->profilePath,
                   "The profile: JSON as 'settings get --json' prints it")
        ->required()
        ->check(CLI::ExistingFile);
    set.add_flag("--dry-run", options->dryRun,
                 "Read the printers and show what would change; save nothing");
    context.printer.addTo(set, PrinterOptions::Reach::Fleet);
    context.output.addTo(set);
    whenChosen(set, context, [&context, options] {
        const Profile profile = readSettingsProfile(options->profilePath);
        return runOnEach(
            context.printer.targets(),
            [&](const Target& target) { return applyProfile(profile, options->dryRun, target); },
            context.output);
    });
}

}  // namespace

void addSettingsCommands(CLI::App& program, CommandContext& context) {
    CLI::App& settings = *program.add_subcommand(
        "settings", "The stored settings of command-string printers, as profiles");
    settings.require_subcommand(1);
    addGetCommand(settings, context);
    addSetCommand(settings, context);
}

}  // namespace korrin::cli

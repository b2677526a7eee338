// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/commands.h"
#include "cli/confirm.h"
#include "cli/direct_printer.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

Json settingList() {
    Json rows = Json::array();
    for (const direct::NamedSetting& setting : direct::namedSettings()) {
        // The values last: the code pages' list is long.
        rows.push_back({{"name", setting.name},
                        {"sets", direct::settingName(setting.setting)},
                        {"values", valuesTaken(setting)}});
    }
    return rows;
}

void addSetCommand(CLI::App& group, CommandContext& context) {
    CLI::App& set = *group.add_subcommand(
        "set", "Send one setting of the direct-command settings window by its name");
    set.footer(
        "Values are checked as the window checks them; 'korrin-cli direct list' names every "
        "setting and the values it takes (list names in any case).\n"
        "Examples:\n"
        "  korrin-cli direct set code-page PC437 --port COM1\n"
        "  korrin-cli direct set cut-type full --usb\n"
        "  korrin-cli direct set blackmark-distance 300 --ip 192.168.0.50\n"
        "  korrin-cli direct set all-addresses 192.168.0.60 255.255.255.0 192.168.0.254 --usb\n"
        "  korrin-cli direct set cut-position -5 20 --port COM1");
    auto written = std::make_shared<WrittenSetting>();
    const auto yes = std::make_shared<bool>(false);
    set.add_option("name", written->name, "The setting, e.g. cut-type")->required();
    set.add_option("values", written->values, "Its values, e.g. full");
    addYesOption(set, *yes);
    context.printer.addTo(set, PrinterOptions::Reach::Fleet);
    context.output.addTo(set);
    whenChosen(set, context,
               [&context, written, yes] { return sendToEach({*written}, context, *yes); });
}

void addApplyCommand(CLI::App& group, CommandContext& context) {
    CLI::App& apply = *group.add_subcommand(
        "apply", "Send the settings of a JSON file in order, each checked before any is sent");
    apply.footer(
        "The file is one object, a setting's name to its value (a text or number, or a list "
        "for several values):\n"
        "  {\"code-page\": \"PC437\", \"cut-type\": \"full\", \"print-nv-logo\": [1, "
        "\"normal\"]}\n"
        "Examples:\n"
        "  korrin-cli direct apply shop.json --port COM1\n"
        "  korrin-cli direct apply shop.json --targets tills.txt --json");
    auto path = std::make_shared<std::string>();
    const auto yes = std::make_shared<bool>(false);
    apply.add_option("file", *path, "The JSON file of settings")->required();
    addYesOption(apply, *yes);
    context.printer.addTo(apply, PrinterOptions::Reach::Fleet);
    context.output.addTo(apply);
    whenChosen(apply, context, [&context, path, yes] {
        return sendToEach(readSettingsFile(*path), context, *yes);
    });
}

void addListCommand(CLI::App& group, CommandContext& context) {
    CLI::App& list =
        *group.add_subcommand("list", "Name every direct setting and the values it takes");
    list.footer(
        "Examples:\n"
        "  korrin-cli direct list\n"
        "  korrin-cli direct list --json");
    context.output.addTo(list);
    whenChosen(list, context, [&context] {
        context.output.print(settingList());
        return ExitStatus::Done;
    });
}

}  // namespace

void addDirectCommands(CLI::App& program, CommandContext& context) {
    CLI::App& direct = *program.add_subcommand(
        "direct", "Settings of direct-command printers, as their settings window sends them");
    direct.require_subcommand(1);
    addSetCommand(direct, context);
    addApplyCommand(direct, context);
    addListCommand(direct, context);
}

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/commands.h"
#include "cli/texts.h"

namespace {

constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0  done\n"
    "  1  the printer or the link failed (for several printers: at least one)\n"
    "  2  bad usage, or a file or value that cannot be used\n"
    "Messages follow the locale: Korean under a Korean locale (LANG=ko_KR.UTF-8), else English.\n"
    "Run 'korrin-cli COMMAND --help' for a command's options and examples.";

// CLI11 reports a mistyped command only as a missing one; git and ip name it.
bool namesUnknownCommand(const CLI::App& program, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return false;
    }
    try {
        program.get_subcommand(argv[1]);
        return false;
    } catch (const CLI::OptionNotFound&) {
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korrin::cli;
    useLanguageOfLocale();
    CLI::App program(
        "Configure receipt printers from a terminal, over serial, parallel, USB or "
        "Ethernet links.",
        "korrin-cli");
    program.set_version_flag("--version", "korrin-cli " KORRIN_VERSION);
    program.require_subcommand(1);
    program.footer(kExitStatusHelp);
    CommandContext context;
    addCheckCommand(program, context);
    addSettingsCommands(program, context);
    addDoctorCommand(program, context);
    addEthernetCommands(program, context);
    addDirectCommands(program, context);
    addLogoCommands(program, context);
    addCaptureCommands(program, context);
    addWiFiCommands(program, context);
    addBluetoothCommands(program, context);
    if (namesUnknownCommand(program, argc, argv)) {
        std::cerr << "korrin-cli: "
                  << withArguments(
                         text(QT_TRANSLATE_NOOP("korrin::cli",
                                                "'%1' is not a command. See 'korrin-cli --help'.")),
                         {argv[1]})
                  << '\n';
        return static_cast<int>(ExitStatus::BadInput);
    }
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = program.exit(error);
        return code == 0 ? 0 : static_cast<int>(ExitStatus::BadInput);
    }
    return static_cast<int>(context.status);
}

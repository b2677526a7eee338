// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/commands.h"

namespace korrin::cli {
namespace {

constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0  done\n"
    "  1  the printer or the link failed (for several printers: at least one)\n"
    "  2  bad usage, or a file or value that cannot be used\n"
    "Messages follow the locale: Korean under a Korean locale (LANG=ko_KR.UTF-8), else English.\n"
    "Run 'korrin-cli COMMAND --help' for a command's options and examples.";

constexpr const char* kProgramExamples =
    "Examples:\n"
    "  korrin-cli check --port COM1 --baud 115200\n"
    "  korrin-cli settings get --ip 192.168.0.50 --output shop.json\n"
    "  korrin-cli settings set shop.json --targets shop-printers.txt --dry-run\n"
    "  korrin-cli ethernet search\n"
    "  korrin-cli doctor --all\n\n";

// A group of subcommands ends its help as the program does, after what it says of itself.
void endGroupHelpWithExitStatus(CLI::App& program) {
    const auto isGroup = [](CLI::App* command) { return !command->get_subcommands({}).empty(); };
    for (CLI::App* group : program.get_subcommands(isGroup)) {
        const std::string own = group->get_footer();
        group->footer(own.empty() ? kExitStatusHelp : own + "\n\n" + kExitStatusHelp);
    }
}

}  // namespace

std::unique_ptr<CLI::App> makeProgram(CommandContext& context) {
    auto program = std::make_unique<CLI::App>(
        "Configure receipt printers from a terminal, over serial, parallel, USB or "
        "Ethernet links.",
        "korrin-cli");
    program->set_version_flag("--version", "korrin-cli " KORRIN_VERSION);
    program->require_subcommand(1);
    addCheckCommand(*program, context);
    addSettingsCommands(*program, context);
    addDoctorCommand(*program, context);
    addEthernetCommands(*program, context);
    addDirectCommands(*program, context);
    addLogoCommands(*program, context);
    addCaptureCommands(*program, context);
    addWiFiCommands(*program, context);
    addBluetoothCommands(*program, context);
    // Set once the commands are added, so that no command takes it over as its own.
    program->footer(std::string(kProgramExamples) + kExitStatusHelp);
    endGroupHelpWithExitStatus(*program);
    return program;
}

}  // namespace korrin::cli

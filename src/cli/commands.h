// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Each group of subcommands adds itself to the program.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/command.h"

namespace korrin::cli {

// The whole of korrin-cli: every command, the version flag and the exit statuses in the help.
// The program runs it and the bash completion is generated from it, so both know the same
// commands. The commands' callbacks work on context, which must outlive the tree.
std::unique_ptr<CLI::App> makeProgram(CommandContext& context);

void addCheckCommand(CLI::App& program, CommandContext& context);
void addSettingsCommands(CLI::App& program, CommandContext& context);
void addDoctorCommand(CLI::App& program, CommandContext& context);
void addEthernetCommands(CLI::App& program, CommandContext& context);
void addDirectCommands(CLI::App& program, CommandContext& context);
void addLogoCommands(CLI::App& program, CommandContext& context);
void addCaptureCommands(CLI::App& program, CommandContext& context);
void addWiFiCommands(CLI::App& program, CommandContext& context);
void addBluetoothCommands(CLI::App& program, CommandContext& context);

}  // namespace korrin::cli

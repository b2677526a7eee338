// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Each group of subcommands adds itself to the program.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace korrin::cli {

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

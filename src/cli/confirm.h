// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Commands that change a printer beyond undoing ask first: on a terminal they ask, and where no
// terminal can answer (a script, a pipe) --yes must confirm them.
#pragma once

#include <string>

#include "cli/cli_app.h"

namespace korrin::cli {

// Adds --yes to such a command; yes is set when it is given.
void addYesOption(CLI::App& command, bool& yes);

// Returns when the command may go on: given --yes, or answered yes to question (asked on
// standard error) on the terminal that standard input is. Otherwise throws CliError (BadInput)
// saying why; call it before anything reaches the printer.
void confirmOrRequireYes(const std::string& question, bool yes);

}  // namespace korrin::cli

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

// Whether the program can ask: its standard input and standard error are a terminal.
bool canAskOnTerminal();

// Before anything is sent: a command that will ask needs a terminal, unless yes (--yes) was
// given. BadInput otherwise, naming --yes.
void requireTerminalOrYes(bool yes);

// Shows plan (what the command is about to do) on standard error when that is a terminal and,
// unless yes was given, asks there whether to go on; only "y" or "yes" goes on. BadInput when there is no
// terminal and no yes, Failed when the answer is anything else; nothing has been done then.
void confirmOrRequireYes(const std::string& plan, bool yes);

}  // namespace korrin::cli

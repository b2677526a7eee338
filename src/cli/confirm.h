// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Commands that change a printer for good ask first on a terminal; without one they need --yes.
#pragma once

#include <string>

namespace korrin::cli {

// Whether the program can ask: its standard input and standard error are a terminal.
bool canAskOnTerminal();

// Before anything is sent: a command that will ask needs a terminal, unless yes (--yes) was
// given. BadInput otherwise, naming --yes.
void requireTerminalOrYes(bool yes);

// Shows plan (what the command is about to do) on standard error and, unless yes was given,
// asks on the terminal whether to go on; only "y" or "yes" goes on. BadInput when there is no
// terminal and no yes, Failed when the answer is no; nothing has been done then.
void confirmOrRequireYes(const std::string& plan, bool yes);

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Commands that cannot be undone ask first.
#pragma once

#include <string>

#include "cli/cli_app.h"

namespace korrin::cli {

// Adds --yes: go ahead without being asked.
void addYesOption(CLI::App& command, bool& yes);

// Returns when the command may go ahead: with --yes, or when the user answers the question with
// "y" on the terminal that standard input is. Otherwise refuses it as bad usage before anything
// is sent: without a terminal naming the command and --yes, else as not confirmed.
void confirmOrRequireYes(bool yes, const std::string& command, const std::string& question);

}  // namespace korrin::cli

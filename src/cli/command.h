// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <functional>
#include <vector>

#include "cli/cli_app.h"
#include "cli/cli_error.h"
#include "cli/output.h"
#include "cli/printer_options.h"

namespace korrin::cli {

// What every subcommand shares: how the printer is chosen, how results are printed, and the
// status the program ends with. Only one subcommand runs, so one set serves them all.
struct CommandContext {
    PrinterOptions printer;
    Output output;
    ExitStatus status = ExitStatus::Done;
};

// Runs job when the command is the one chosen. A CliError it throws is reported on standard
// error and becomes the exit status; anything else it throws, once the job's objects are gone,
// is reported as unexpected and ends with status 2.
void whenChosen(CLI::App& command, CommandContext& context, std::function<ExitStatus()> job);

// "korrin-cli: message", and the cause on a line of its own when there is one.
void reportError(const CliError& error, const std::string& target = {});

// Inside a catch block: the exception in flight reported as unexpected; the status to end with.
ExitStatus reportUnexpectedError();

// What a job did on one printer: its result, as an object whose fields the summary shows.
using TargetJob = std::function<Json(const Target&)>;

// Runs the job on each target in turn; a failure on one is reported and the others go on. One
// target's result is printed as it is; several end with a summary table (target, result and the
// job's fields). Done when every target succeeded.
ExitStatus runOnEach(const std::vector<Target>& targets, const TargetJob& job,
                     const Output& output);

}  // namespace korrin::cli

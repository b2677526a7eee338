// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/command.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/texts.h"

namespace korrin::cli {

void whenChosen(CLI::App& command, CommandContext& context, std::function<ExitStatus()> job) {
    command.callback([&context, job = std::move(job)] {
        try {
            context.status = job();
        } catch (const CliError& error) {
            reportError(error);
            context.status = error.status();
        } catch (...) {
            context.status = reportUnexpectedError();
        }
    });
}

void reportError(const CliError& error, const std::string& target) {
    std::cerr << "korrin-cli: " << printable((target.empty() ? "" : target + ": ") + error.what())
              << '\n';
    if (!error.detail().empty()) {
        std::cerr << "  " << printable(error.detail()) << '\n';
    }
}

ExitStatus reportUnexpectedError() {
    std::string detail;
    try {
        throw;
    } catch (const std::exception& error) {
        detail = error.what();
    } catch (...) {
    }
    reportError(
        CliError(ExitStatus::BadInput,
                 text(QT_TRANSLATE_NOOP("korrin::cli",
                                        "The job stopped on an error the program did not expect.")),
                 detail));
    return ExitStatus::BadInput;
}

ExitStatus runOnEach(const std::vector<Target>& targets, const TargetJob& job,
                     const Output& output) {
    if (targets.size() == 1) {
        output.print(job(targets.front()));
        return ExitStatus::Done;
    }
    Json summary = Json::array();
    ExitStatus status = ExitStatus::Done;
    for (const Target& target : targets) {
        Json row{{"target", target.name}};
        try {
            const Json result = job(target);
            row["ok"] = true;
            row["result"] = text(QT_TRANSLATE_NOOP("korrin::cli", "done"));
            row.update(result);
        } catch (const CliError& error) {
            reportError(error, target.name);
            row["ok"] = false;
            row["result"] = error.what();
            status = ExitStatus::Failed;
        }
        summary.push_back(std::move(row));
    }
    output.print(summary);
    return status;
}

}  // namespace korrin::cli

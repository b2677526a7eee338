// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <stdexcept>
#include <string>

namespace korrin::cli {

// The program's exit status, documented in its help and manual.
enum class ExitStatus : int {
    Done = 0,
    Failed = 1,    // the printer or the link failed (for a fleet: at least one target)
    BadInput = 2,  // bad usage, or a file or value the program cannot use
};

// What ends a job: the message (a window's text where one exists) and why, as the system said.
class CliError : public std::runtime_error {
public:
    CliError(ExitStatus status, const std::string& message, std::string detail = {})
        : std::runtime_error(message), status_(status), detail_(std::move(detail)) {}

    ExitStatus status() const { return status_; }
    const std::string& detail() const { return detail_; }

private:
    ExitStatus status_;
    std::string detail_;
};

[[noreturn]] inline void failBadInput(const std::string& message, std::string detail = {}) {
    throw CliError(ExitStatus::BadInput, message, std::move(detail));
}

[[noreturn]] inline void failOnPrinter(const std::string& message, std::string detail = {}) {
    throw CliError(ExitStatus::Failed, message, std::move(detail));
}

}  // namespace korrin::cli

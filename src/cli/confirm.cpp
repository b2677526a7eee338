// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/confirm.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/cli_error.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

// "y" or "yes" in any case, or the Korean yes, blanks around it allowed; anything else, an empty
// line or the end of the input keeps the printer as it is.
bool isYes(std::string answer) {
    std::erase_if(answer, [](unsigned char c) { return std::isspace(c) != 0; });
    std::ranges::transform(answer, answer.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes" || answer == "예";
}

}  // namespace

void addYesOption(CLI::App& command, bool& yes) {
    command.add_flag("--yes", yes, "Go ahead without asking; needed when there is no terminal");
}

bool canAskOnTerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
}

void requireTerminalOrYes(bool yes) {
    if (!yes && !canAskOnTerminal()) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli",
            "This command asks before it changes the printer, and there is no terminal to ask "
            "on: add --yes to go on without asking.")));
    }
}

void confirmOrRequireYes(const std::string& plan, bool yes) {
    requireTerminalOrYes(yes);
    // A script that said --yes gets no plan in its error output; a person on a terminal does.
    if (::isatty(STDERR_FILENO) == 1) {
        std::cerr << printable(plan) << '\n';
    }
    if (yes) {
        return;
    }
    std::cerr << text(QT_TRANSLATE_NOOP("korrin::cli", "Go on? [y/N] ")) << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer) || !isYes(answer)) {
        failOnPrinter(text(QT_TRANSLATE_NOOP("korrin::cli", "Not confirmed. Nothing was done.")));
    }
}

}  // namespace korrin::cli

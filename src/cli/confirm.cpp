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

// "y" or "yes" in any case, blanks around it allowed; anything else, an empty line or the end of
// the input keeps the printer as it is.
bool isYes(std::string answer) {
    std::erase_if(answer, [](unsigned char c) { return std::isspace(c) != 0; });
    std::ranges::transform(answer, answer.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return answer == "y" || answer == "yes";
}

}  // namespace

void addYesOption(CLI::App& command, bool& yes) {
    command.add_flag("--yes", yes,
                     "Go ahead without asking; needed when standard input is no terminal");
}

void confirmOrRequireYes(const std::string& question, bool yes) {
    if (yes) {
        return;
    }
    if (isatty(STDIN_FILENO) == 0) {
        failBadInput(text(QT_TRANSLATE_NOOP("korrin::cli",
                                            "Standard input is no terminal to ask on: give --yes "
                                            "to confirm. Nothing was done.")));
    }
    std::cerr << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    if (!isYes(answer)) {
        failBadInput(text(QT_TRANSLATE_NOOP("korrin::cli", "Not confirmed. Nothing was done.")));
    }
}

}  // namespace korrin::cli

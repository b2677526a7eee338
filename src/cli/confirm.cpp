// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/confirm.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>

#include "cli/cli_error.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

// "y" or "yes" in any letter case, or the Korean yes.
bool isYes(std::string answer) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    answer.erase(std::remove_if(answer.begin(), answer.end(), blank), answer.end());
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 3> kYes{"y", "yes", "예"};
    return std::find(kYes.begin(), kYes.end(), answer) != kYes.end();
}

}  // namespace

void addYesOption(CLI::App& command, bool& yes) {
    command.add_flag("--yes", yes, "Go ahead without asking (needed when no terminal asks)");
}

void confirmOrRequireYes(bool yes, const std::string& command, const std::string& question) {
    if (yes) {
        return;
    }
    if (::isatty(STDIN_FILENO) == 0) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP(
                "korrin::cli",
                "%1 cannot be undone: give --yes to run it without a terminal to ask on.")),
            {command}));
    }
    std::cerr << question << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    if (!isYes(answer)) {
        failBadInput(text(QT_TRANSLATE_NOOP("korrin::cli", "Not confirmed; nothing was sent.")));
    }
}

}  // namespace korrin::cli

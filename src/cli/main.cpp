// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/commands.h"
#include "cli/texts.h"
#include "ethernet/mask_settings.h"

namespace {

// CLI11 reports a mistyped command only as a missing one; git and ip name it.
bool namesUnknownCommand(const CLI::App& program, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return false;
    }
    try {
        program.get_subcommand(argv[1]);
        return false;
    } catch (const CLI::OptionNotFound&) {
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korrin::cli;
    useLanguageOfLocale();
    if (const auto variable = korrin::invalidMaskSetting()) {
        std::cerr << "korrin-cli: "
                  << windowText(korrin::TextWithArguments{korrin::kInvalidMaskSetting,
                                                          {std::string(*variable)}})
                  << '\n';
        return static_cast<int>(ExitStatus::BadInput);
    }
    CommandContext context;
    const std::unique_ptr<CLI::App> program = makeProgram(context);
    if (namesUnknownCommand(*program, argc, argv)) {
        std::cerr << "korrin-cli: "
                  << withArguments(
                         text(QT_TRANSLATE_NOOP("korrin::cli",
                                                "'%1' is not a command. See 'korrin-cli --help'.")),
                         {quotedValue(argv[1])})
                  << '\n';
        return static_cast<int>(ExitStatus::BadInput);
    }
    try {
        program->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = program->exit(error);
        return code == 0 ? 0 : static_cast<int>(ExitStatus::BadInput);
    } catch (...) {
        // Caught, so that the stack unwinds and every link is closed as its owner closes it.
        return static_cast<int>(reportUnexpectedError());
    }
    return static_cast<int>(context.status);
}

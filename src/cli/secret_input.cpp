// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/input_file.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

// The terminal on standard input stops echoing what is typed (the line break still shows) while
// the object lives.
class EchoOff {
public:
    EchoOff() : changed_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (changed_) {
            termios quiet = saved_;
            quiet.c_lflag = (quiet.c_lflag & ~tcflag_t{ECHO}) | ECHONL;
            changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (changed_) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool changed_;
};

}  // namespace

void addSecretOptions(CLI::App& command, SecretSource& source, const SecretOptions& options) {
    CLI::Option* file =
        command.add_option(options.fileOption, source.path, options.fileDescription);
    command.add_flag(options.stdinOption, source.standardInput, options.stdinDescription)
        ->excludes(file);
}

bool readSecretSource(const SecretSource& source, const std::string& prompt,
                      const std::function<void(std::istream&, const std::string&)>& read) {
    if (source.standardInput) {
        const std::string name = text(QT_TRANSLATE_NOOP("korrin::cli", "standard input"));
        if (::isatty(STDIN_FILENO) == 0) {
            read(std::cin, name);
            return true;
        }
        std::cerr << prompt << std::flush;
        const EchoOff echoOff;
        read(std::cin, name);
        return true;
    }
    if (source.path.empty()) {
        return false;
    }
    std::ifstream file = openInputFile(source.path);
    read(file, source.path);
    return true;
}

}  // namespace korrin::cli

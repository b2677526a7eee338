// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/secret_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <iterator>

#include "cli/input_file.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

// What the terminal was before echo went off, for the signal handler to put back.
termios echoingTerminal{};

// Ctrl-C or a kill during the prompt would leave the shell's terminal without echo: it is put
// back before the signal takes its usual course.
void restoreEchoAndDie(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &echoingTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal on standard input stops echoing what is typed (the line break still shows) while
// the object lives.
class EchoOff {
public:
    EchoOff() : changed_(::tcgetattr(STDIN_FILENO, &echoingTerminal) == 0) {
        if (!changed_) {
            return;
        }
        struct sigaction restoring {};
        restoring.sa_handler = restoreEchoAndDie;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], &restoring, &previous_[i]);
        }
        termios quiet = echoingTerminal;
        quiet.c_lflag = (quiet.c_lflag & ~tcflag_t{ECHO}) | ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    ~EchoOff() {
        if (!changed_) {
            return;
        }
        ::tcsetattr(STDIN_FILENO, TCSANOW, &echoingTerminal);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool changed_;
    struct sigaction previous_[std::size(kEndingSignals)]{};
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

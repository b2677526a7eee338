// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Secrets (keys, passwords, PINs) come from a file or from standard input, never from the command
// line, where every user of the machine reads them in the process list.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "cli/cli_app.h"

namespace korrin::cli {

// Where a command's secrets come from; neither given: none.
struct SecretSource {
    std::string path;
    bool standardInput = false;
};

// The options that give a source: fileOption FILE, or the flag stdinOption, not both.
struct SecretOptions {
    const char* fileOption;
    const char* fileDescription;
    const char* stdinOption;
    const char* stdinDescription;
};
void addSecretOptions(CLI::App& command, SecretSource& source, const SecretOptions& options);

// Hands the source to read with its name for messages (the file's path or "standard input");
// false when none was given. Standard input on a terminal is asked for with prompt on standard
// error and read without echo.
bool readSecretSource(const SecretSource& source, const std::string& prompt,
                      const std::function<void(std::istream&, const std::string&)>& read);

}  // namespace korrin::cli

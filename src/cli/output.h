// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "cli/cli_app.h"

namespace korrin::cli {

// Every result is built as JSON, keys in the order they were set.
using Json = nlohmann::ordered_json;

// Where results go: exact JSON with --json, otherwise readable text.
class Output {
public:
    void addTo(CLI::App& command);
    bool json() const { return json_; }

    // An object as "key: value" lines (nested objects as "key.sub"), an array of objects as a
    // table with a column per key, anything else as its text.
    void print(const Json& result) const;

private:
    bool json_ = false;
};

// The readable forms, for tests and for commands that print more than one result.
void printReadable(std::ostream& out, const Json& result);
// The JSON form: bytes of strings that are not UTF-8 written as U+FFFD.
void printJson(std::ostream& out, const Json& result);

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the fuzz targets of korrin-cli's file readers share: the input as the stream a reader
// takes, and the check that every refusal says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/cli_error.h"
#include "cli/output.h"
#include "cli/texts.h"
#include "fuzz_support.h"

namespace korrin::fuzz {

inline std::istringstream streamOf(const std::uint8_t* data, std::size_t size) {
    return std::istringstream(std::string(reinterpret_cast<const char*>(data), size));
}

// Runs the reading; a refusal must be a bad-input error with a message. Whether it was accepted.
template <typename Reading>
bool acceptedOrExplained(Reading reading) {
    try {
        reading();
        return true;
    } catch (const cli::CliError& error) {
        require(error.status() == cli::ExitStatus::BadInput, "a refused input is bad input");
        require(*error.what() != '\0', "a refusal carries a reason");
        return false;
    }
}

// Text as the terminal gets it holds no control character but the line break.
inline void requireNoControls(const std::string& shown) {
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        require(byte == '\n' || (byte >= 0x20 && byte != 0x7F), "no control reaches the terminal");
    }
}

// A result printed as the commands print it: JSON that reads back, readable text safe to show.
inline void requirePrintable(const cli::Json& result) {
    std::ostringstream json;
    cli::printJson(json, result);
    require(!cli::Json::parse(json.str(), nullptr, false).is_discarded(), "the JSON reads back");
    std::ostringstream readable;
    cli::printReadable(readable, result);
    requireNoControls(readable.str());
}

// A refusal as the error line shows it.
inline void requirePrintable(const cli::CliError& error) {
    requireNoControls(cli::printable(error.what()));
}

}  // namespace korrin::fuzz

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

}  // namespace korrin::fuzz

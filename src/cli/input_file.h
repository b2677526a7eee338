// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <fstream>
#include <string>

namespace korrin::cli {

// A file the user named, open for reading; CliError (BadInput) "Cannot read FILE." with the
// system's reason when it cannot be opened.
std::ifstream openInputFile(const std::string& path);

}  // namespace korrin::cli

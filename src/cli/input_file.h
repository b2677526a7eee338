// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <string>

#include "cli/output.h"

namespace korrin::cli {

// A file the user named, open for reading; CliError (BadInput) "Cannot read FILE." with the
// system's reason when it cannot be opened.
std::ifstream openInputFile(const std::string& path);

// The JSON files korrin-cli reads; each kind has a size bound far above any real one.
enum class JsonFileKind {
    SettingsProfile,
    WiFiProfile,
    WiFiSecrets,
    DirectSettings,
};

std::size_t sizeBound(JsonFileKind kind);

// Bounds checked while parsing, before a value is built: Korrin's files are flat objects of a
// few dozen names.
constexpr int kJsonDepthBound = 32;
constexpr std::size_t kJsonNameBound = 1024;

// The JSON document read from in (source names it in messages) or from the regular file at path,
// within the bounds of its kind. Throws CliError (BadInput), a syntax error as
// "SOURCE:LINE:COLUMN: what was expected".
Json readJson(std::istream& in, const std::string& source, JsonFileKind kind);
Json readJsonFile(const std::string& path, JsonFileKind kind);

}  // namespace korrin::cli

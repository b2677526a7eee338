// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <optional>
#include <string>

#include "settings/logo/logo_raster.h"

namespace korrin::cli {

// Writes the raster's dots as a grey PNG, one pixel a dot: black where the printer prints, white
// elsewhere, whole or not at all (a link at the path is replaced). Nullopt when written, otherwise
// why not.
std::optional<std::string> writeDotsPng(const std::string& path, const logo::LogoRaster& raster);

}  // namespace korrin::cli

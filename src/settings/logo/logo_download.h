// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The logo download (ESC @, then FS "q": the image count, and per image its size in units of eight
// dots and its raster) as Korrin sends it and as a printer takes it apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "connection/link.h"
#include "connection/parse_result.h"
#include "settings/direct/send_command.h"
#include "settings/logo/nv_bitmap.h"

namespace korrin::logo {

// 1B 40 1C 71 N: initialise, then FS "q" with N images.
std::vector<std::uint8_t> downloadHeader(std::size_t logoCount);
// xL xH yL yH: the logo's width and height in units of eight dots, low byte first.
std::array<std::uint8_t, 4> sizeBytes(const LogoRaster& logo);
// The whole download, as one piece of bytes (the exchange below writes it in parts).
std::vector<std::uint8_t> downloadBytes(std::span<const LogoRaster> logos);

// How far a download has come: bytes written of all the bytes it writes.
using DownloadProgress = std::function<void(std::size_t written, std::size_t total)>;

// Opens the link and writes the download over that one connection: the header, then per logo its
// size bytes, a pause, and its raster in parts (so progress can be seen), then closes the link.
// The first failed open or write ends it.
direct::SendResult downloadLogos(Link& link, std::span<const LogoRaster> logos,
                                 const DownloadProgress& progress);

// --- The printer's side ------------------------------------------------------------------------

// The whole length of the FS "q" definition (1C 71 N ...) that bytes start with, once every size
// it needs has arrived; nullopt until then. A receiver waits for that many bytes.
std::optional<std::size_t> definitionLength(std::span<const std::uint8_t> bytes);
// An FS "q" definition taken apart: its logos in order. Short while bytes are missing, an error
// for a count or a size of 0.
ParseResult<std::vector<LogoRaster>> parseLogoDefinition(std::span<const std::uint8_t> bytes);

}  // namespace korrin::logo

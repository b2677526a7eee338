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
#include "settings/logo/logo_raster.h"
#include "text/translatable.h"

namespace korrin::logo {

// FS "q": the leading bytes of a logo definition.
inline constexpr std::array<std::uint8_t, 2> kLogoDefinitionLead{0x1C, 0x71};
inline constexpr std::size_t kSizeBytesLength = 4;

// 1B 40 1C 71 N: initialise, then FS "q" with N images.
std::vector<std::uint8_t> downloadHeader(std::size_t logoCount);
// xL xH yL yH: the logo's width and height in units of eight dots, low byte first.
std::array<std::uint8_t, kSizeBytesLength> sizeBytes(const LogoRaster& logo);
// The FS "q" definition alone (1C 71 N, then per logo its size bytes and raster).
std::vector<std::uint8_t> definitionBytes(std::span<const LogoRaster> logos);
// The whole download, as one piece of bytes (the exchange below writes it in parts).
std::vector<std::uint8_t> downloadBytes(std::span<const LogoRaster> logos);

// Logos of a download that the logo memory (kRasterCapacity bytes of rasters) does not hold
// together.
struct LogoMemoryOverflow {
    std::size_t needed = 0;  // the raster bytes of all the logos
    std::vector<std::size_t>
        logos;  // the numbers (from 1) of those that do not fit after the ones before them

    bool operator==(const LogoMemoryOverflow&) const = default;
};
// Checked before anything of a download is sent; nullopt when all the logos fit.
std::optional<LogoMemoryOverflow> logoMemoryOverflow(std::span<const LogoRaster> logos);
// What the NV logo page says: %1 the bytes needed, %2 the memory, %3 the logos that do not fit.
TranslatableText logoMemoryOverflowText();

// How far a download has come: bytes written of all the bytes it writes.
using DownloadProgress = std::function<void(std::size_t written, std::size_t total)>;

// Opens the link and writes the download over that one connection: the header, then per logo its
// size bytes, a pause, and its raster in parts (so progress can be seen), then closes the link.
// Progress is reported after every write. The first failed open or write ends it; with no logos
// nothing happens.
direct::SendResult downloadLogos(Link& link, std::span<const LogoRaster> logos,
                                 const DownloadProgress& progress);

// --- The printer's side ------------------------------------------------------------------------

// The whole length of the FS "q" definition (1C 71 N ...) that bytes start with, once every size
// it needs has arrived; nullopt until then, and for bytes that do not start with 1C 71. A
// receiver waits for that many bytes.
std::optional<std::size_t> definitionLength(std::span<const std::uint8_t> bytes);
// An FS "q" definition taken apart: its logos in order. Missing for no bytes, BadFraming when they
// do not start with 1C 71 or go on after the last raster, Short while bytes are missing,
// OutOfRange for a count of 0 or a width or height of 0.
ParseResult<std::vector<LogoRaster>> parseLogoDefinition(std::span<const std::uint8_t> bytes);

}  // namespace korrin::logo

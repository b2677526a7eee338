// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The one-bit raster a printer stores as an NV logo (the FS "q" image layout): eight vertical dots
// a byte, the top one in bit 7, a 1 bit black; the bytes of a column top to bottom, the columns
// left to right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korrin::logo {

inline constexpr int kDotsPerByte = 8;

struct LogoRaster {
    // Both multiples of 8.
    int paddedWidth = 0;
    int paddedHeight = 0;
    // paddedWidth * paddedHeight / 8 bytes.
    std::vector<std::uint8_t> bytes;

    int bytesPerColumn() const { return paddedHeight / kDotsPerByte; }
    // Dot (x, y), y counted from the top, prints black.
    bool dot(int x, int y) const;
    bool operator==(const LogoRaster&) const = default;
};

// The raster as a plain PBM image ("P4"), black dots black, for a person to look at.
std::string pbmImage(const LogoRaster& raster);

}  // namespace korrin::logo

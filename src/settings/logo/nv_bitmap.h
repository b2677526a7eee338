// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Windows bitmap files read by Korrin itself, and their conversion into the one-bit raster a
// printer stores as an NV logo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "connection/parse_result.h"
#include "settings/logo/logo_raster.h"

namespace korrin::logo {

// The conversion's working planes hold 1000 x 1000 pixels, the printer's logo memory this many
// raster bytes.
inline constexpr int kMaxImageSide = 1000;
inline constexpr std::size_t kRasterCapacity = 0x18000;

// Why a file cannot be a logo; each has its own message in the window.
enum class BitmapRefusal {
    NotABitmap,  // no "BM", an unknown header, an impossible layout
    Compressed,  // RLE, JPEG or PNG inside the bitmap
    TooLarge,    // beyond kMaxImageSide or kRasterCapacity
    Unreadable,  // cannot be opened, empty, truncated, a colour index beyond the table
};

struct BitmapError {
    BitmapRefusal refusal = BitmapRefusal::Unreadable;
    // What exactly was wrong, for the message's detail text and the tests.
    std::string detail;
    bool operator==(const BitmapError&) const = default;
};

// "too large: 1200 x 10 pixels" and the like.
std::string describe(const BitmapError& error);

template <typename T>
using BitmapResult = ParseResult<T, BitmapError>;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A bitmap file as read: its size, depth and colour table, and its pixel rows as stored (bottom
// row first, or top row first for a negative height in the file).
class BitmapImage {
public:
    int width() const;
    int height() const;
    int bitsPerPixel() const;
    // The first colour of the table is white (one-bit files print the other colour's dots).
    bool whiteFirst() const;
    // The colour of pixel (x, y), y counted from the top: what a preview shows.
    Rgb colourAt(int x, int y) const;
    // The stored bits of pixel (x, y) of a one-bit file.
    bool bitAt(int x, int y) const;
    // ... whatever else the conversion needs, kept private where it can be.
};

// Parses a whole bitmap file: file header, information header (12, 40, 52, 56, 108 or 124 bytes),
// colour masks and colour table, pixel rows of 1, 4, 8, 16, 24 or 32 bits.
BitmapResult<BitmapImage> parseBitmap(std::span<const std::uint8_t> file);
// Reads the file (refused unreadable when it cannot be opened or read) and parses it.
BitmapResult<BitmapImage> readBitmapFile(const std::string& path);

// Turns bitmaps into logo rasters. One-bit pictures keep their dots (black prints whichever place
// the black colour has in the table); every other depth is reduced to grey and dithered by error
// diffusion. The working planes are kept and reused from one picture to the next.
class CNVBitmap {
public:
    LogoRaster convert(const BitmapImage& image);
};

}  // namespace korrin::logo

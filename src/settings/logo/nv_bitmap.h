// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Windows bitmap files read by Korrin itself, and their conversion into the one-bit raster a
// printer stores as an NV logo.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/parse_result.h"
#include "settings/logo/logo_raster.h"
#include "text/translatable.h"

namespace korrin::logo {

// The conversion's working planes hold 1000 x 1000 pixels, the printer's logo memory this many
// raster bytes.
inline constexpr int kMaxImageSide = 1000;
inline constexpr std::size_t kRasterCapacity = 0x18000;
// The largest bitmap file read at all. A 1000 x 1000 32-bit picture is 4 MB; the rest leaves room
// for colour profiles and the like.
inline constexpr std::size_t kMaxFileBytes = 32u << 20;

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

// What the NV logo page says for a refusal; the size refusal's text takes the longest side as %1
// and the memory in bytes as %2.
TranslatableText refusalText(BitmapRefusal refusal);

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

// A side in pixels rounded up to whole raster bytes (multiples of 8 dots).
int paddedSide(int pixels);
// The raster bytes of a picture of this size.
std::size_t rasterBytes(int width, int height);

// A bitmap file as read: its size, depth and colour table, and its pixel rows as stored (bottom
// row first, or top row first for a negative height in the file).
class BitmapImage {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    // The first colour of the table is white (one-bit files print the other colour's dots).
    bool whiteFirst() const;
    // The colour of pixel (x, y), y counted from the top: what a preview shows.
    Rgb colourAt(int x, int y) const;
    // The stored bits of pixel (x, y) of a one-bit file.
    bool bitAt(int x, int y) const;

private:
    friend class BitmapReader;
    friend class CNVBitmap;

    // One colour of a 16- or 32-bit pixel: its bits, moved down by shift, range over 0..maximum.
    struct ColourMask {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t maximum = 0;
    };

    // Row r in the file's order, and the row of a picture row counted from the top.
    const std::uint8_t* storedRow(int row) const;
    int storedRowOf(int y) const { return topDown_ ? y : height_ - 1 - y; }
    unsigned colourIndex(const std::uint8_t* row, int x) const;
    Rgb colourInRow(const std::uint8_t* row, int x) const;
    std::uint8_t maskedChannel(std::uint32_t pixel, const ColourMask& channel) const;

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    bool topDown_ = false;
    std::vector<Rgb> palette_;
    // Red, green, blue of 16- and 32-bit pixels.
    std::array<ColourMask, 3> masks_{};
    // The whole file; the pixel rows start at pixelOffset_, rowStride_ bytes each.
    std::vector<std::uint8_t> file_;
    std::size_t pixelOffset_ = 0;
    std::size_t rowStride_ = 0;
};

// Parses a whole bitmap file: file header, information header (12, 40, 52, 56, 108 or 124 bytes),
// colour masks and colour table, pixel rows of 1, 4, 8, 16, 24 or 32 bits.
BitmapResult<BitmapImage> parseBitmap(std::span<const std::uint8_t> file);
// Reads the file (refused unreadable when it cannot be opened or read) and parses it.
BitmapResult<BitmapImage> readBitmapFile(const std::string& path);

// A picture whose raster would not fit the printer's logo memory (kRasterCapacity): TooLarge.
std::optional<BitmapError> logoMemoryRefusal(const BitmapImage& image);
// What the NV page reads when the user picks a file: readBitmapFile, then the memory check.
BitmapResult<BitmapImage> readLogoFile(const std::string& path);

// Turns bitmaps into logo rasters. One-bit pictures keep their dots (black prints whichever place
// the black colour has in the table); every other depth is reduced to grey and dithered by error
// diffusion. The working planes are kept and reused from one picture to the next.
class CNVBitmap {
public:
    LogoRaster convert(const BitmapImage& image);

private:
    void buildRasterFromGrey(const BitmapImage& image, LogoRaster& raster);
    void buildRasterFromBits(const BitmapImage& image, LogoRaster& raster) const;
    void loadGreyRow(const BitmapImage& image, int storedRow, std::vector<int>& plane) const;
    static void diffuseRow(int* current, int* next, int* after, int width);
    static void packBlackDots(const int* results, int width, int y, LogoRaster& raster);

    // Error diffusion reaches two rows ahead: three rows of working values, each with margins on
    // either side so that the neighbours of edge pixels need no checks.
    std::array<std::vector<int>, 3> diffusionRows_;
};

}  // namespace korrin::logo

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Bitmap files read and converted into logo rasters: the sizes and padding, the one-bit tables,
// generated pictures of every depth against a plain conversion written here, and refused files.
#include "settings/logo/nv_bitmap.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_files.h"

namespace korrin::logo {
namespace {

namespace fs = std::filesystem;
using test::BitmapFile;
using test::bitmapFileBytes;
using test::putLittleEndian;

// Builds bitmap files in memory from a BitmapFile description, sends their bytes through
// parseBitmap and CNVBitmap::convert, and compares the dots with what the description implies. For
// generated pictures the expected dots come from plainDots, which works from the description alone
// and so shares no code path with the reader. The refusal tests patch or cut the bytes of a
// well-formed file and check the reason given. The LogoFiles tests take the same route through
// files on disk.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// The colour is used directly as each pixel's value, as 0xRRGGBB, and the depth stays at
// BitmapFile's default.
BitmapFile uniformFile(int width, int height, std::uint32_t rgb) {
    return BitmapFile{
        .width = width,
        .height = height,
        .pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), rgb)};
}

LogoRaster converted(const BitmapFile& file) {
    const auto image = parseBitmap(bitmapFileBytes(file));
    // error() is asked for only when there is one. A refused file is recorded as a failure and
    // gives an empty raster, so the caller's own checks still run.
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : describe(image.error()));
    return image.ok() ? CNVBitmap().convert(*image) : LogoRaster{};
}

int blackDots(const LogoRaster& raster) {
    int count = 0;
    // Covers the padded area too, so a black dot in the padding would raise the count.
    for (int x = 0; x < raster.paddedWidth; ++x) {
        for (int y = 0; y < raster.paddedHeight; ++y) {
            count += raster.dot(x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST(LogoConversion, PadsTwentyByTenToWholeBytesWithWhite) {
    const LogoRaster raster = converted(uniformFile(20, 10, 0x000000));
    EXPECT_EQ(raster.paddedWidth, 24);
    EXPECT_EQ(raster.paddedHeight, 16);
    // 24 x 16 dots at eight to a byte make 48 bytes.
    ASSERT_EQ(raster.bytes.size(), 48u);
    for (int x = 0; x < 24; ++x) {
        for (int y = 0; y < 16; ++y) {
            EXPECT_EQ(raster.dot(x, y), x < 20 && y < 10) << x << ", " << y;
        }
    }
}

TEST(LogoConversion, UniformGreysPrintAllNoneOrAboutHalf) {
    struct Case {
        std::uint32_t rgb;
        int fewest;
        int most;
    };
    // 64 is a multiple of 8, so there is no padding and the dots counted are exactly the picture's
    // 4096. Mid grey may give from 1638 to 2457 black dots, as the exact number depends on how the
    // rounding errors spread.
    constexpr int kSide = 64;
    constexpr int kDots = kSide * kSide;
    for (const Case& c : {Case{0x000000, kDots, kDots}, Case{0xFFFFFF, 0, 0},
                          Case{0x808080, kDots * 2 / 5, kDots * 3 / 5}}) {
        SCOPED_TRACE(c.rgb);
        const int black = blackDots(converted(uniformFile(kSide, kSide, c.rgb)));
        EXPECT_GE(black, c.fewest);
        EXPECT_LE(black, c.most);
    }
}

TEST(LogoConversion, OneBitFilesPrintTheirBlackPixelsInEitherTableOrder) {
    // A black diagonal on white, odd width, stored once with black first and once with white.
    constexpr int kWidth = 11;
    constexpr int kHeight = 9;
    for (const bool whiteFirst : {false, true}) {
        SCOPED_TRACE(whiteFirst);
        // The index that means black changes with the table order, while the picture itself stays
        // the same.
        const std::uint32_t black = whiteFirst ? 1 : 0;
        BitmapFile file{
            .width = kWidth,
            .height = kHeight,
            .bitsPerPixel = 1,
            .palette = whiteFirst ? std::vector{kWhite, kBlack} : std::vector{kBlack, kWhite}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                file.pixels.push_back(x == y ? black : 1 - black);
            }
        }
        const auto image = parseBitmap(bitmapFileBytes(file));
        ASSERT_TRUE(image.ok());
        EXPECT_EQ(image->whiteFirst(), whiteFirst);
        // (3, 3) lies on the black diagonal. bitAt gives the stored index and not the colour, so
        // black reads as 1 when white comes first.
        EXPECT_EQ(image->bitAt(3, 3), whiteFirst);
        const LogoRaster raster = CNVBitmap().convert(*image);
        for (int x = 0; x < raster.paddedWidth; ++x) {
            for (int y = 0; y < raster.paddedHeight; ++y) {
                // The raster is 16 x 16 but the picture has only 9 rows, so the diagonal ends at
                // (8, 8). From (9, 9) on, x == y is padding and must stay white.
                EXPECT_EQ(raster.dot(x, y), x == y && x < kHeight) << x << ", " << y;
            }
        }
    }
}

// --- A plain conversion of the described picture, to hold the reader and converter against ----

int countTrailingZeros(std::uint32_t mask) {
    int shift = 0;
    // The test for zero ends the loop for an empty mask, which has no set bit to stop at. For
    // 0x7E0 the result is 5.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel of n bits scales to 0..255 rounded to the nearest.
std::uint8_t maskedChannel(std::uint32_t value, std::uint32_t mask) {
    const int shift = countTrailingZeros(mask);
    // 64 bits, because a wide channel times 255 would not fit in 32. For a 5-bit channel the
    // maximum is 31, and a value of 16 gives (4080 + 15) / 31 = 132.
    const std::uint64_t maximum = mask >> shift;
    const std::uint64_t channel = (value & mask) >> shift;
    // Adding half the maximum before dividing rounds to the nearest. An empty mask gives 0 instead
    // of a division by zero.
    return static_cast<std::uint8_t>(maximum == 0 ? 0 : (channel * 255 + maximum / 2) / maximum);
}

Rgb plainColour(const BitmapFile& file, std::uint32_t value) {
    // Up to 8 bits the value is an index, so it must be below the palette's size.
    if (file.bitsPerPixel <= 8) {
        return file.palette[value];
    }
    if (file.bitsPerPixel == 24) {
        return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value)};
    }
    // Without masks of their own, 16-bit pixels are read as 5-5-5 and 32-bit pixels as 8-8-8. The
    // top bit of the one and the top byte of the other fall outside these masks and do not affect
    // the colour.
    const std::array<std::uint32_t, 3> masks = file.masks.value_or(
        file.bitsPerPixel == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x3E0, 0x1F}
                                : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF});
    return Rgb{maskedChannel(value, masks[0]), maskedChannel(value, masks[1]),
               maskedChannel(value, masks[2])};
}

int plainGrey(Rgb colour) {
    // The weights add up to 1000, so white stays 255 and a grey keeps its own value. The division
    // rounds down: pure red gives 76 and pure green 149, which fall on different sides of the
    // threshold of 128.
    return (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000;
}

// Dots from the top, row by row.
std::vector<bool> plainDots(const BitmapFile& file) {
    const int width = file.width;
    const int height = file.height;
    std::vector<bool> dots(static_cast<std::size_t>(width * height));
    // The description lists its pixels from the top whichever way the file stores its rows.
    const auto valueAt = [&](int x, int y) {
        return file.pixels[static_cast<std::size_t>(y * width + x)];
    };
    // One-bit pictures are not dithered. Index 0 prints black unless its colour is white, so with
    // two colours such as dark red and dark blue index 0 gives the black dots.
    if (file.bitsPerPixel == 1) {
        const std::uint32_t black = file.palette[0] == kWhite ? 1 : 0;
        for (std::size_t i = 0; i < dots.size(); ++i) {
            dots[i] = file.pixels[i] == black;
        }
        return dots;
    }
    // Worked through in the order the rows are stored.
    const auto fromTop = [&](int stored) { return file.topDown ? stored : height - 1 - stored; };
    std::vector<std::vector<int>> work(static_cast<std::size_t>(height),
                                       std::vector<int>(static_cast<std::size_t>(width)));
    for (int stored = 0; stored < height; ++stored) {
        for (int x = 0; x < width; ++x) {
            work[stored][x] = plainGrey(plainColour(file, valueAt(x, fromTop(stored))));
        }
    }
    // One neighbour that receives part of a pixel's error: its offset in storage order and its
    // weight out of 42.
    struct Share {
        int dx;
        int dy;
        int weight;
    };
    // The weights of Stucki's error diffusion, which add up to 42. They point only to the right or
    // to later rows, so a pixel already decided is not changed again.
    constexpr Share kShares[] = {{1, 0, 8},  {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4},
                                 {0, 1, 8},  {1, 1, 4}, {2, 1, 2},  {-2, 2, 1},
                                 {-1, 2, 2}, {0, 2, 4}, {1, 2, 2},  {2, 2, 1}};
    for (int stored = 0; stored < height; ++stored) {
        for (int x = 0; x < width; ++x) {
            const int value = work[stored][x];
            // 128 itself still counts as black.
            const bool black = value <= 128;
            // The difference between the pixel's grey and what gets printed, 0 for black or 255
            // for white. A grey of 100 prints black and leaves 100 to pass on; 200 prints white
            // and leaves -55.
            const int error = black ? value : value - 255;
            // Work runs in storage order, but the dots are returned from the top, so the row is
            // turned back here.
            dots[static_cast<std::size_t>(fromTop(stored) * width + x)] = black;
            for (const Share& share : kShares) {
                const int nx = x + share.dx;
                const int ny = stored + share.dy;
                // Shares that fall off the sides or past the last row are dropped. No lower bound
                // is needed for ny, since dy is never negative.
                if (nx >= 0 && nx < width && ny < height) {
                    // Each share is cut to a whole number and the sum is clamped straight away, so
                    // anything beyond 0..255 is lost. An error of 100 gives the right-hand
                    // neighbour 800 / 42 = 19, and a neighbour of 240 then stops at 255. Rounding
                    // or clamping at another point would change the dots and break the comparison.
                    work[ny][nx] = std::clamp(work[ny][nx] + error * share.weight / 42, 0, 255);
                }
            }
        }
    }
    return dots;
}

// Deterministic values below limit, that differ from pixel to pixel.
std::vector<std::uint32_t> scrambled(int count, std::uint64_t limit, std::uint32_t seed) {
    std::vector<std::uint32_t> values;
    std::uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2 to the 32, which makes the sequence the same on each
        // run and platform.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a sequence repeat after a few steps, so the lowest eight are
        // dropped. What remains is below 0x1000000, so a limit of that size or more takes nothing
        // off. The limit must not be 0.
        values.push_back(static_cast<std::uint32_t>((state >> 8) % limit));
    }
    return values;
}

std::vector<Rgb> colourfulPalette(int size) {
    std::vector<Rgb> palette;
    for (int i = 0; i < size; ++i) {
        // The steps 97, 53 and 31 are odd, so within 256 entries no channel repeats a value and a
        // wrong index shows up as a wrong colour. Entry 3 is 35, 159, 162.
        palette.push_back(Rgb{static_cast<std::uint8_t>(i * 97 % 256),
                              static_cast<std::uint8_t>(i * 53 % 256),
                              static_cast<std::uint8_t>(255 - i * 31 % 256)});
    }
    return palette;
}

// Takes the palette, masks, header size and row order from extra and overwrites its sizes, depth
// and pixels. For pictures with a palette, the limit has to stay within the table, or the file is
// refused for an index beyond it.
BitmapFile generated(int width, int height, int bits, std::uint64_t limit, BitmapFile extra = {}) {
    extra.width = width;
    extra.height = height;
    extra.bitsPerPixel = bits;
    // The seed depends only on width and depth, so a failing picture can be produced again
    // exactly.
    extra.pixels = scrambled(width * height, limit, static_cast<std::uint32_t>(width * 31 + bits));
    return extra;
}

TEST(LogoConversion, GeneratedPicturesMatchAPlainConversion) {
    struct Case {
        const char* name;
        BitmapFile file;
    };
    // Entry i is the grey i, which plainGrey leaves unchanged, so this case tests the dithering
    // apart from the colour weights.
    std::vector<Rgb> greyRamp;
    for (int i = 0; i < 256; ++i) {
        greyRamp.push_back(Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(i)});
    }
    // No width here is a multiple of 8, so each raster has padding columns to check. The limits
    // follow the format: the number of table entries in use, or the bits the channels take up,
    // such as 0x8000 for 5-5-5.
    const std::vector<Case> cases{
        {"1 bit, white first", generated(13, 5, 1, 2, {.palette = {kWhite, kBlack}})},
        {"1 bit, two colours, top-down",
         generated(9, 4, 1, 2, {.palette = {{200, 0, 0}, {0, 0, 90}}, .topDown = true})},
        {"4 bits, colourful", generated(15, 9, 4, 16, {.palette = colourfulPalette(16)})},
        {"4 bits, short table", generated(7, 3, 4, 5, {.palette = colourfulPalette(5)})},
        {"8 bits, grey ramp", generated(33, 17, 8, 256, {.palette = greyRamp})},
        {"8 bits, colourful, top-down",
         generated(21, 12, 8, 256, {.palette = colourfulPalette(256), .topDown = true})},
        {"8 bits, core header",
         generated(10, 6, 8, 40, {.palette = colourfulPalette(256), .headerSize = 12})},
        {"16 bits, 5-5-5", generated(17, 11, 16, 0x8000)},
        {"16 bits, 5-6-5 after the header",
         generated(9, 8, 16, 0x10000,
                   {.masks = std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}})},
        {"16 bits, 4-4-4 in a 56-byte header",
         generated(
             6, 7, 16, 0x1000,
             {.headerSize = 56, .masks = std::array<std::uint32_t, 3>{0x0F00, 0x00F0, 0x000F}})},
        {"24 bits, odd width", generated(13, 7, 24, 0x1000000)},
        {"24 bits, top-down, 124-byte header",
         generated(31, 9, 24, 0x1000000, {.topDown = true, .headerSize = 124})},
        {"32 bits, B G R X", generated(14, 10, 32, 0xFFFFFFFFu)},
        {"32 bits, masks in a 108-byte header",
         generated(12, 12, 32, 0xFFFFFFFFu,
                   {.headerSize = 108,
                    .masks = std::array<std::uint32_t, 3>{0x000000FF, 0x0000FF00, 0x00FF0000}})},
        {"32 bits, 10-bit channels, top-down",
         generated(5, 19, 32, 0x40000000,
                   {.topDown = true,
                    .masks = std::array<std::uint32_t, 3>{0x3FF00000, 0x000FFC00, 0x000003FF}})},
    };
    // One converter for all of them: its planes are reused from picture to picture.
    CNVBitmap converter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = parseBitmap(bitmapFileBytes(c.file));
        ASSERT_TRUE(image.ok()) << describe(image.error());
        const LogoRaster raster = converter.convert(*image);
        // Rounds up to whole bytes: a width of 13 gives 20 / 8 * 8 = 16.
        ASSERT_EQ(raster.paddedWidth, (c.file.width + 7) / 8 * 8);
        ASSERT_EQ(raster.paddedHeight, (c.file.height + 7) / 8 * 8);
        ASSERT_EQ(raster.bytes.size(),
                  static_cast<std::size_t>(raster.paddedWidth * raster.paddedHeight / 8));
        const std::vector<bool> dots = plainDots(c.file);
        // Differences are counted so that a wrong picture gives one failure instead of one for
        // each dot.
        int differing = 0;
        for (int y = 0; y < raster.paddedHeight; ++y) {
            for (int x = 0; x < raster.paddedWidth; ++x) {
                const bool inside = x < c.file.width && y < c.file.height;
                const std::size_t at = static_cast<std::size_t>(y * c.file.width + x);
                // Outside the picture, at does not point to the right pixel and may lie past the
                // end, so inside has to be tested before dots is read.
                differing += raster.dot(x, y) != (inside && dots[at]) ? 1 : 0;
                if (inside) {
                    const Rgb expected = plainColour(c.file, c.file.pixels[at]);
                    // The colour is compared as well, since a misread colour can still land on the
                    // right side of the threshold and give the right dot.
                    differing += image->colourAt(x, y) != expected ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// --- Refused files ------------------------------------------------------------------------------

std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::uint32_t value, int size = 4) {
    // The bytes come in by value, so the shared files below stay unchanged from case to case.
    // Two-byte fields need a size of 2, or the write would run into the field after them.
    putLittleEndian(bytes, at, value, size);
    return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(BitmapReading, RefusesBadFilesWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        BitmapRefusal refusal;
    };
    // 8 pixels of 3 bytes fill rows of 24 bytes, already a multiple of 4. There is no row padding,
    // so cutting off one byte removes part of a real pixel.
    const std::vector<std::uint8_t> good = bitmapFileBytes(generated(8, 4, 24, 0x1000000));
    // Masks that follow a 14-byte file header and a 40-byte information header take up bytes 54 to
    // 65, so the cut at 60 ends inside them.
    const std::vector<std::uint8_t> masked = bitmapFileBytes(generated(
        4, 4, 32, 0xFFFFFFFFu, {.masks = std::array<std::uint32_t, 3>{0xFF, 0xFF00, 0xFF0000}}));
    // The pixels may use indexes up to 255 with only four colours in the table. The compressed
    // cases built on this file therefore need the compression to be noticed before any index is
    // looked up.
    const std::vector<std::uint8_t> shortTable =
        bitmapFileBytes(generated(6, 2, 8, 256, {.palette = colourfulPalette(4)}));
    // Field positions count from the start of the file: the information header's own position plus
    // the offset inside it.
    const std::uint32_t kCompressionField = test::kBitmapInfoHeader + 16;
    const std::uint32_t kBitsField = test::kBitmapInfoHeader + 14;
    // Several files have more than one thing wrong, so the expected reason also fixes the order of
    // the checks. The file patched to 1001 pixels wide holds far too little pixel data, yet must
    // be called too large. A negative height only means rows stored from the top, so -1001 counts
    // as 1001 rows, while a negative width is no bitmap at all. The lowest 32-bit integer has no
    // positive counterpart, and an offset of 0xFFFFFFF0 would wrap if a size were added to it in
    // 32 bits.
    const std::vector<Case> cases{
        {"empty", {}, BitmapRefusal::Unreadable},
        {"only BM", {'B', 'M'}, BitmapRefusal::Unreadable},
        {"no BM", patched(good, 0, 'P' | 'N' << 8, 2), BitmapRefusal::NotABitmap},
        {"truncated file header", cut(good, 12), BitmapRefusal::Unreadable},
        {"truncated information header", cut(good, 30), BitmapRefusal::Unreadable},
        {"unknown information header", patched(good, test::kBitmapInfoHeader, 64),
         BitmapRefusal::NotABitmap},
        {"truncated colour masks", cut(masked, 60), BitmapRefusal::Unreadable},
        {"truncated pixel data", cut(good, good.size() - 1), BitmapRefusal::Unreadable},
        {"pixel offset beyond the file", patched(good, test::kBitmapPixelOffsetField, 0xFFFFFFF0),
         BitmapRefusal::Unreadable},
        {"colour table beyond the file",
         patched(shortTable, test::kBitmapColoursUsedField, 0xFFFFFFFF), BitmapRefusal::Unreadable},
        {"width whose rows overflow", patched(good, test::kBitmapWidthField, 0x7FFFFFFF),
         BitmapRefusal::TooLarge},
        {"height of the lowest integer", patched(good, test::kBitmapHeightField, 0x80000000),
         BitmapRefusal::TooLarge},
        {"negative width", patched(good, test::kBitmapWidthField, static_cast<std::uint32_t>(-8)),
         BitmapRefusal::NotABitmap},
        {"0 x 0", patched(patched(good, test::kBitmapWidthField, 0), test::kBitmapHeightField, 0),
         BitmapRefusal::NotABitmap},
        {"two planes", patched(good, test::kBitmapPlanesField, 2, 2), BitmapRefusal::NotABitmap},
        {"2 bits per pixel", patched(good, kBitsField, 2, 2), BitmapRefusal::NotABitmap},
        {"masks on 24 bits", patched(good, kCompressionField, 3), BitmapRefusal::NotABitmap},
        {"unknown compression", patched(good, kCompressionField, 9), BitmapRefusal::NotABitmap},
        {"RLE8", patched(shortTable, kCompressionField, 1), BitmapRefusal::Compressed},
        {"RLE4", patched(shortTable, kCompressionField, 2), BitmapRefusal::Compressed},
        {"JPEG", patched(good, kCompressionField, 4), BitmapRefusal::Compressed},
        {"PNG", patched(good, kCompressionField, 5), BitmapRefusal::Compressed},
        {"colour index beyond the table",
         bitmapFileBytes(generated(6, 2, 8, 5, {.palette = colourfulPalette(4)})),
         BitmapRefusal::Unreadable},
        {"1001 pixels wide", patched(good, test::kBitmapWidthField, 1001), BitmapRefusal::TooLarge},
        {"1001 pixels high",
         patched(good, test::kBitmapHeightField, static_cast<std::uint32_t>(-1001)),
         BitmapRefusal::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = parseBitmap(c.bytes);
        // Ends the test here if the file was accepted, since the checks below need an error to
        // look at.
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().refusal, c.refusal) << describe(image.error());
        EXPECT_FALSE(image.error().detail.empty());
    }
}

TEST(BitmapReading, ASideBeyondTheLimitNamesIt) {
    // One side over the limit is enough: the height of 10 is well within it.
    const auto image = parseBitmap(bitmapFileBytes(uniformFile(1200, 10, 0)));
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(describe(image.error()), "too large: 1200 x 10 pixels, more than 1000 on a side");
}

// A folder of the test's own, removed afterwards.
class LogoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "korrin-bitmaps-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Removes the folder with all its contents, so the tests need not delete what they write.
    void TearDown() override { fs::remove_all(folder_); }

    // Returns the full path, ready to hand to the readers. The same name may be written again
    // within a test, as the size cases do.
    std::string written(const std::string& name, const BitmapFile& file) const {
        const std::string path = (folder_ / name).string();
        test::writeBitmapFile(path, bitmapFileBytes(file));
        return path;
    }

    fs::path folder_;
};

TEST_F(LogoFiles, TheLogoMemoryTakesRastersUpTo98304Bytes) {
    struct Case {
        int width;
        int height;
        bool fits;
    };
    // 1000 x 784 is 125 x 784 = 98000 raster bytes, 1000 x 792 is 99000; 881 x 881 counts as
    // 888 x 888, 98568 bytes.
    for (const Case& c : {Case{1000, 784, true}, Case{1000, 792, false}, Case{881, 881, false},
                          Case{880, 888, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The pixel values are all 0, which the palette makes black; only the size matters here.
        const BitmapFile file{
            .width = c.width,
            .height = c.height,
            .bitsPerPixel = 1,
            .pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(c.width * c.height)),
            .palette = {kBlack, kWhite}};
        const std::string path = written("logo.bmp", file);
        // No side exceeds 1000, so the plain reader must accept all four files. A refusal below
        // can then only come from the limit on raster bytes that readLogoFile adds. 880 x 888
        // needs 110 x 888 = 97680 bytes and fits.
        ASSERT_TRUE(readBitmapFile(path).ok());
        const auto logo = readLogoFile(path);
        ASSERT_EQ(logo.ok(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(logo.error().refusal, BitmapRefusal::TooLarge);
            // The message has to name the limit, so that the user learns how much would fit.
            EXPECT_NE(logo.error().detail.find("98304 bytes"), std::string::npos)
                << logo.error().detail;
        }
    }
}

TEST_F(LogoFiles, RefusesFilesThatCannotBeReadOrAreFarTooBig) {
    const std::string huge = (folder_ / "huge.bmp").string();
    {
        // Starts as a well-formed bitmap, so its content gives no other reason for a refusal.
        std::vector<std::uint8_t> start = bitmapFileBytes(uniformFile(8, 8, 0));
        test::writeBitmapFile(huge, start);
    }
    // Grows the file to one byte over the limit, the smallest size that must be refused.
    fs::resize_file(huge, kMaxFileBytes + 1);
    struct Case {
        std::string path;
        BitmapRefusal refusal;
    };
    // A folder exists but cannot be read as a file, so it gets the same reason as a missing one.
    for (const Case& c :
         {Case{(folder_ / "missing.bmp").string(), BitmapRefusal::Unreadable},
          Case{folder_.string(), BitmapRefusal::Unreadable}, Case{huge, BitmapRefusal::TooLarge}}) {
        SCOPED_TRACE(c.path);
        const auto image = readLogoFile(c.path);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().refusal, c.refusal) << describe(image.error());
    }
}

TEST_F(LogoFiles, ReadsWhatWasWritten) {
    const BitmapFile file = generated(13, 7, 24, 0x1000000);
    const auto image = readLogoFile(written("picture.bmp", file));
    ASSERT_TRUE(image.ok()) << describe(image.error());
    // The reference comes from the same bytes parsed in memory, so a difference can only arise on
    // the way through the disk. Rows of 13 pixels take 39 bytes and are padded to 40, which puts
    // the row padding to the test too.
    EXPECT_EQ(CNVBitmap().convert(*image),
              CNVBitmap().convert(*parseBitmap(bitmapFileBytes(file))));
}

}  // namespace
}  // namespace korrin::logo

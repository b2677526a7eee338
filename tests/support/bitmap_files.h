// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Bitmap files for tests, built byte by byte from a description of the picture, with the file
// layout written out here again so that the reader under test is checked against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settings/logo/nv_bitmap.h"

namespace korrin::test {

using logo::Rgb;

struct BitmapFile {
    int width = 1;
    int height = 1;
    int bitsPerPixel = 24;
    // One value a pixel, rows from the top, left to right: the colour index up to 8 bits, the
    // stored 16- or 32-bit value, or 0xRRGGBB for 24 bits.
    std::vector<std::uint32_t> pixels{};
    // The colour table as written (4 bytes an entry, 3 in the 12-byte header).
    std::vector<Rgb> palette{};
    bool topDown = false;
    // 12, 40, 52, 56, 108 or 124.
    std::uint32_t headerSize = 40;
    // Written after a 40-byte header, inside the larger ones; compression 3 unless told.
    std::optional<std::array<std::uint32_t, 3>> masks{};
    std::optional<std::uint32_t> compression{};
    // The colour count field; the palette's size unless told.
    std::optional<std::uint32_t> coloursUsed{};
};

// Field offsets from the start of the file.
inline constexpr std::size_t kBitmapPixelOffsetField = 10;
inline constexpr std::size_t kBitmapInfoHeader = 14;
inline constexpr std::size_t kBitmapWidthField = kBitmapInfoHeader + 4;
inline constexpr std::size_t kBitmapHeightField = kBitmapInfoHeader + 8;
inline constexpr std::size_t kBitmapPlanesField = kBitmapInfoHeader + 12;
inline constexpr std::size_t kBitmapColoursUsedField = kBitmapInfoHeader + 32;

inline void putLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value,
                            int size = 4) {
    for (int i = 0; i < size; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The stored bytes of one row, padded to four bytes.
inline std::vector<std::uint8_t> bitmapRow(const BitmapFile& file, int y) {
    const int bits = file.bitsPerPixel;
    std::vector<std::uint8_t> row(static_cast<std::size_t>((file.width * bits + 31) / 32 * 4));
    for (int x = 0; x < file.width; ++x) {
        const std::uint32_t value = file.pixels[static_cast<std::size_t>(y * file.width + x)];
        if (bits < 8) {
            const int bit = x * bits;
            row[static_cast<std::size_t>(bit / 8)] |=
                static_cast<std::uint8_t>(value << (8 - bits - bit % 8));
        } else {
            // 0xRRGGBB as 24 bits is B G R: little endian, like the other depths.
            putLittleEndian(row, static_cast<std::size_t>(x * bits / 8), value, bits / 8);
        }
    }
    return row;
}

inline std::vector<std::uint8_t> bitmapFileBytes(const BitmapFile& file) {
    const bool core = file.headerSize == 12;
    const bool masksAfterHeader = file.masks && file.headerSize == 40;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t tableOffset = 14 + file.headerSize + (masksAfterHeader ? 12 : 0);
    const std::size_t pixelOffset = tableOffset + file.palette.size() * entrySize;
    std::vector<std::uint8_t> bytes(pixelOffset);
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittleEndian(bytes, kBitmapPixelOffsetField, static_cast<std::uint32_t>(pixelOffset));
    putLittleEndian(bytes, kBitmapInfoHeader, file.headerSize);
    if (core) {
        putLittleEndian(bytes, kBitmapInfoHeader + 4, static_cast<std::uint32_t>(file.width), 2);
        putLittleEndian(bytes, kBitmapInfoHeader + 6, static_cast<std::uint32_t>(file.height), 2);
        putLittleEndian(bytes, kBitmapInfoHeader + 8, 1, 2);
        putLittleEndian(bytes, kBitmapInfoHeader + 10,
                        static_cast<std::uint32_t>(file.bitsPerPixel), 2);
    } else {
        putLittleEndian(bytes, kBitmapWidthField, static_cast<std::uint32_t>(file.width));
        putLittleEndian(bytes, kBitmapHeightField,
                        static_cast<std::uint32_t>(file.topDown ? -file.height : file.height));
        putLittleEndian(bytes, kBitmapPlanesField, 1, 2);
        putLittleEndian(bytes, kBitmapInfoHeader + 14,
                        static_cast<std::uint32_t>(file.bitsPerPixel), 2);
        putLittleEndian(bytes, kBitmapInfoHeader + 16,
                        file.compression.value_or(file.masks ? 3 : 0));
        putLittleEndian(bytes, kBitmapColoursUsedField,
                        file.coloursUsed.value_or(static_cast<std::uint32_t>(file.palette.size())));
        if (file.masks) {
            for (std::size_t i = 0; i < 3; ++i) {
                putLittleEndian(bytes, kBitmapInfoHeader + 40 + 4 * i, (*file.masks)[i]);
            }
        }
    }
    for (std::size_t i = 0; i < file.palette.size(); ++i) {
        const Rgb& colour = file.palette[i];
        std::uint8_t* entry = bytes.data() + tableOffset + i * entrySize;
        entry[0] = colour.blue;
        entry[1] = colour.green;
        entry[2] = colour.red;
    }
    for (int stored = 0; stored < file.height; ++stored) {
        const std::vector<std::uint8_t> row =
            bitmapRow(file, file.topDown ? stored : file.height - 1 - stored);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    putLittleEndian(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

inline void writeBitmapFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace korrin::test

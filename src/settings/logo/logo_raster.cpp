// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/logo/logo_raster.h"

namespace korrin::logo {

bool LogoRaster::dot(int x, int y) const {
    const std::uint8_t column =
        bytes[static_cast<std::size_t>(x * bytesPerColumn() + y / kDotsPerByte)];
    return (column >> (kDotsPerByte - 1 - y % kDotsPerByte) & 1) != 0;
}

std::string pbmImage(const LogoRaster& raster) {
    std::string image = "P4\n" + std::to_string(raster.paddedWidth) + " " +
                        std::to_string(raster.paddedHeight) + "\n";
    // P4 rows are packed eight pixels a byte, the leftmost in bit 7, 1 for black; the width is a
    // multiple of 8, so rows need no padding.
    for (int y = 0; y < raster.paddedHeight; ++y) {
        for (int x = 0; x < raster.paddedWidth; x += kDotsPerByte) {
            std::uint8_t packed = 0;
            for (int bit = 0; bit < kDotsPerByte; ++bit) {
                packed = static_cast<std::uint8_t>(packed << 1 | (raster.dot(x + bit, y) ? 1 : 0));
            }
            image.push_back(static_cast<char>(packed));
        }
    }
    return image;
}

}  // namespace korrin::logo

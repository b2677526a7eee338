// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/png_file.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace korrin::cli {
namespace {

constexpr std::uint8_t kBlack = 0x00;
constexpr std::uint8_t kWhite = 0xFF;

}  // namespace

std::optional<std::string> writeDotsPng(const std::string& path, const logo::LogoRaster& raster) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(raster.paddedWidth) *
                                   static_cast<std::size_t>(raster.paddedHeight));
    for (int y = 0; y < raster.paddedHeight; ++y) {
        for (int x = 0; x < raster.paddedWidth; ++x) {
            grey[static_cast<std::size_t>(y * raster.paddedWidth + x)] =
                raster.dot(x, y) ? kBlack : kWhite;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.paddedWidth);
    image.height = static_cast<png_uint_32>(raster.paddedHeight);
    image.format = PNG_FORMAT_GRAY;
    if (png_image_write_to_file(&image, path.c_str(), 0, grey.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        return reason;
    }
    return std::nullopt;
}

}  // namespace korrin::cli

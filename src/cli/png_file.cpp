// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/png_file.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "settings/capture/capture_files.h"

namespace korrin::cli {
namespace {

constexpr std::uint8_t kBlack = 0x00;
constexpr std::uint8_t kWhite = 0xFF;

std::string failureOf(png_image& image) {
    const std::string reason = image.message;
    png_image_free(&image);
    return reason;
}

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
    // Made in memory, then written as every file of ours is: whole, through a temporary file.
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, grey.data(), 0, nullptr) == 0) {
        return failureOf(image);
    }
    std::vector<std::uint8_t> png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, grey.data(), 0, nullptr) == 0) {
        return failureOf(image);
    }
    png.resize(size);
    std::string cause;
    if (!writeFileWhole(path, png, cause)) {
        return cause;
    }
    return std::nullopt;
}

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Bitmap files: any bytes are a picture of 1 to 1000 pixels a side or a refusal that says why,
// and a picture converts into a raster of whole bytes whose added dots print white.
#include "fuzz_support.h"
#include "settings/logo/nv_bitmap.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

bool withinSides(int side) {
    return side >= 1 && side <= logo::kMaxImageSide;
}

void requireRasterOf(const logo::BitmapImage& image, const logo::LogoRaster& raster) {
    require(raster.paddedWidth % 8 == 0 && raster.paddedHeight % 8 == 0,
            "the raster's sides are whole bytes");
    require(raster.paddedWidth >= image.width() && raster.paddedWidth < image.width() + 8 &&
                raster.paddedHeight >= image.height() && raster.paddedHeight < image.height() + 8,
            "the raster's sides are the picture's, rounded up to 8");
    require(raster.bytes.size() ==
                static_cast<std::size_t>(raster.paddedWidth) * raster.paddedHeight / 8,
            "the raster holds W x H / 8 bytes");
    for (int x = 0; x < raster.paddedWidth; ++x) {
        for (int y = 0; y < raster.paddedHeight; ++y) {
            require(!(x >= image.width() || y >= image.height()) || !raster.dot(x, y),
                    "added columns and rows print white");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = logo::parseBitmap(inputOf(data, size));
    if (!image) {
        require(!image.error().detail.empty(), "a refusal says what was wrong");
        return 0;
    }
    require(withinSides(image->width()) && withinSides(image->height()),
            "a picture has 1 to 1000 pixels a side");
    static logo::CNVBitmap converter;
    requireRasterOf(*image, converter.convert(*image));
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The FS "q" logo definition as a printer takes it apart.
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "settings/logo/logo_download.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

// The length the count and the size bytes give (1C 71 N, then per image four size bytes and
// 8 x width x height raster bytes, the sizes low byte first); nullopt while a size is missing.
std::optional<std::size_t> lengthTheSizesGive(Input bytes) {
    if (bytes.size() < 3 || bytes[0] != 0x1C || bytes[1] != 0x71) {
        return std::nullopt;
    }
    std::size_t length = 3;
    for (int image = 0; image < bytes[2]; ++image) {
        if (bytes.size() < length + 4) {
            return std::nullopt;
        }
        const std::size_t width = bytes[length] | bytes[length + 1] << 8;
        const std::size_t height = bytes[length + 2] | bytes[length + 3] << 8;
        length += 4 + 8 * width * height;
    }
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input bytes = inputOf(data, size);
    const std::optional<std::size_t> length = logo::definitionLength(bytes);
    require(length == lengthTheSizesGive(bytes), "the length is what the count and sizes give");

    const auto parsed = logo::parseLogoDefinition(bytes);
    if (parsed) {
        require(length == bytes.size(), "a definition that parses is exactly its length long");
        require(logo::definitionBytes(*parsed) == std::vector(bytes.begin(), bytes.end()),
                "the logos give the bytes back");
        for (const logo::LogoRaster& raster : *parsed) {
            require(raster.paddedWidth > 0 && raster.paddedHeight > 0, "no logo is empty");
        }
    } else if (parsed.error().failure == ParseFailure::Short) {
        require(!length || *length > bytes.size(), "short only while bytes are missing");
    }
    if (length && *length <= bytes.size()) {
        const auto whole = logo::parseLogoDefinition(bytes.first(*length));
        require(whole.ok() || whole.error().failure == ParseFailure::OutOfRange,
                "the bytes of its length are a definition or have a size or count of 0");
    }
    return 0;
}

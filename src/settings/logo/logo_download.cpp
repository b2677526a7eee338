// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/logo/logo_download.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "connection/waits.h"
#include "settings/logo/nv_bitmap.h"

namespace korrin::logo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ESC @ initialises the printer before the definition.
constexpr std::array<std::uint8_t, 2> kInitialise{0x1B, 0x40};
// 1C 71 N, then per image xL xH yL yH and its raster.
constexpr std::size_t kDefinitionHeaderLength = kLogoDefinitionLead.size() + 1;
// Rasters go out in parts of this size: progress moves, and every write stays far inside the
// links' per-write bounds (the USB link allows 10 ms a byte of the whole write).
constexpr std::size_t kRasterPartLength = 1024;

// Sizes up to 65535 x 65535 units of 255 images overflow 32 bits.
static_assert(sizeof(std::size_t) >= 8);

// An image's size as its four size bytes give it, in units of eight dots.
struct ImageSize {
    std::size_t widthUnits;
    std::size_t heightUnits;

    std::size_t rasterLength() const { return widthUnits * heightUnits * kDotsPerByte; }
};

ImageSize imageSizeAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return {bytes[at] + bytes[at + 1] * 256u, bytes[at + 2] + bytes[at + 3] * 256u};
}

bool startsWithLead(std::span<const std::uint8_t> bytes) {
    const std::size_t compared = std::min(bytes.size(), kLogoDefinitionLead.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared),
                      kLogoDefinitionLead.begin());
}

void append(Bytes& bytes, std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

std::size_t downloadLength(std::span<const LogoRaster> logos) {
    std::size_t length = kInitialise.size() + kDefinitionHeaderLength;
    for (const LogoRaster& logo : logos) {
        length += kSizeBytesLength + logo.bytes.size();
    }
    return length;
}

// Writes on an open link and reports the bytes written so far after every write.
class ProgressWriter {
public:
    ProgressWriter(Link& link, std::size_t total, const DownloadProgress& progress)
        : link_(link), total_(total), progress_(progress) {}

    bool write(std::span<const std::uint8_t> bytes) {
        if (link_.send(bytes) != WriteStatus::Sent) {
            return false;
        }
        written_ += bytes.size();
        if (progress_) {
            progress_(written_, total_);
        }
        return true;
    }

private:
    Link& link_;
    const std::size_t total_;
    const DownloadProgress& progress_;
    std::size_t written_ = 0;
};

bool writeLogo(ProgressWriter& writer, const LogoRaster& logo) {
    if (!writer.write(sizeBytes(logo))) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLogoRasterPauseMs));
    const std::span<const std::uint8_t> raster(logo.bytes);
    for (std::size_t at = 0; at < raster.size(); at += kRasterPartLength) {
        if (!writer.write(raster.subspan(at, std::min(kRasterPartLength, raster.size() - at)))) {
            return false;
        }
    }
    return true;
}

WriteStatus writeDownload(Link& link, std::span<const LogoRaster> logos,
                          const DownloadProgress& progress) {
    ProgressWriter writer(link, downloadLength(logos), progress);
    if (!writer.write(downloadHeader(logos.size()))) {
        return WriteStatus::Failed;
    }
    const bool allWritten = std::all_of(logos.begin(), logos.end(), [&](const LogoRaster& logo) {
        return writeLogo(writer, logo);
    });
    return allWritten ? WriteStatus::Sent : WriteStatus::Failed;
}

std::string imageDetail(std::size_t image, const ImageSize& size) {
    return "image " + std::to_string(image) + ": " + std::to_string(size.widthUnits) + " x " +
           std::to_string(size.heightUnits) + " units";
}

}  // namespace

std::vector<std::uint8_t> downloadHeader(std::size_t logoCount) {
    Bytes header(kInitialise.begin(), kInitialise.end());
    append(header, kLogoDefinitionLead);
    header.push_back(static_cast<std::uint8_t>(logoCount));
    return header;
}

std::array<std::uint8_t, kSizeBytesLength> sizeBytes(const LogoRaster& logo) {
    const int widthUnits = logo.paddedWidth / kDotsPerByte;
    const int heightUnits = logo.paddedHeight / kDotsPerByte;
    return {
        static_cast<std::uint8_t>(widthUnits % 256), static_cast<std::uint8_t>(widthUnits / 256),
        static_cast<std::uint8_t>(heightUnits % 256), static_cast<std::uint8_t>(heightUnits / 256)};
}

std::vector<std::uint8_t> definitionBytes(std::span<const LogoRaster> logos) {
    Bytes bytes(kLogoDefinitionLead.begin(), kLogoDefinitionLead.end());
    bytes.push_back(static_cast<std::uint8_t>(logos.size()));
    for (const LogoRaster& logo : logos) {
        append(bytes, sizeBytes(logo));
        append(bytes, logo.bytes);
    }
    return bytes;
}

std::vector<std::uint8_t> downloadBytes(std::span<const LogoRaster> logos) {
    Bytes bytes(kInitialise.begin(), kInitialise.end());
    append(bytes, definitionBytes(logos));
    return bytes;
}

std::optional<LogoMemoryOverflow> logoMemoryOverflow(std::span<const LogoRaster> logos) {
    LogoMemoryOverflow overflow;
    for (std::size_t at = 0; at < logos.size(); ++at) {
        overflow.needed += logos[at].bytes.size();
        if (overflow.needed > kRasterCapacity) {
            overflow.logos.push_back(at + 1);
        }
    }
    if (overflow.logos.empty()) {
        return std::nullopt;
    }
    return overflow;
}

TranslatableText logoMemoryOverflowText() {
    return {"korrin::CXprtNV",
            QT_TRANSLATE_NOOP("korrin::CXprtNV",
                              "The logos need %1 bytes, more than the %2 bytes of the logo "
                              "memory. These do not fit: %3")};
}

direct::SendResult downloadLogos(Link& link, std::span<const LogoRaster> logos,
                                 const DownloadProgress& progress) {
    if (logos.empty()) {
        return {direct::SendOutcome::Sent, link.kind(), {}};
    }
    return direct::sendOverOneConnection(
        link, [&](Link& open) { return writeDownload(open, logos, progress); });
}

std::optional<std::size_t> definitionLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDefinitionHeaderLength || !startsWithLead(bytes)) {
        return std::nullopt;
    }
    std::size_t length = kDefinitionHeaderLength;
    for (std::size_t image = 0; image < bytes[kLogoDefinitionLead.size()]; ++image) {
        if (bytes.size() < length + kSizeBytesLength) {
            return std::nullopt;
        }
        length += kSizeBytesLength + imageSizeAt(bytes, length).rasterLength();
    }
    return length;
}

ParseResult<std::vector<LogoRaster>> parseLogoDefinition(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (!startsWithLead(bytes)) {
        return parseError(ParseFailure::BadFraming, "not FS \"q\"");
    }
    if (bytes.size() < kDefinitionHeaderLength) {
        return shortReply(bytes.size(), kDefinitionHeaderLength);
    }
    const std::size_t count = bytes[kLogoDefinitionLead.size()];
    if (count == 0) {
        return parseError(ParseFailure::OutOfRange, "image count 0");
    }
    std::vector<LogoRaster> logos;
    std::size_t at = kDefinitionHeaderLength;
    for (std::size_t image = 1; image <= count; ++image) {
        if (bytes.size() < at + kSizeBytesLength) {
            return shortReply(bytes.size(), at + kSizeBytesLength);
        }
        const ImageSize size = imageSizeAt(bytes, at);
        if (size.widthUnits == 0 || size.heightUnits == 0) {
            return parseError(ParseFailure::OutOfRange, imageDetail(image, size));
        }
        at += kSizeBytesLength;
        if (bytes.size() < at + size.rasterLength()) {
            return shortReply(bytes.size(), at + size.rasterLength());
        }
        const auto raster = bytes.subspan(at, size.rasterLength());
        logos.push_back({static_cast<int>(size.widthUnits) * kDotsPerByte,
                         static_cast<int>(size.heightUnits) * kDotsPerByte,
                         Bytes(raster.begin(), raster.end())});
        at += size.rasterLength();
    }
    if (bytes.size() > at) {
        return parseError(ParseFailure::BadFraming,
                          std::to_string(bytes.size() - at) + " bytes after the last image");
    }
    return logos;
}

}  // namespace korrin::logo

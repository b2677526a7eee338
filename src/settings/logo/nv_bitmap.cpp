// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/logo/nv_bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace korrin::logo {

// The file header: "BM", the file size, two reserved words, the offset of the pixel rows.
namespace file_header {
inline constexpr std::size_t kSize = 14;
inline constexpr std::size_t kPixelOffset = 10;
}  // namespace file_header

// The information header, from its start: its own size first. The 40-byte form and those that
// extend it share the fields up to the colour count; 52 bytes and more hold the colour masks at
// kMasks. The 12-byte core form has 16-bit sizes and no compression.
namespace info_header {
inline constexpr std::size_t kSizeField = 0;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitsPerPixel = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kColoursUsed = 32;
inline constexpr std::size_t kMasks = 40;
inline constexpr std::size_t kCoreWidth = 4;
inline constexpr std::size_t kCoreHeight = 6;
inline constexpr std::size_t kCorePlanes = 8;
inline constexpr std::size_t kCoreBitsPerPixel = 10;

inline constexpr std::uint32_t kCoreSize = 12;
inline constexpr std::uint32_t kBasicSize = 40;
inline constexpr std::array<std::uint32_t, 6> kKnownSizes{kCoreSize, kBasicSize, 52, 56, 108, 124};
// The first size that holds the three colour masks itself.
inline constexpr std::uint32_t kSizeWithMasks = 52;
}  // namespace info_header

namespace {

enum Compression : std::uint32_t {
    kUncompressed = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

constexpr std::array<int, 6> kDepths{1, 4, 8, 16, 24, 32};
// Colour masks (red, green, blue) of pixels stored without masks: 5-5-5 and B G R X.
constexpr std::array<std::uint32_t, 3> kDefault16BitMasks{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kDefault32BitMasks{0xFF0000, 0x00FF00, 0x0000FF};
// Colour table entries: blue, green, red, reserved; the core form leaves out the reserved byte.
constexpr std::size_t kTableEntrySize = 4;
constexpr std::size_t kCoreTableEntrySize = 3;
constexpr std::uint32_t kChannelMaximum = 255;

// Error diffusion: values above the threshold print white; each share is error * weight / 42.
constexpr int kThreshold = 128;
constexpr int kWhite = 255;
constexpr int kWeightSum = 42;
constexpr int kRowMargin = 2;
constexpr int kDiffusionRows = 3;
constexpr int kBlackResult = 1;

BitmapError refuse(BitmapRefusal refusal, std::string detail) {
    return BitmapError{refusal, std::move(detail)};
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::uint32_t le16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t le32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Grey = 0.299 R + 0.587 G + 0.114 B, integer part, computed exactly in integers.
int greyOf(Rgb colour) {
    return (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000;
}

// The dots of one row from the top: one bit in every column's byte of that row's band.
class DotRow {
public:
    DotRow(LogoRaster& raster, int y)
        : band_(raster.bytes.data() + y / kDotsPerByte),
          columnBytes_(static_cast<std::size_t>(raster.bytesPerColumn())),
          bit_(static_cast<std::uint8_t>(0x80 >> (y % kDotsPerByte))) {}
    void setBlack(int x) { band_[static_cast<std::size_t>(x) * columnBytes_] |= bit_; }

private:
    std::uint8_t* band_;
    std::size_t columnBytes_;
    std::uint8_t bit_;
};

void diffuse(int& cell, int share) {
    cell = std::clamp(cell + share, 0, kWhite);
}

// The sizes and fields of the headers, read before anything is trusted.
struct HeaderFields {
    std::uint32_t infoSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t coloursUsed = 0;
};

}  // namespace

class BitmapReader {
public:
    static BitmapResult<BitmapImage> parse(std::vector<std::uint8_t> file);

private:
    explicit BitmapReader(std::vector<std::uint8_t> file) { image_.file_ = std::move(file); }

    std::size_t fileSize() const { return image_.file_.size(); }
    const std::uint8_t* at(std::size_t offset) const { return image_.file_.data() + offset; }

    std::optional<BitmapError> readHeaders();
    std::optional<BitmapError> checkLayout() const;
    std::optional<BitmapError> readMasks();
    std::optional<BitmapError> readColourTable();
    std::optional<BitmapError> locatePixelRows();
    std::optional<BitmapError> checkColourIndices() const;

    HeaderFields fields_;
    BitmapImage image_;
};

BitmapResult<BitmapImage> BitmapReader::parse(std::vector<std::uint8_t> file) {
    BitmapReader reader(std::move(file));
    for (const auto step : {&BitmapReader::readHeaders, &BitmapReader::readMasks,
                            &BitmapReader::readColourTable, &BitmapReader::locatePixelRows}) {
        if (auto error = (reader.*step)()) {
            return *std::move(error);
        }
    }
    if (auto error = reader.checkColourIndices()) {
        return *std::move(error);
    }
    return std::move(reader.image_);
}

std::optional<BitmapError> BitmapReader::readHeaders() {
    if (fileSize() == 0) {
        return refuse(BitmapRefusal::Unreadable, "empty file");
    }
    if (fileSize() >= 2 && (*at(0) != 'B' || *at(1) != 'M')) {
        return refuse(BitmapRefusal::NotABitmap, "no \"BM\" at the start");
    }
    if (fileSize() < file_header::kSize + 4) {
        return refuse(BitmapRefusal::Unreadable, "truncated file header");
    }
    const std::uint8_t* info = at(file_header::kSize);
    fields_.infoSize = le32(info + info_header::kSizeField);
    if (std::ranges::find(info_header::kKnownSizes, fields_.infoSize) ==
        info_header::kKnownSizes.end()) {
        return refuse(BitmapRefusal::NotABitmap, "unknown information header of " +
                                                     std::to_string(fields_.infoSize) + " bytes");
    }
    if (fileSize() < file_header::kSize + fields_.infoSize) {
        return refuse(BitmapRefusal::Unreadable, "truncated information header");
    }
    if (fields_.infoSize == info_header::kCoreSize) {
        fields_.width = le16(info + info_header::kCoreWidth);
        fields_.height = le16(info + info_header::kCoreHeight);
        fields_.planes = le16(info + info_header::kCorePlanes);
        fields_.bitsPerPixel = static_cast<int>(le16(info + info_header::kCoreBitsPerPixel));
    } else {
        fields_.width = static_cast<std::int32_t>(le32(info + info_header::kWidth));
        fields_.height = static_cast<std::int32_t>(le32(info + info_header::kHeight));
        fields_.planes = le16(info + info_header::kPlanes);
        fields_.bitsPerPixel = static_cast<int>(le16(info + info_header::kBitsPerPixel));
        fields_.compression = le32(info + info_header::kCompression);
        fields_.coloursUsed = le32(info + info_header::kColoursUsed);
    }
    if (auto error = checkLayout()) {
        return error;
    }
    image_.width_ = static_cast<int>(fields_.width);
    image_.height_ = static_cast<int>(std::abs(fields_.height));
    image_.topDown_ = fields_.height < 0;
    image_.bitsPerPixel_ = fields_.bitsPerPixel;
    return std::nullopt;
}

std::optional<BitmapError> BitmapReader::checkLayout() const {
    switch (fields_.compression) {
        case kRle8:
        case kRle4:
            return refuse(BitmapRefusal::Compressed, "run-length encoded pixels");
        case kJpeg:
            return refuse(BitmapRefusal::Compressed, "JPEG inside the bitmap");
        case kPng:
            return refuse(BitmapRefusal::Compressed, "PNG inside the bitmap");
        case kUncompressed:
        case kBitFields:
        case kAlphaBitFields:
            break;
        default:
            return refuse(BitmapRefusal::NotABitmap,
                          "unknown compression " + std::to_string(fields_.compression));
    }
    if (std::ranges::find(kDepths, fields_.bitsPerPixel) == kDepths.end()) {
        return refuse(BitmapRefusal::NotABitmap,
                      std::to_string(fields_.bitsPerPixel) + " bits per pixel");
    }
    if (fields_.compression != kUncompressed && fields_.bitsPerPixel != 16 &&
        fields_.bitsPerPixel != 32) {
        return refuse(BitmapRefusal::NotABitmap,
                      "colour masks on " + std::to_string(fields_.bitsPerPixel) + "-bit pixels");
    }
    if (fields_.planes != 1) {
        return refuse(BitmapRefusal::NotABitmap, std::to_string(fields_.planes) + " planes");
    }
    if (fields_.width <= 0 || fields_.height == 0) {
        return refuse(BitmapRefusal::NotABitmap,
                      "no pixels: " + sizeText(fields_.width, fields_.height));
    }
    if (fields_.width > kMaxImageSide || std::abs(fields_.height) > kMaxImageSide) {
        return refuse(BitmapRefusal::TooLarge, sizeText(fields_.width, std::abs(fields_.height)) +
                                                   ", more than " + std::to_string(kMaxImageSide) +
                                                   " on a side");
    }
    return std::nullopt;
}

std::optional<BitmapError> BitmapReader::readMasks() {
    const int bits = fields_.bitsPerPixel;
    if (bits != 16 && bits != 32) {
        return std::nullopt;
    }
    std::array<std::uint32_t, 3> masks = bits == 16 ? kDefault16BitMasks : kDefault32BitMasks;
    if (fields_.compression != kUncompressed) {
        // After the 40-byte header the masks follow it; the larger headers hold them.
        const std::size_t offset = file_header::kSize + info_header::kMasks;
        if (fileSize() < offset + masks.size() * 4) {
            return refuse(BitmapRefusal::Unreadable, "truncated colour masks");
        }
        for (std::size_t i = 0; i < masks.size(); ++i) {
            masks[i] = le32(at(offset + 4 * i));
        }
    }
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const int shift = masks[i] == 0 ? 0 : std::countr_zero(masks[i]);
        image_.masks_[i] = {masks[i], shift, masks[i] >> shift};
    }
    return std::nullopt;
}

std::optional<BitmapError> BitmapReader::readColourTable() {
    const int bits = fields_.bitsPerPixel;
    if (bits > 8) {
        return std::nullopt;
    }
    const bool core = fields_.infoSize == info_header::kCoreSize;
    const std::uint64_t addressable = 1u << bits;
    // The core header has no colour count: its table is always whole.
    const std::uint64_t entries = fields_.coloursUsed == 0 ? addressable : fields_.coloursUsed;
    const std::size_t entrySize = core ? kCoreTableEntrySize : kTableEntrySize;
    const std::uint64_t start = file_header::kSize + fields_.infoSize;
    if (start + entries * entrySize > fileSize()) {
        return refuse(BitmapRefusal::Unreadable, "colour table of " + std::to_string(entries) +
                                                     " entries beyond the end of the file");
    }
    const std::uint64_t kept = std::min(entries, addressable);
    image_.palette_.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const std::uint8_t* entry = at(start + i * entrySize);
        image_.palette_[i] = Rgb{entry[2], entry[1], entry[0]};
    }
    return std::nullopt;
}

std::optional<BitmapError> BitmapReader::locatePixelRows() {
    const std::uint64_t offset = le32(at(file_header::kPixelOffset));
    const std::uint64_t stride = (static_cast<std::uint64_t>(image_.width_) *
                                      static_cast<std::uint64_t>(image_.bitsPerPixel_) +
                                  31) /
                                 32 * 4;
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(image_.height_);
    if (offset > fileSize() || needed > fileSize() - offset) {
        const std::uint64_t present = offset > fileSize() ? 0 : fileSize() - offset;
        return refuse(BitmapRefusal::Unreadable,
                      "truncated pixel data: " + std::to_string(present) + " of " +
                          std::to_string(needed) + " bytes");
    }
    image_.pixelOffset_ = offset;
    image_.rowStride_ = stride;
    return std::nullopt;
}

std::optional<BitmapError> BitmapReader::checkColourIndices() const {
    const std::size_t tableSize = image_.palette_.size();
    if (image_.bitsPerPixel_ > 8 || tableSize == (1u << image_.bitsPerPixel_)) {
        return std::nullopt;
    }
    for (int row = 0; row < image_.height_; ++row) {
        const std::uint8_t* pixels = image_.storedRow(row);
        for (int x = 0; x < image_.width_; ++x) {
            const unsigned index = image_.colourIndex(pixels, x);
            if (index >= tableSize) {
                return refuse(BitmapRefusal::Unreadable, "colour index " + std::to_string(index) +
                                                             " beyond the table of " +
                                                             std::to_string(tableSize));
            }
        }
    }
    return std::nullopt;
}

// --- BitmapImage --------------------------------------------------------------------------------

bool BitmapImage::whiteFirst() const {
    return !palette_.empty() && palette_.front() == Rgb{0xFF, 0xFF, 0xFF};
}

Rgb BitmapImage::colourAt(int x, int y) const {
    return colourInRow(storedRow(storedRowOf(y)), x);
}

bool BitmapImage::bitAt(int x, int y) const {
    return colourIndex(storedRow(storedRowOf(y)), x) != 0;
}

const std::uint8_t* BitmapImage::storedRow(int row) const {
    return file_.data() + pixelOffset_ + static_cast<std::size_t>(row) * rowStride_;
}

// One-bit pixels from bit 7 on, four-bit pixels high nibble first.
unsigned BitmapImage::colourIndex(const std::uint8_t* row, int x) const {
    switch (bitsPerPixel_) {
        case 1:
            return row[x / 8] >> (7 - x % 8) & 1;
        case 4:
            return row[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0xF;
        default:
            return row[x];
    }
}

Rgb BitmapImage::colourInRow(const std::uint8_t* row, int x) const {
    switch (bitsPerPixel_) {
        case 16:
        case 32: {
            const std::uint32_t pixel = bitsPerPixel_ == 16 ? le16(row + 2 * x) : le32(row + 4 * x);
            return Rgb{maskedChannel(pixel, masks_[0]), maskedChannel(pixel, masks_[1]),
                       maskedChannel(pixel, masks_[2])};
        }
        case 24: {
            const std::uint8_t* pixel = row + 3 * x;
            return Rgb{pixel[2], pixel[1], pixel[0]};
        }
        default:
            return palette_[colourIndex(row, x)];
    }
}

// A channel of fewer or more than eight bits is scaled to 0..255, rounded to the nearest.
std::uint8_t BitmapImage::maskedChannel(std::uint32_t pixel, const ColourMask& channel) const {
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.maximum == kChannelMaximum || channel.maximum == 0) {
        return static_cast<std::uint8_t>(value);
    }
    return static_cast<std::uint8_t>((value * kChannelMaximum + channel.maximum / 2) /
                                     channel.maximum);
}

// --- Reading ------------------------------------------------------------------------------------

TranslatableText refusalText(BitmapRefusal refusal) {
    constexpr const char* kPageContext = "korrin::CXprtNV";
    switch (refusal) {
        case BitmapRefusal::NotABitmap:
            return {kPageContext,
                    QT_TRANSLATE_NOOP("korrin::CXprtNV", "The file is not a bitmap (BMP) file.")};
        case BitmapRefusal::Compressed:
            return {kPageContext,
                    QT_TRANSLATE_NOOP("korrin::CXprtNV", "Compressed bitmaps are not supported.")};
        case BitmapRefusal::TooLarge:
            return {kPageContext, QT_TRANSLATE_NOOP("korrin::CXprtNV",
                                                    "The image is too large. A logo can be at "
                                                    "most %1 x %1 pixels and %2 bytes.")};
        case BitmapRefusal::Unreadable:
            break;
    }
    return {kPageContext, QT_TRANSLATE_NOOP("korrin::CXprtNV", "The file cannot be read.")};
}

std::string describe(const BitmapError& error) {
    const char* refusal = "";
    switch (error.refusal) {
        case BitmapRefusal::NotABitmap:
            refusal = "not a bitmap";
            break;
        case BitmapRefusal::Compressed:
            refusal = "compressed";
            break;
        case BitmapRefusal::TooLarge:
            refusal = "too large";
            break;
        case BitmapRefusal::Unreadable:
            refusal = "unreadable";
            break;
    }
    return error.detail.empty() ? std::string(refusal) : std::string(refusal) + ": " + error.detail;
}

int paddedSide(int pixels) {
    return (pixels + kDotsPerByte - 1) / kDotsPerByte * kDotsPerByte;
}

std::size_t rasterBytes(int width, int height) {
    return static_cast<std::size_t>(paddedSide(width)) *
           static_cast<std::size_t>(paddedSide(height)) / kDotsPerByte;
}

BitmapResult<BitmapImage> parseBitmap(std::span<const std::uint8_t> file) {
    return BitmapReader::parse(std::vector<std::uint8_t>(file.begin(), file.end()));
}

namespace {

BitmapError unreadableFile(const std::string& path) {
    return refuse(BitmapRefusal::Unreadable, std::string(std::strerror(errno)) + ": " + path);
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

BitmapResult<BitmapImage> readBitmapFile(const std::string& path) {
    const OpenFile file(path);
    struct stat status {};
    if (file.descriptor() < 0 || ::fstat(file.descriptor(), &status) != 0) {
        return unreadableFile(path);
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxFileBytes) {
        return refuse(BitmapRefusal::TooLarge, "a file of " + std::to_string(status.st_size) +
                                                   " bytes, more than " +
                                                   std::to_string(kMaxFileBytes));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.descriptor(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return unreadableFile(path);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return BitmapReader::parse(std::move(bytes));
}

std::optional<BitmapError> logoMemoryRefusal(const BitmapImage& image) {
    const std::size_t needed = rasterBytes(image.width(), image.height());
    if (needed <= kRasterCapacity) {
        return std::nullopt;
    }
    return refuse(BitmapRefusal::TooLarge,
                  sizeText(image.width(), image.height()) + " need a raster of " +
                      std::to_string(needed) + " bytes, more than the " +
                      std::to_string(kRasterCapacity) + " bytes of the logo memory");
}

BitmapResult<BitmapImage> readLogoFile(const std::string& path) {
    auto image = readBitmapFile(path);
    if (image) {
        if (auto refusal = logoMemoryRefusal(*image)) {
            return *std::move(refusal);
        }
    }
    return image;
}

// --- Conversion ---------------------------------------------------------------------------------

LogoRaster CNVBitmap::convert(const BitmapImage& image) {
    LogoRaster raster;
    raster.paddedWidth = paddedSide(image.width());
    raster.paddedHeight = paddedSide(image.height());
    raster.bytes.assign(rasterBytes(image.width(), image.height()), 0);
    if (image.bitsPerPixel() == 1) {
        buildRasterFromBits(image, raster);
    } else {
        buildRasterFromGrey(image, raster);
    }
    return raster;
}

// The stored bit is the dot when the table starts with white; otherwise its inverse is, so the
// black pixels print in either table order.
void CNVBitmap::buildRasterFromBits(const BitmapImage& image, LogoRaster& raster) const {
    const unsigned dotBit = image.whiteFirst() ? 1 : 0;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.storedRow(image.storedRowOf(y));
        DotRow dots(raster, y);
        for (int x = 0; x < image.width(); ++x) {
            if (image.colourIndex(row, x) == dotBit) {
                dots.setBlack(x);
            }
        }
    }
}

void CNVBitmap::loadGreyRow(const BitmapImage& image, int storedRow,
                            std::vector<int>& plane) const {
    const std::uint8_t* row = image.storedRow(storedRow);
    int* cells = plane.data() + kRowMargin;
    for (int x = 0; x < image.width(); ++x) {
        cells[x] = greyOf(image.colourInRow(row, x));
    }
}

// Rows in the stored order, each left to right; each row's results are packed once it is done.
void CNVBitmap::buildRasterFromGrey(const BitmapImage& image, LogoRaster& raster) {
    const int width = image.width();
    const int height = image.height();
    for (auto& row : diffusionRows_) {
        row.resize(static_cast<std::size_t>(width + 2 * kRowMargin));
    }
    for (int r = 0; r < std::min(kDiffusionRows, height); ++r) {
        loadGreyRow(image, r, diffusionRows_[static_cast<std::size_t>(r)]);
    }
    const auto rowAt = [this](int r) {
        return diffusionRows_[static_cast<std::size_t>(r % kDiffusionRows)].data() + kRowMargin;
    };
    for (int r = 0; r < height; ++r) {
        diffuseRow(rowAt(r), rowAt(r + 1), rowAt(r + 2), width);
        // The mapping between stored rows and rows from the top is its own inverse.
        packBlackDots(rowAt(r), width, image.storedRowOf(r), raster);
        if (r + kDiffusionRows < height) {
            loadGreyRow(image, r + kDiffusionRows,
                        diffusionRows_[static_cast<std::size_t>(r % kDiffusionRows)]);
        }
    }
}

// Shares go to x+1 (8) and x+2 (4), to x-2..x+2 of the next row (2 4 8 4 2) and of the row after
// (1 2 4 2 1). Shares that fall outside the picture land in the margins or in rows never loaded,
// and are never read. Each pixel's cell then holds its result, kBlackResult or not.
void CNVBitmap::diffuseRow(int* current, int* next, int* after, int width) {
    for (int x = 0; x < width; ++x) {
        const int value = current[x];
        const bool black = value <= kThreshold;
        const int error = black ? value : value - kWhite;
        current[x] = black ? kBlackResult : 0;
        const int share1 = error / kWeightSum;
        const int share2 = error * 2 / kWeightSum;
        const int share4 = error * 4 / kWeightSum;
        const int share8 = error * 8 / kWeightSum;
        diffuse(current[x + 1], share8);
        diffuse(current[x + 2], share4);
        diffuse(next[x - 2], share2);
        diffuse(next[x - 1], share4);
        diffuse(next[x], share8);
        diffuse(next[x + 1], share4);
        diffuse(next[x + 2], share2);
        diffuse(after[x - 2], share1);
        diffuse(after[x - 1], share2);
        diffuse(after[x], share4);
        diffuse(after[x + 1], share2);
        diffuse(after[x + 2], share1);
    }
}

void CNVBitmap::packBlackDots(const int* results, int width, int y, LogoRaster& raster) {
    DotRow dots(raster, y);
    for (int x = 0; x < width; ++x) {
        if (results[x] == kBlackResult) {
            dots.setBlack(x);
        }
    }
}

}  // namespace korrin::logo

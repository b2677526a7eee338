// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/module_block.h"

#include <algorithm>

#include "connection/hex_digits.h"

namespace korrin {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

constexpr int powerOf(int base, std::size_t exponent) {
    int result = 1;
    for (std::size_t i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

std::optional<int> digitValue(std::uint8_t character) {
    if (character < '0' || character > '9') {
        return std::nullopt;
    }
    return character - '0';
}

// Digits of one base filling bytes, most significant first.
std::optional<int> readDigits(std::span<const std::uint8_t> bytes, int base) {
    int value = 0;
    for (const std::uint8_t character : bytes) {
        const auto digit = base == 16 ? hexDigitValue(static_cast<char>(character))
                                      : std::optional<std::uint8_t>(digitValue(character));
        if (!digit) {
            return std::nullopt;
        }
        value = value * base + *digit;
    }
    return value;
}

void writeDigits(std::span<std::uint8_t> bytes, int value, int base) {
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        *it = static_cast<std::uint8_t>(kUpperHexDigits[value % base]);
        value /= base;
    }
}

// Spaces, then at least one decimal digit.
std::optional<int> readRightAligned(std::span<const std::uint8_t> bytes) {
    const auto firstDigit =
        std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != ' '; });
    if (firstDigit == bytes.end()) {
        return std::nullopt;
    }
    return readDigits(std::span(firstDigit, bytes.end()), 10);
}

// The module keeps a leading zero below 10: 6 is " 06", 36 is " 36", 165 is "165".
void writeRightAligned(std::span<std::uint8_t> bytes, int value) {
    writeDigits(bytes, value, 10);
    const std::size_t spaces = value < 100 ? 1 : 0;
    std::fill_n(bytes.begin(), spaces, static_cast<std::uint8_t>(' '));
}

bool holdsAny(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

}  // namespace

std::span<const std::uint8_t> fieldBytes(const ModuleSettingsBlock& block, ModuleField field) {
    const ModuleFieldLayout& layout = fieldLayout(field);
    return std::span(block).subspan(layout.offset, layout.length);
}

std::span<std::uint8_t> fieldBytes(ModuleSettingsBlock& block, ModuleField field) {
    const ModuleFieldLayout& layout = fieldLayout(field);
    return std::span(block).subspan(layout.offset, layout.length);
}

std::string readText(const ModuleSettingsBlock& block, ModuleField field) {
    const auto bytes = fieldBytes(block, field);
    auto end = bytes.end();
    switch (fieldLayout(field).encoding) {
        case FieldEncoding::TextCrLfSpaces:
            end = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
                return byte == kCr || byte == kLf || byte == 0;
            });
            break;
        case FieldEncoding::TextZeros:
            end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
            break;
        default:
            break;
    }
    return std::string(bytes.begin(), end);
}

bool writeText(ModuleSettingsBlock& block, ModuleField field, std::string_view text) {
    using namespace std::string_view_literals;
    const auto bytes = fieldBytes(block, field);
    const FieldEncoding encoding = fieldLayout(field).encoding;
    const bool fits = encoding == FieldEncoding::Characters ? text.size() == bytes.size()
                                                            : text.size() <= maxTextLength(field);
    if (!fits) {
        return false;
    }
    switch (encoding) {
        case FieldEncoding::Characters:
            std::copy(text.begin(), text.end(), bytes.begin());
            return true;
        case FieldEncoding::TextCrLfSpaces: {
            if (holdsAny(text, "\r\n\0"sv)) {
                return false;
            }
            auto next = std::copy(text.begin(), text.end(), bytes.begin());
            *next++ = kCr;
            *next++ = kLf;
            std::fill(next, bytes.end(), static_cast<std::uint8_t>(' '));
            return true;
        }
        case FieldEncoding::TextZeros:
            if (holdsAny(text, "\0"sv)) {
                return false;
            }
            std::fill(std::copy(text.begin(), text.end(), bytes.begin()), bytes.end(), 0);
            return true;
        default:
            return false;
    }
}

std::optional<int> readNumber(const ModuleSettingsBlock& block, ModuleField field) {
    const auto bytes = fieldBytes(block, field);
    switch (fieldLayout(field).encoding) {
        case FieldEncoding::Digit:
        case FieldEncoding::DecimalNumber:
            return readDigits(bytes, 10);
        case FieldEncoding::HexNumber:
            return readDigits(bytes, 16);
        case FieldEncoding::RightAlignedNumber:
            return readRightAligned(bytes);
        default:
            return std::nullopt;
    }
}

bool writeNumber(ModuleSettingsBlock& block, ModuleField field, int value) {
    const auto bytes = fieldBytes(block, field);
    const FieldEncoding encoding = fieldLayout(field).encoding;
    const int base = encoding == FieldEncoding::HexNumber ? 16 : 10;
    const bool numeric =
        encoding == FieldEncoding::Digit || encoding == FieldEncoding::DecimalNumber ||
        encoding == FieldEncoding::HexNumber || encoding == FieldEncoding::RightAlignedNumber;
    if (!numeric || value < 0 || value >= powerOf(base, bytes.size())) {
        return false;
    }
    if (encoding == FieldEncoding::RightAlignedNumber) {
        writeRightAligned(bytes, value);
    } else {
        writeDigits(bytes, value, base);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> readHexBytes(const ModuleSettingsBlock& block,
                                                      ModuleField field) {
    if (fieldLayout(field).encoding != FieldEncoding::HexBytes) {
        return std::nullopt;
    }
    const auto digits = fieldBytes(block, field);
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    const std::string_view text(reinterpret_cast<const char*>(digits.data()), digits.size());
    if (!parseHexBytes(text, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

bool writeHexBytes(ModuleSettingsBlock& block, ModuleField field,
                   std::span<const std::uint8_t> bytes) {
    const auto digits = fieldBytes(block, field);
    if (fieldLayout(field).encoding != FieldEncoding::HexBytes ||
        bytes.size() * 2 != digits.size()) {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        writeDigits(digits.subspan(2 * i, 2), bytes[i], 16);
    }
    return true;
}

void cleanUpSsidField(ModuleSettingsBlock& block) {
    const auto ssid = fieldBytes(block, ModuleField::Ssid);
    for (std::size_t i = 0; i + 1 < ssid.size(); ++i) {
        if (ssid[i] == kCr && ssid[i + 1] == kLf) {
            std::fill(ssid.begin() + static_cast<std::ptrdiff_t>(i + 1), ssid.end(), 0);
            return;
        }
    }
}

void maskSecrets(std::span<std::uint8_t> blockBytes) {
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        if (layout.secret && layout.offset < blockBytes.size()) {
            const auto secret = blockBytes.subspan(
                layout.offset, std::min(layout.length, blockBytes.size() - layout.offset));
            std::fill(secret.begin(), secret.end(), kMaskByte);
        }
    }
}

ModuleSettingsBlock maskedForLog(const ModuleSettingsBlock& block) {
    ModuleSettingsBlock masked = block;
    maskSecrets(masked);
    return masked;
}

}  // namespace korrin

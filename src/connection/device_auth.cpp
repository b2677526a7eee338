// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/device_auth.h"

#include <cstdlib>

namespace korrin {
namespace {

std::optional<std::uint8_t> hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return static_cast<std::uint8_t>(digit - '0');
    }
    if (digit >= 'a' && digit <= 'f') {
        return static_cast<std::uint8_t>(digit - 'a' + 10);
    }
    if (digit >= 'A' && digit <= 'F') {
        return static_cast<std::uint8_t>(digit - 'A' + 10);
    }
    return std::nullopt;
}

}  // namespace

std::optional<DeviceMask> parseDeviceMask(std::string_view hexDigits) {
    DeviceMask mask{};
    if (hexDigits.size() != mask.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const auto high = hexDigitValue(hexDigits[2 * i]);
        const auto low = hexDigitValue(hexDigits[2 * i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        mask[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return mask;
}

DeviceMask deviceMaskFromEnvironment(const char* variable, const DeviceMask& defaultMask) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return defaultMask;
    }
    return parseDeviceMask(value).value_or(defaultMask);
}

}  // namespace korrin

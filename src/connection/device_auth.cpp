// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/device_auth.h"

#include <cstdlib>

#include "connection/hex_digits.h"

namespace korrin {

std::optional<DeviceMask> parseDeviceMask(std::string_view hexDigits) {
    DeviceMask mask{};
    if (!parseHexBytes(hexDigits, mask)) {
        return std::nullopt;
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

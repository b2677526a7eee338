// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korrin {

using DeviceMask = std::array<std::uint8_t, 5>;

// The mask the printers of the supported family share for the device handshake. The environment
// variable KORRIN_DEVICE_AUTH_MASK (10 hexadecimal digits) replaces it at run time.
inline constexpr DeviceMask kDefaultDeviceAuthMask{0x4B, 0x72, 0x1D, 0xA6, 0x39};
inline constexpr const char* kDeviceAuthMaskVariable = "KORRIN_DEVICE_AUTH_MASK";

// Ten hexadecimal digits as five bytes; nullopt for anything else.
std::optional<DeviceMask> parseDeviceMask(std::string_view hexDigits);

// The mask named by the environment variable when it holds a valid value, else the default.
DeviceMask deviceMaskFromEnvironment(const char* variable, const DeviceMask& defaultMask);

inline DeviceMask deviceAuthMask() {
    return deviceMaskFromEnvironment(kDeviceAuthMaskVariable, kDefaultDeviceAuthMask);
}

}  // namespace korrin

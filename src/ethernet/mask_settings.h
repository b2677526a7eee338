// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The environment variables that replace the masks of the device handshake and the firmware
// header. Every program that reads them checks them once at start.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "connection/device_auth.h"
#include "ethernet/firmware_update.h"
#include "text/translatable.h"

namespace korrin {

inline constexpr std::array<const char*, 2> kMaskVariables{kDeviceAuthMaskVariable,
                                                           firmware::kFirmwareGuardMaskVariable};

// %1 is the variable; its value, a secret, is not shown.
inline constexpr TranslatableText kInvalidMaskSetting{
    "korrin::MaskSettings",
    QT_TRANSLATE_NOOP("korrin::MaskSettings",
                      "%1 must be exactly 10 hexadecimal digits, or unset for the built-in mask.")};

// The first of kMaskVariables that is set to anything but 10 hexadecimal digits (empty included);
// nullopt when each is unset or valid.
std::optional<std::string_view> invalidMaskSetting();

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/mask_settings.h"

#include <cstdlib>

namespace korrin {

std::optional<std::string_view> invalidMaskSetting() {
    for (const char* variable : kMaskVariables) {
        const char* value = std::getenv(variable);
        if (value != nullptr && !parseDeviceMask(value)) {
            return variable;
        }
    }
    return std::nullopt;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "text/locale_language.h"

#include <cstdlib>
#include <string_view>

namespace korrin {
namespace {

std::string_view activeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

bool koreanLocaleFromEnvironment() {
    const std::string_view locale = activeLocaleName();
    return locale.substr(0, locale.find_first_of("_.@")) == "ko";
}

}  // namespace korrin

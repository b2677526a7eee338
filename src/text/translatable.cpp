// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "text/translatable.h"

namespace korrin {

std::string withArguments(std::string_view pattern, const std::vector<std::string_view>& values) {
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (pattern[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            filled += values[index];
            ++at;
        } else {
            filled += pattern[at];
        }
    }
    return filled;
}

}  // namespace korrin

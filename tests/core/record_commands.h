// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "virtual_printer/virtual_printer.h"

namespace korrin::test {

// ESC, the command text, then value bytes: a record command written out apart from the code's own
// tables.
inline vp::Bytes recordCommand(std::string_view text,
                               std::initializer_list<std::uint8_t> values = {}) {
    vp::Bytes bytes;
    bytes.reserve(1 + text.size() + values.size());
    bytes.push_back(0x1B);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), values);
    return bytes;
}

}  // namespace korrin::test

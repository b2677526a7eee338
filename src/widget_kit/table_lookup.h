// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace korrin {

// The row of a fixed table (outcome -> message, kind -> text) whose key field equals key; nullptr
// when no row does.
template <typename Row, std::size_t Size, typename Key>
constexpr const Row* findRow(const Row (&table)[Size], Key Row::*keyField,
                             const std::type_identity_t<Key>& key) {
    const Row* row = std::find_if(std::begin(table), std::end(table),
                                  [&](const Row& entry) { return entry.*keyField == key; });
    return row == std::end(table) ? nullptr : row;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the fuzz targets share: their entry point's bytes as a span, an invariant check that
// aborts (so libFuzzer keeps the input), and the check that a store step writes nothing outside
// its record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "settings/records/record_codec.h"

namespace korrin::fuzz {

using Input = std::span<const std::uint8_t>;

inline Input inputOf(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? Input{} : Input(data, size);
}

// An invariant of the parser under test; a broken one ends the run with its text.
inline void require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

// A value that no reply carries, in every field a reply can set.
const StoredSettings& sentinelSettings();

// Stores the reply to the read of record into sentinel settings and requires that only the
// fields of that record changed.
void requireStoreStaysInsideItsRecord(Record record, Input reply);

// A value that parses is within its field's range unless the field shows unknown values.
void requireWithinRange(SettingsField field, int value);

}  // namespace korrin::fuzz

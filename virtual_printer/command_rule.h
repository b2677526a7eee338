// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// One command the printer understands: its leading bytes, its whole length, and its reply.
struct CommandRule {
    Bytes prefix;
    std::size_t length;
    std::function<Bytes(const Bytes& command, const PrinterConfig& config)> reply;
};

inline bool startsWith(const Bytes& bytes, const Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A part of the printer that understands commands of its own: the settings records, the
// Bluetooth interface, print data capture. The printer asks each for its rules on every input.
class PrinterFeature {
public:
    virtual ~PrinterFeature() = default;
    // The commands this feature understands with its current configuration.
    virtual std::vector<CommandRule> commandRules() = 0;
};

}  // namespace korrin::vp

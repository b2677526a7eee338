// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// A command's whole length: fixed, or read from the command's own bytes (a logo definition's
// length shows in its size bytes), known once enough of them arrived.
class CommandLength {
public:
    using Reader = std::function<std::optional<std::size_t>(const Bytes& received)>;

    CommandLength(std::size_t fixed) : fixed_(fixed) {}
    explicit CommandLength(Reader reader) : reader_(std::move(reader)) {}

    // The length of the command that received (which starts with its prefix) begins with;
    // nullopt while not yet known.
    std::optional<std::size_t> of(const Bytes& received) const {
        return reader_ ? reader_(received) : std::optional(fixed_);
    }

private:
    std::size_t fixed_ = 0;
    Reader reader_;
};

// One command the printer understands: its leading bytes, its whole length, and its reply.
struct CommandRule {
    Bytes prefix;
    CommandLength length;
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

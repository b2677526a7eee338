// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstddef>
#include <functional>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// One command the printer understands: its leading bytes, its whole length, and its reply.
struct CommandRule {
    Bytes prefix;
    std::size_t length;
    std::function<Bytes(const Bytes& command, const PrinterConfig& config)> reply;
};

}  // namespace korrin::vp

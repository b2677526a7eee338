// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Writing at the pace of a serial line, for the pseudo-terminals of serial and parallel ports.
#pragma once

#include <optional>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// A start bit, eight data bits and a stop bit.
inline constexpr int kLineBitsPerByte = 10;

// The output rate, in bits per second, that the terminal side of a pseudo-terminal is set to; the
// master side reads it too. nullopt when it cannot be read.
std::optional<int> terminalBaudRate(int fd);

// Writes bytes no faster than a line at baudRate carries them: each byte goes out once the line
// would have finished sending it. The waits are on the clock and end early when the eventfd wake
// is signalled; the bytes not yet written are then dropped.
void writePaced(int fd, const Bytes& bytes, int baudRate, int wake);

}  // namespace korrin::vp

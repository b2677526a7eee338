// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <atomic>

namespace korrin {

// 1 when the last identity query named the direct-command model: links then skip the device
// handshake, and the windows pick the direct-command forms of their commands.
inline std::atomic<int> DirectCommandPrinter{0};

}  // namespace korrin

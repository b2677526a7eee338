// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <atomic>

namespace korrin {

// 1 when the last Check Communication's identity query named the direct-command model: the
// program-wide fact. What depends on the family (the handshake, the BLE command form, which
// settings window opens) takes it from the printer session instead.
inline std::atomic<int> DirectCommandPrinter{0};

}  // namespace korrin

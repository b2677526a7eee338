// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// CLI11's command, declared only. Headers that take one by reference need no more, and CLI11's
// header costs each file that includes it seconds of compilation: it defines its validators in
// every one.
#pragma once

namespace CLI {
class App;
}  // namespace CLI

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// The reply to command as the configuration has it go out: malformed when the configuration
// chooses that command (or every command), unchanged otherwise. Garbage is the same for the same
// reply every time, so that tests repeat. No reply stays no reply.
Bytes asConfigured(const MalformedReplies& malformed, const Bytes& command, Bytes reply);

}  // namespace korrin::vp

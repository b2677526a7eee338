// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "cli/target.h"
#include "connection/printer_session.h"

namespace korrin::cli {

// Check Communication on the target, as the main window runs it (the print-queue check
// included): the session every job then works over. Throws CliError (Failed) with the main
// window's message and the link's cause when it does not pass.
PrinterSession connectTo(const Target& target);

}  // namespace korrin::cli

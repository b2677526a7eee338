// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <optional>
#include <string>

#include "connection/link.h"
#include "connection/port_occupancy.h"
#include "connection/printer_session.h"
#include "connection/waits.h"

namespace korrin {

enum class CheckOutcome {
    Passed,            // the link opened, the printer identified and (unless direct) shook hands
    OpenFailed,        // the link could not be opened, or the handshake failed
    EmulationRefused,  // a PX207 whose emulation is not ESC/POS
    PortInUse,         // a print queue of the system uses the port; nothing was opened
};

struct CheckResult {
    CheckOutcome outcome = CheckOutcome::OpenFailed;
    PrinterSession session;   // with Passed
    std::string cause;        // why the link failed, for a message's detail text
    OccupiedPort occupiedBy;  // with PortInUse
};

// "Check Communication" on a link that is not open: identify the printer, refuse a PX207 that is
// not in ESC/POS emulation, then reopen with the device handshake (skipped for the direct-command
// family). Sets the program-wide DirectCommandPrinter from the identity reply. The session it
// passes with carries the link's kind and family (settings are the caller's to fill in); the link
// is left closed.
CheckResult checkCommunication(Link& link);

// "Check Communication" from the start: refuse a port that a print queue of the system uses, then
// check the link of the given kind made with the given settings.
CheckResult checkCommunication(ConnectionKind kind, const ConnectionSettings& settings);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <memory>
#include <string>

#include "connection/link.h"
#include "models/printer_models.h"

namespace korrin {

// What a passed Check Communication proved about the attached printer: how it is attached, which
// printer it is and what that model supports. The main window hands it to every window it opens;
// the command-line program builds it the same way. Each window makes its own links from it.
struct PrinterSession {
    ConnectionKind kind = ConnectionKind::Serial;
    ConnectionSettings settings;
    PrinterFamily family = PrinterFamily::CommandString;
    // The identity reply up to its NUL, as the printer sent it, and the model it names (Generic
    // for the direct-command family, which the model table does not hold).
    std::string identityReply;
    ModelCode model = ModelCode::Generic;

    // What the model supports.
    const PrinterModel& supported() const { return printerModel(model); }
};

// A link to the session's printer (not yet open), speaking its family.
inline std::unique_ptr<Link> makeLink(const PrinterSession& session) {
    return makeLink(session.kind, session.settings, session.family);
}

}  // namespace korrin

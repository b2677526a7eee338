// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "connection/check_communication.h"
#include "text/translatable.h"

namespace korrin {

// What the user is told when Check Communication does not pass: a caption and a text, filed
// under the main window (the port-occupancy text takes the port as %1 and the queue as %2).
struct CheckFailureTexts {
    TranslatableText caption;
    TranslatableText text;
};

// What every window that opens a link says when the link of this kind did not open ("Serial Port
// Open Failed !!!", ...).
TranslatableText linkOpenFailureSource(ConnectionKind kind);

// For every outcome but Passed.
CheckFailureTexts checkFailureTexts(CheckOutcome outcome, ConnectionKind kind);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "connection/link.h"
#include "settings/records/record_sequences.h"
#include "text/translatable.h"

namespace korrin {

// What the settings window says when a read or a save of the records does not complete.
TranslatableText sequenceFailureText(SequenceOutcome outcome, ConnectionKind kind);

}  // namespace korrin

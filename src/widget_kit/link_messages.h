// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>

#include "connection/link.h"

namespace korrin {

// What every window that opens a link tells the user when the link of this kind did not open
// ("Serial Port Open Failed !!!", ...), in the user-interface language.
QString linkOpenFailureText(ConnectionKind kind);

}  // namespace korrin

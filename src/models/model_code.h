// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

namespace korrin {

// Which command-string printer is attached, from its model reply.
enum class ModelCode : int { K70 = 0, Generic = 1, K520 = 2, K310 = 3, QR880 = 4, PX207 = 5 };

// The settings records of the command-string printers.
enum class Record { Serial, Printer, Width, Korea, Option2, Ethernet, ExtendedBlock };

}  // namespace korrin

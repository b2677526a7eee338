// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "bluetooth/bluetooth_commands.h"
#include "cli/output.h"

namespace korrin::cli {

// What `bluetooth get` prints of Get Bluetooth Information; the printer does not report its PIN.
Json bluetoothInformationJson(const BluetoothInformation& information);

}  // namespace korrin::cli

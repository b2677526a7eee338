// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/bluetooth_output.h"

namespace korrin::cli {

Json bluetoothInformationJson(const BluetoothInformation& information) {
    return {{"address", information.address},
            {"name", information.name},
            {"discoverable", information.discoverable ? "on" : "off"}};
}

}  // namespace korrin::cli

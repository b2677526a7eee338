// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QIcon>

namespace korrin {

enum class KorrinIcon {
    Serial,
    Parallel,
    Usb,
    Ethernet,
    ReadSettings,
    EthernetConfig,
    Bluetooth,
    WiFi,
    Exit,
    Ok,
    Application
};

// The program's 32 x 32 icons, drawn in code so the project carries no image files.
QIcon korrinIcon(KorrinIcon icon);

}  // namespace korrin

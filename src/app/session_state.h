// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "connection/printer_session.h"
#include "wifi_module/module_port.h"

namespace korrin {

// The positions the main window's lists remember for the run; nothing is saved between runs.
// The COM and LPT positions are separate, so switching the interface back and forth keeps both.
struct RememberedSelections {
    int comPortIndex = 0;      // "COM1"
    int lptPortIndex = 0;      // "LPT1"
    int baudRateIndex = 2;     // "38400"
    int dataBitsIndex = 0;     // "8"
    int parityIndex = 0;       // "NONE"
    int stopBitsIndex = 0;     // "1"
    int flowControlIndex = 0;  // "DTR/DSR"
};

// What the main window remembers and hands to the windows it opens.
struct SessionState {
    RememberedSelections remembered;
    // Set only by a Check Communication that passed; its settings are filled from the main
    // window's controls just before a settings or Bluetooth window opens.
    PrinterSession printer;
    // What the Wi-Fi module window keeps from one opening to the next.
    WiFiModuleProgramState wifiModule;
};

}  // namespace korrin

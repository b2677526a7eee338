// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The port of the Wi-Fi module window: what the window remembers for the whole run, and the
// opening of the printer's port up to the module's settings mode, and its closing.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "connection/link.h"
#include "connection/port_occupancy.h"
#include "wifi_module/module_block.h"
#include "wifi_module/wifi_module_link.h"

namespace korrin {

inline constexpr std::size_t kWepKeyCount = 4;

// How the user types a WEP key: as hex digits or as the characters they encode.
enum class WepKeyFormat { Hex = 0, Ascii = 1 };

// What the Wi-Fi module window keeps from one opening to the next while the program runs.
struct WiFiModuleProgramState {
    // The block as last read from the module, and since edited by the window's controls.
    ModuleSettingsBlock workingBlock{};
    // Once a module has answered in this run, the window's edits go into the working block.
    bool moduleAnswered = false;
    // The module level digit of the last read; kBandFieldsModuleLevel or more has the band fields.
    int moduleLevel = 0;
    // The printer named the PX207 model: its band list offers the "Only" bands too.
    bool extendedBandChoice = false;
    std::array<WepKeyFormat, kWepKeyCount> keyFormats{};
    // The subnet mask the controls were last filled with from the module's block.
    std::array<std::uint8_t, 4> subnetMaskAsRead{};
    // Which link the port was opened on (serial or USB).
    ConnectionKind connectionKind = ConnectionKind::Usb;
};

// The module's serial side cannot take seven data bits without parity; the window says so in
// English in both languages.
inline constexpr const char* kSevenBitsWithoutParityRefusal =
    "Data Bits=7, Parity=NONE is not supported";
// The baud rate the window offers first.
inline constexpr int kModuleInitialBaudRate = 19200;

// What the print spooler says about the port the user chose.
struct SpoolerAnswer {
    // A queue that sends to the port: the port must not be opened.
    std::optional<OccupiedPort> occupiedBy;
    // The spooler listed no queue at all, or could not be asked; the port may be opened.
    bool listedNoQueue = false;
};

SpoolerAnswer askSpoolerAboutPort(std::string_view portText);

enum class ModulePortOutcome {
    Opened,              // the port is open and the module in its settings mode
    NoUsbPrinter,        // the USB port was chosen and no USB printer is attached
    OpenFailed,          // the chosen port did not open (or the printer failed the handshake)
    SettingsModeFailed,  // the module did not switch into settings mode; the port is closed
};

struct ModulePortOpening {
    ModulePortOutcome outcome = ModulePortOutcome::OpenFailed;
    // Open, with the module in settings mode, when Opened; null otherwise.
    std::unique_ptr<Link> link;
    // The identification named the PX207 model.
    bool namesPx207 = false;
    EnterResult entered;
    // Why the link failed (also when a frame of the settings mode did not go out), for a
    // message's detail text.
    std::string cause;
};

// Open Port after the print spooler check: identifies the printer's model over USB when a USB
// printer is attached (else, when a COM port was chosen, over that port), opens the chosen port
// with the family found, pauses and switches the module into settings mode. Sets the program-wide
// DirectCommandPrinter from the identification.
ModulePortOpening openModulePort(ConnectionKind kind, const ConnectionSettings& settings);

// Close Port: the module leaves settings mode and the port closes, a USB link without its pause.
// The port closes also when the leave frame did not go out (the link's lastError says why); the
// module may then still be in settings mode.
[[nodiscard]] WriteStatus closeModulePort(Link& link);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What stands between the user and a printer's port when it does not open: each finding with the
// command that removes it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"
#include "text/translatable.h"

namespace korrin {

enum class PortProblem {
    MissingDevice,       // the device file is not there
    NoUsbPrinter,        // no supported USB printer on the bus
    NoUsbDriver,         // a supported USB printer that no driver holds
    OtherUsbDriver,      // a supported USB printer held by a driver other than usblp
    NoAccess,            // the user may not read and write the device file
    HeldByProcess,       // another process has the device file open
    UsedByQueue,         // a print queue of the system sends to the port
    ModemManagerProbes,  // ModemManager runs and may probe the ttyACM device
    OtherBaudRate,       // the printer answers at another baud rate only
    NoBaudRateAnswers,   // the port opens but the printer answers at no baud rate
};

// A short fixed name of the problem, for scripts ("missing-device").
std::string_view problemName(PortProblem problem);

struct PortFinding {
    PortProblem problem;
    TextWithArguments what;    // what stands in the way
    TextWithArguments detail;  // what was found
    TextWithArguments fix;     // the command that removes it
};

// The user whose access counts: a user other than root is checked by the mode bits, owner and
// group of the file, as the kernel checks them.
struct UserCredentials {
    uid_t uid = 0;
    std::vector<gid_t> groups;  // the effective group and the supplementary ones

    static UserCredentials ofThisProcess();
};

// Where the system's trees are: ${KORRIN_SYSFS_ROOT:-/sys}, ${KORRIN_DEV_ROOT:-/dev} (USB printer
// nodes, as the USB link finds them) and ${KORRIN_PROC_ROOT:-/proc}; tests move all three.
struct DiagnosedSystem {
    std::string sysRoot;
    std::string devRoot;
    std::string procRoot;
    UserCredentials user;

    static DiagnosedSystem fromEnvironment();
};

// Everything that stands in the way of the port of the settings (serial, parallel or USB; an
// Ethernet address has no local port and gets no findings): a missing device file (for USB: no
// supported printer, no driver or another driver), no access, other processes holding it, a print
// queue of the system using it, ModemManager near a ttyACM device. Empty when nothing does.
std::vector<PortFinding> diagnosePort(ConnectionKind kind, const ConnectionSettings& settings,
                                      const DiagnosedSystem& system);

// Whether a serial device file is one of the ttySN nodes the kernel makes for every 8250 port it
// reserves, with no UART behind it (sysfs gives its type as 0, unknown): not a port to look at.
bool isSerialPortWithoutUart(const std::string& devicePath, const DiagnosedSystem& system);

// How far a baud scan has come: rates tried out of all.
using BaudScanProgress = std::function<void(std::size_t tried, std::size_t total)>;

// On a serial port whose device opens: when the identity query gets no answer at the settings'
// baud rate, tries every other rate the link runs at and says which one the printer answers at
// (or that none does). Nothing when the printer answers, or the device does not open.
std::optional<PortFinding> scanBaudRates(const ConnectionSettings& settings,
                                         const BaudScanProgress& progress = {});

}  // namespace korrin

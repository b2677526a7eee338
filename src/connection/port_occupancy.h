// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/waits.h"

namespace korrin {

// A local print queue as the CUPS scheduler reports it.
struct SpoolerQueue {
    std::string name;
    std::string deviceUri;

    bool operator==(const SpoolerQueue&) const = default;
};

// A queue that already sends to the port Korrin is about to open: the printer name and the port
// name ("COM1:") that the port-occupancy message shows.
struct OccupiedPort {
    std::string printerName;
    std::string portName;

    bool operator==(const OccupiedPort&) const = default;
};

// The scheduler may take kSpoolerTimeoutMs to accept the connection, and again to answer, before
// the check gives up and lets the port be opened. libcups adds up to one second of its own while
// it waits for "100 Continue".

// Whether a queue with this device-uri sends to the port "COMn", "LPTn" or "USB". Serial and
// parallel URIs name a device file, compared exactly with the file the port resolves to
// (serialDeviceFor, parallelDeviceFor); options after '?' are ignored. A usb: URI names a make
// and model rather than a device, so every usb: queue counts as the one "USB" port.
bool deviceUriUsesPort(std::string_view deviceUri, std::string_view portText);

// The queues of the CUPS scheduler that libcups is configured for (CUPS_SERVER, client.conf or
// the local default); empty when it has none, nullopt when it cannot be reached or does not
// answer in time.
std::optional<std::vector<SpoolerQueue>> listSpoolerQueues();

// The first CUPS queue that sends to the port; nullopt when none does or CUPS cannot be asked.
std::optional<OccupiedPort> findQueueUsingPort(std::string_view portText);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The test page an Ethernet interface prints of its own addresses, sent over TCP.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"
#include "settings/records/record_layouts.h"

namespace korrin {

// Feed and cut (GS "V" 66 0), after the lines.
inline constexpr std::array<std::uint8_t, 4> kFeedAndCut{0x1D, 0x56, 0x42, 0x00};

// What the page shows, from the window's fields. The page goes to the IP address and port shown.
struct TestPrintPage {
    // The twelve hexadecimal digits of the interface's MAC address as stored, no separators.
    std::string macDigits;
    Ipv4Bytes ipAddress{};
    Ipv4Bytes netmask{};
    Ipv4Bytes gateway{};
    int port = kPrinterTcpPort;
};

// The page's lines, in English whatever the interface language, each ending in CR LF.
std::vector<std::string> testPrintLines(const TestPrintPage& page);

enum class TestPrintOutcome {
    Printed,
    ConnectFailed,  // connectResult says how
    WriteShort,     // a line or the cut did not go out whole; nothing after it was sent
};

struct TestPrintResult {
    TestPrintOutcome outcome = TestPrintOutcome::ConnectFailed;
    // TestPrintConnect's result code.
    int connectResult = 0;
    // Why it failed, for a message's detail text; empty when printed.
    std::string cause;
};

// Connects to the page's IP address and port, writes each line as one whole write, then the cut,
// and closes the connection.
TestPrintResult printTestPage(const TestPrintPage& page);

}  // namespace korrin

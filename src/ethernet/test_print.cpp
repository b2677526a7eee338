// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/test_print.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "ethernet/ethernet_protocol.h"
#include "ethernet/tcp_connect.h"

namespace korrin {
namespace {

constexpr std::size_t kLongestLine = 64;

template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char line[kLongestLine];
    const int length = std::snprintf(line, sizeof line, format, values...);
    // A line never comes near the buffer's size; should one, it is cut rather than overread.
    return std::string(line,
                       std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof line - 1));
}

std::string addressLine(const char* label, const Ipv4Bytes& octets) {
    return formatted("%s: %3d.%3d.%3d.%3d\r\n", label, octets[0], octets[1], octets[2], octets[3]);
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string dottedAddress(const Ipv4Bytes& octets) {
    return formatted("%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
}

}  // namespace

std::vector<std::string> testPrintLines(const TestPrintPage& page) {
    return {
        "MAC Address : " + macWithColons(page.macDigits) + "\r\n",
        addressLine("IP Address  ", page.ipAddress),
        addressLine("Subnet Mask ", page.netmask),
        addressLine("Gateway     ", page.gateway),
        formatted("Port Number : %d\r\n", page.port),
    };
}

TestPrintResult printTestPage(const TestPrintPage& page) {
    TcpConnection connection = TestPrintConnect(dottedAddress(page.ipAddress), page.port);
    if (connection.result != kTcpConnected) {
        return {TestPrintOutcome::ConnectFailed, connection.result, connection.cause};
    }
    std::vector<std::string> writes = testPrintLines(page);
    writes.emplace_back(kFeedAndCut.begin(), kFeedAndCut.end());
    for (const std::string& write : writes) {
        if (const SendReport report = sendWhole(connection.socket.get(), bytesOf(write));
            !report.whole()) {
            return {TestPrintOutcome::WriteShort, kTcpConnected, report.cause};
        }
    }
    return {TestPrintOutcome::Printed, kTcpConnected, {}};
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/test_print.h"

#include <cstdio>
#include <span>

#include "ethernet/tcp_connect.h"

namespace korrin {
namespace {

constexpr std::size_t kMacDigitsPerByte = 2;
constexpr std::size_t kLongestLine = 64;

template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char line[kLongestLine];
    const int length = std::snprintf(line, sizeof line, format, values...);
    return std::string(line, static_cast<std::size_t>(length));
}

std::string addressLine(const char* label, const Ipv4Octets& octets) {
    return formatted("%s: %3d.%3d.%3d.%3d\r\n", label, octets[0], octets[1], octets[2], octets[3]);
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string dottedAddress(const Ipv4Octets& octets) {
    return formatted("%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
}

}  // namespace

std::string macWithColons(std::string_view digits) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); i += kMacDigitsPerByte) {
        if (i > 0) {
            text += ':';
        }
        text += digits.substr(i, kMacDigitsPerByte);
    }
    return text;
}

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

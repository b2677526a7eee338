// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>

#include "ethernet/tcp_connect.h"
#include "ethernet/test_print.h"
#include "link_test_support.h"
#include "loopback_network.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;

TEST(TestPrint, PrinterOnPort9100GetsTheLinesAndTheCutExactly) {
    // An address of this test's own, fixed so that the expected lines can be typed out.
    vp::VirtualPrinter printer;
    printer.attach(std::make_unique<vp::TcpEndpoint>(printer, "127.92.7.3"));
    const TestPrintPage page{
        "025AC7a1B2C3", {127, 92, 7, 3}, {255, 255, 0, 0}, {10, 0, 120, 254}, 9100};

    const TestPrintResult result = printTestPage(page);

    EXPECT_EQ(result.outcome, TestPrintOutcome::Printed) << result.cause;
    EXPECT_EQ(result.connectResult, kTcpConnected);
    const vp::Bytes expected = bytesOf(
        "MAC Address : 02:5A:C7:a1:B2:C3\r\n"
        "IP Address  : 127. 92.  7.  3\r\n"
        "Subnet Mask : 255.255.  0.  0\r\n"
        "Gateway     :  10.  0.120.254\r\n"
        "Port Number : 9100\r\n"
        "\x1D\x56\x42");
    vp::Bytes withCut = expected;
    withCut.push_back(0x00);
    EXPECT_EQ(receivedAtLeast(printer, withCut.size()), withCut);
}

TEST(TestPrint, PortWithoutAPrinterEndsAtTheConnection) {
    const TestPrintResult result = printTestPage({"025AC7000001", {127, 92, 7, 4}, {}, {}, 9100});
    EXPECT_EQ(result.outcome, TestPrintOutcome::ConnectFailed);
    EXPECT_EQ(result.connectResult, kTcpConnectFailed);
    EXPECT_EQ(result.cause, "Connection refused: 127.92.7.4:9100");
}

// What TestPrintConnect returns for each way a connection fails.
TEST(TestPrintConnect, FailuresGiveTheirCodesWithinTheBound) {
    const std::string address = loopbackAddressOfThisTest();
    const UnansweringListener unanswering(address, 9101);
    struct Case {
        std::string address;
        int port;
        int expected;
        std::string cause;
    };
    const Case cases[] = {
        {address, 9102, kTcpConnectFailed, "Connection refused: " + address + ":9102"},
        {"printer.local", 9102, kTcpConnectFailed, "Not an IPv4 address: printer.local"},
        {address, 9101, kTcpTimedOut, "No answer within 1 s from " + address + ":9101"},
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        const TcpConnection connection = TestPrintConnect(c.address, c.port);
        EXPECT_EQ(connection.result, c.expected) << c.cause;
        EXPECT_EQ(connection.cause, c.cause);
        EXPECT_FALSE(connection.socket.isOpen());
        EXPECT_LT(elapsedMs(start), 3000) << c.cause;
    }
}

TEST(TestPrintConnect, ConnectedSocketBlocksAndReceivesWithin100Ms) {
    vp::VirtualPrinter printer;
    const std::string address = loopbackAddressOfThisTest();
    printer.attach(std::make_unique<vp::TcpEndpoint>(printer, address));

    const TcpConnection connection = TestPrintConnect(address, 9100);

    ASSERT_EQ(connection.result, kTcpConnected) << connection.cause;
    ASSERT_TRUE(connection.socket.isOpen());
    EXPECT_EQ(::fcntl(connection.socket.get(), F_GETFL) & O_NONBLOCK, 0);
    timeval timeout{};
    socklen_t length = sizeof timeout;
    ::getsockopt(connection.socket.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, &length);
    EXPECT_EQ(timeout.tv_sec * 1000 + timeout.tv_usec / 1000, 100);
}

}  // namespace
}  // namespace korrin

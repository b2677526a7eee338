// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "connection/network_port.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "link_test_support.h"
#include "loopback_network.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::HandshakeBehaviour;
using vp::PrinterConfig;

// Runs CNetworkPort over real loopback TCP, in the fixture tests against a virtual printer that
// records what it receives. A test sets the printer's behaviour, opens the port, then checks the
// return code, the time taken and the recorded bytes. Open gives 0 when the handshake succeeds, 2
// when the connection stands but the handshake failed, and -1 when there is no usable connection.
// The last two tests need no printer, only a bad address or a listener that does not answer.
const Bytes kHandshakeStart(kHandshakePrefix.begin(), kHandshakePrefix.end());

// A virtual printer on TCP port 9100 of the test's loopback address.
class NetworkPrinter : public testing::Test {
protected:
    // Must stay above port: members are initialised in the order of their declaration, and port is
    // built from this address.
    const std::string address = loopbackAddressOfThisTest();
    vp::VirtualPrinter printer;
    vp::TcpEndpoint* endpoint = nullptr;
    CNetworkPort port{address, kPrinterTcpPort};

    void SetUp() override {
        auto served = std::make_unique<vp::TcpEndpoint>(printer, address);
        // Taken before the move, which leaves served empty. The printer owns the endpoint from
        // then on; this pointer only lets a test disturb the connection.
        endpoint = served.get();
        printer.attach(std::move(served));
    }
};

TEST_F(NetworkPrinter, OpenShakesHandsWithThePrinter) {
    EXPECT_EQ(port.Open(), 0);
    EXPECT_TRUE(contains(printer.received(), kHandshakeStart));
    port.Close();
    EXPECT_FALSE(port.isOpen());
}

// A silent printer must not hold Open: the handshake and the identity query wait 2 s at most.
TEST_F(NetworkPrinter, FailedHandshakesReturnTwoWithoutHanging) {
    for (const auto behaviour : kFailedHandshakes) {
        configure(printer, [&](PrinterConfig& c) { c.handshake = behaviour; });
        const auto start = Clock::now();
        EXPECT_EQ(port.Open(), 2) << static_cast<int>(behaviour);
        EXPECT_LT(elapsedMs(start), 3000);
        // A failed handshake keeps the connection, unlike a failed connect, so the caller still
        // has to close it. Without the Close below, the next round's Open would find a held socket
        // and return -1.
        EXPECT_TRUE(port.isOpen());
        port.Close();
    }
}

TEST_F(NetworkPrinter, DirectCommandPrinterSkipsTheHandshake) {
    port.setFamily(PrinterFamily::DirectCommand);
    // With a printer that says nothing, Open can return 0 only if it does not wait for a handshake
    // reply.
    configure(printer, [](PrinterConfig& c) { c.handshake = HandshakeBehaviour::Silent; });
    EXPECT_EQ(port.Open(), 0);
    EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
}

TEST_F(NetworkPrinter, IdentityQueryNamesTheModel) {
    // Adds the case of a printer that sends no reply at all, which has a result code of its own.
    for (const auto& c : identityCases({{std::nullopt, kIdentityNoReply}})) {
        configure(printer, [&](PrinterConfig& config) { config.identityReply = c.reply; });
        const auto start = Clock::now();
        EXPECT_EQ(port.OpenAndIdentify(), c.expected) << c.reply.value_or("(silent)");
        EXPECT_LT(elapsedMs(start), 4000);
        // OpenAndIdentify asks for the identity without the handshake that Open sends.
        EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
        port.Close();
    }
}

TEST_F(NetworkPrinter, ExchangesAfterOpenNeverWait) {
    ASSERT_EQ(port.Open(), 0);
    std::array<std::uint8_t, 64> reply{};
    const auto start = Clock::now();
    // With nothing received, Read returns 0 at once instead of waiting for data.
    EXPECT_EQ(port.Read(reply.data(), 64), 0);
    EXPECT_LT(elapsedMs(start), 500);

    // Write reports success as 1, not as the number of bytes: three are sent here.
    EXPECT_EQ(port.Write(kIdentityQuery.data(), 3), 1);
    const int count = readFirstReply(port, reply.data(), 64, 2000);
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + count), "PX207 V123");
}

TEST_F(NetworkPrinter, BytesThePrinterSendsUnaskedAreRead) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    printer.sendUnasked({0x14, 0x00});
    // Read does not wait, so without this the two bytes might still be on their way and the count
    // would be 0.
    ASSERT_TRUE(port.waitReadable(2000));
    std::array<std::uint8_t, 16> buffer{};
    ASSERT_EQ(port.Read(buffer.data(), 16), 2);
    EXPECT_EQ(buffer[0], 0x14);
}

TEST_F(NetworkPrinter, OpenOnAHeldSocketDropsItSoTheNextOpenSucceeds) {
    ASSERT_EQ(port.Open(), 0);
    // The second Open fails but also closes the held socket, so the port is free again and the
    // third Open starts afresh.
    EXPECT_EQ(port.Open(), -1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.lastError().empty());
    EXPECT_EQ(port.Open(), 0);
}

TEST_F(NetworkPrinter, RefusedConnectionFailsAtOnceWithItsCause) {
    endpoint->stopListening();
    const auto start = Clock::now();
    EXPECT_EQ(port.Open(), -1);
    EXPECT_LT(elapsedMs(start), 1000);  // refused, not waited out
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "Connection refused: " + address + ":9100");
    EXPECT_EQ(port.OpenAndIdentify(), -1);
}

// Without MSG_NOSIGNAL the second Write would raise SIGPIPE and end the test program.
TEST_F(NetworkPrinter, PrinterThatResetsTheConnectionFailsWritesAndReads) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    endpoint->resetConnection();
    // A reset makes the socket readable, so this waits until it has arrived. A Write before that
    // could still succeed.
    ASSERT_TRUE(port.waitReadable(3000));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(port.Write(kIdentityQuery.data(), 3), -1) << attempt;
    }
    std::array<std::uint8_t, 16> buffer{};
    // Read returns 0 here just as it does when no data is waiting; lastError is what tells the two
    // apart.
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
    EXPECT_FALSE(port.lastError().empty());
}

TEST_F(NetworkPrinter, ClosedLinkFailsWritesAndReadsNothing) {
    EXPECT_EQ(port.Write(kIdentityQuery.data(), 3), -1);
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
    EXPECT_EQ(port.Close(), 0);
}

TEST(NetworkLink, AddressTextThatIsNoIpv4AddressFails) {
    // Only four complete decimal parts count as an address: host names are not looked up, 256 is
    // out of range, and even a trailing space is refused.
    for (const char* text : {"", "printer.local", "127.0.0", "256.0.0.1", "127.0.0.1 ", "::1"}) {
        CNetworkPort port(text, kPrinterTcpPort);
        EXPECT_EQ(port.Open(), -1) << text;
        EXPECT_EQ(port.OpenAndIdentify(), -1) << text;
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.lastError(), std::string("Not an IPv4 address: ") + text);
    }
}

TEST(NetworkLink, UnansweredConnectionGivesUpAfterAboutTwoSeconds) {
    const std::string address = loopbackAddressOfThisTest();
    const UnansweringListener listener(address, kPrinterTcpPort);
    CNetworkPort port(address, kPrinterTcpPort);
    const auto start = Clock::now();
    EXPECT_EQ(port.Open(), -1);
    // The lower bound shows that the wait ran its course and was not cut short by a refusal; it
    // sits 100 ms under the 2 s to allow for timer rounding.
    EXPECT_GE(elapsedMs(start), 1900);
    EXPECT_LT(elapsedMs(start), 4000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "No answer within 2 s from " + address + ":9100");
}

}  // namespace
}  // namespace korrin

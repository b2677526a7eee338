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
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::HandshakeBehaviour;
using vp::PrinterConfig;

const Bytes kHandshakeStart(kHandshakePrefix.begin(), kHandshakePrefix.end());

// A loopback address of the running test's own, so that tests run side by side never meet on
// port 9100.
std::string loopbackAddressOfThisTest() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::size_t hash =
        std::hash<std::string>{}(std::string(test->test_suite_name()) + "." + test->name());
    return "127.91." + std::to_string((hash >> 8) % 256) + "." + std::to_string(hash % 254 + 1);
}

// A virtual printer on TCP port 9100 of the test's loopback address.
class NetworkPrinter : public testing::Test {
protected:
    const std::string address = loopbackAddressOfThisTest();
    vp::VirtualPrinter printer;
    vp::TcpEndpoint* endpoint = nullptr;
    CNetworkPort port{address, kPrinterTcpPort};

    void SetUp() override {
        auto served = std::make_unique<vp::TcpEndpoint>(printer, address);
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
        EXPECT_TRUE(port.isOpen());
        port.Close();
    }
}

TEST_F(NetworkPrinter, DirectCommandPrinterSkipsTheHandshake) {
    port.setFamily(PrinterFamily::DirectCommand);
    configure(printer, [](PrinterConfig& c) { c.handshake = HandshakeBehaviour::Silent; });
    EXPECT_EQ(port.Open(), 0);
    EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
}

TEST_F(NetworkPrinter, IdentityQueryNamesTheModel) {
    for (const auto& c : identityCases({{std::nullopt, kIdentityNoReply}})) {
        configure(printer, [&](PrinterConfig& config) { config.identityReply = c.reply; });
        const auto start = Clock::now();
        EXPECT_EQ(port.OpenAndIdentify(), c.expected) << c.reply.value_or("(silent)");
        EXPECT_LT(elapsedMs(start), 4000);
        EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
        port.Close();
    }
}

TEST_F(NetworkPrinter, ExchangesAfterOpenNeverWait) {
    ASSERT_EQ(port.Open(), 0);
    std::array<std::uint8_t, 64> reply{};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(reply.data(), 64), 0);
    EXPECT_LT(elapsedMs(start), 500);

    EXPECT_EQ(port.Write(kIdentityQuery.data(), 3), 1);
    const int count = readFirstReply(port, reply.data(), 64, 2000);
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + count), "PX207 V123");
}

TEST_F(NetworkPrinter, BytesThePrinterSendsUnaskedAreRead) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    printer.sendUnasked({0x14, 0x00});
    ASSERT_TRUE(port.waitReadable(2000));
    std::array<std::uint8_t, 16> buffer{};
    ASSERT_EQ(port.Read(buffer.data(), 16), 2);
    EXPECT_EQ(buffer[0], 0x14);
}

TEST_F(NetworkPrinter, OpenOnAHeldSocketDropsItSoTheNextOpenSucceeds) {
    ASSERT_EQ(port.Open(), 0);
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
    ASSERT_TRUE(port.waitReadable(3000));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(port.Write(kIdentityQuery.data(), 3), -1) << attempt;
    }
    std::array<std::uint8_t, 16> buffer{};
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
    for (const char* text : {"", "printer.local", "127.0.0", "256.0.0.1", "127.0.0.1 ", "::1"}) {
        CNetworkPort port(text, kPrinterTcpPort);
        EXPECT_EQ(port.Open(), -1) << text;
        EXPECT_EQ(port.OpenAndIdentify(), -1) << text;
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.lastError(), std::string("Not an IPv4 address: ") + text);
    }
}

// A listener that never accepts, its queue full: the kernel drops further connection requests,
// so they get no answer at all.
class UnansweringListener {
public:
    explicit UnansweringListener(const std::string& address) {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(kPrinterTcpPort);
        ::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
        const int reuse = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&socketAddress),
                   sizeof socketAddress) != 0 ||
            ::listen(listener_, 0) != 0) {
            ADD_FAILURE() << "cannot listen on " << address;
            return;
        }
        // The queue's length is the kernel's choice: connect until a request goes unanswered.
        constexpr int kMostQueued = 16;
        for (int queued = 0; queued < kMostQueued; ++queued) {
            const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            waiting_.push_back(waiting);
            ::connect(waiting, reinterpret_cast<const sockaddr*>(&socketAddress),
                      sizeof socketAddress);
            pollfd entry{waiting, POLLOUT, 0};
            if (::poll(&entry, 1, 200) == 0) {
                return;
            }
        }
        ADD_FAILURE() << "the listen queue never filled";
    }
    ~UnansweringListener() {
        for (const int waiting : waiting_) {
            ::close(waiting);
        }
        ::close(listener_);
    }
    UnansweringListener(const UnansweringListener&) = delete;
    UnansweringListener& operator=(const UnansweringListener&) = delete;

private:
    int listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::vector<int> waiting_;
};

TEST(NetworkLink, UnansweredConnectionGivesUpAfterAboutTwoSeconds) {
    const std::string address = loopbackAddressOfThisTest();
    const UnansweringListener listener(address);
    CNetworkPort port(address, kPrinterTcpPort);
    const auto start = Clock::now();
    EXPECT_EQ(port.Open(), -1);
    EXPECT_GE(elapsedMs(start), 1900);
    EXPECT_LT(elapsedMs(start), 4000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "No answer within 2 s from " + address + ":9100");
}

}  // namespace
}  // namespace korrin

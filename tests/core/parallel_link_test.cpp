// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "connection/parallel_port.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "link_test_support.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::Direction;
using vp::HandshakeBehaviour;
using vp::PrinterConfig;

const Bytes kStatusRequest(kAutomaticStatusAll.begin(), kAutomaticStatusAll.end());
const Bytes kHandshakeStart(kHandshakePrefix.begin(), kHandshakePrefix.end());
const Bytes kStatusReport{0x14, 0x00, 0x00, 0x0F};

// Print data: letters only, so no command hides among it.
Bytes printData(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    return data;
}

TEST(ParallelWriteBound, AllowsOneMillisecondPerByteFrom512BytesOn) {
    const struct {
        int count;
        int boundMs;
    } cases[] = {{1, 500}, {100, 500}, {511, 500}, {512, 1012}, {600, 1100}};
    for (const auto& c : cases) {
        EXPECT_EQ(parallelWriteBoundMs(c.count), c.boundMs) << c.count;
    }
}

// A virtual printer on a pseudo-terminal that LPT1 resolves to.
class ParallelPrinter : public testing::Test {
protected:
    vp::VirtualPrinter printer;
    ScopedEnvironment lpt1{"KORRIN_LPT1", printer.serveSerial()};
    CParallelPort port{"LPT1"};

    // The handshake gives the printer 10 ms to answer, which the virtual printer's thread can miss
    // on a loaded machine; with a correct printer a failed handshake can only be such a late
    // answer. Tried again a few times, so that only a link that never succeeds fails the test.
    int openShakingHands() {
        int result = port.Open();
        for (int retry = 0; retry < 3 && result == 2; ++retry) {
            port.Close();
            printer.clearTranscript();
            result = port.Open();
        }
        return result;
    }
};

TEST_F(ParallelPrinter, OpenAsksForStatusReportsBeforeTheChallenge) {
    EXPECT_EQ(openShakingHands(), 0);
    Bytes expectedStart = kStatusRequest;
    expectedStart.insert(expectedStart.end(), kHandshakeStart.begin(), kHandshakeStart.end());
    EXPECT_TRUE(startsWith(printer.received(), expectedStart));
    port.Close();
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ParallelPrinter, StatusReportIsTakenInBeforeTheHandshake) {
    configure(printer, [](PrinterConfig& c) { c.statusReport = kStatusReport; });
    ASSERT_EQ(openShakingHands(), 0);
    const auto transcript = printer.transcript();
    ASSERT_EQ(transcript.size(), 4u);
    EXPECT_EQ(transcript[0].bytes, kStatusRequest);
    EXPECT_EQ(transcript[1].direction, Direction::FromPrinter);
    EXPECT_EQ(transcript[1].bytes, kStatusReport);
    EXPECT_TRUE(startsWith(transcript[2].bytes, kHandshakeStart));
}

TEST_F(ParallelPrinter, FailedHandshakesReturnTwoAndLeaveThePortOpen) {
    for (const auto behaviour : kFailedHandshakes) {
        configure(printer, [&](PrinterConfig& c) { c.handshake = behaviour; });
        EXPECT_EQ(port.Open(), 2) << static_cast<int>(behaviour);
        EXPECT_TRUE(port.isOpen());
        EXPECT_FALSE(port.lastError().empty());
        port.Close();
    }
}

TEST_F(ParallelPrinter, DirectCommandPrinterSkipsStatusRequestAndHandshake) {
    port.setFamily(PrinterFamily::DirectCommand);
    configure(printer, [](PrinterConfig& c) { c.handshake = HandshakeBehaviour::Silent; });
    EXPECT_EQ(port.Open(), 0);
    EXPECT_TRUE(printer.received().empty());
}

TEST_F(ParallelPrinter, OpeningTwiceReturnsMinusTwoAndKeepsTheFirstHandle) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    printer.clearTranscript();
    EXPECT_EQ(port.Open(), -2);
    EXPECT_EQ(port.OpenAndIdentify(), -2);
    EXPECT_TRUE(printer.received().empty());

    ASSERT_EQ(port.send(kIdentityQuery), WriteStatus::Sent);
    std::array<std::uint8_t, 64> reply{};
    const int count = readFirstReply(port, reply.data(), 64, 2000);
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + count), "PX207 V123");
}

TEST_F(ParallelPrinter, PortIsNotShared) {
    CParallelPort second("LPT1");
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    EXPECT_EQ(second.Open(), -1);
    EXPECT_NE(second.lastError().find(": /dev/pts/"), std::string::npos) << second.lastError();
    port.Close();
    EXPECT_EQ(second.OpenAndIdentify(), kIdentityPx207);
}

TEST_F(ParallelPrinter, IdentityQueryNamesTheModelWithoutHandshake) {
    for (const auto& c : identityCases({{std::nullopt, kIdentityNoReply}})) {
        configure(printer, [&](PrinterConfig& config) { config.identityReply = c.reply; });
        printer.clearTranscript();
        EXPECT_EQ(port.OpenAndIdentify(), c.expected) << c.reply.value_or("(silent)");
        EXPECT_EQ(printer.received(), Bytes(kIdentityQuery.begin(), kIdentityQuery.end()));
        port.Close();
    }
}

TEST_F(ParallelPrinter, ReadReturnsAtOnceWhenNothingWaits) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    std::array<std::uint8_t, 16> buffer{};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
    EXPECT_LT(elapsedMs(start), 50);  // the read time-out is 100 ms: it was not waited for
}

TEST_F(ParallelPrinter, WritesArriveWholeAndReturnTheirByteCount) {
    ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    for (const std::size_t size : {600u, 100u}) {
        printer.clearTranscript();
        const Bytes data = printData(size);
        EXPECT_EQ(port.Write(data.data(), static_cast<int>(size)), static_cast<int>(size));
        EXPECT_EQ(receivedAtLeast(printer, size), data) << size;
    }
}

TEST_F(ParallelPrinter, ClosedPortNeitherWritesNorReads) {
    const std::uint8_t byte = 'A';
    EXPECT_EQ(port.Write(&byte, 1), 0);
    std::uint8_t buffer = 0;
    EXPECT_EQ(port.Read(&buffer, 1), 0);
    EXPECT_EQ(port.Close(), 0);
}

TEST_F(ParallelPrinter, OpenFailuresNameTheirCause) {
    ::setenv("KORRIN_LPT1", "/nonexistent/lpKORRIN", 1);
    EXPECT_EQ(port.Open(), -1);
    EXPECT_EQ(port.OpenAndIdentify(), -1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "No such file or directory: /nonexistent/lpKORRIN");

    CParallelPort unknown("LPT4");
    EXPECT_EQ(unknown.Open(), -1);
    EXPECT_EQ(unknown.lastError(), "No such parallel port: LPT4");
}

// Like a port driver that cannot read back: no terminal settings, always "readable", never a byte.
TEST(ParallelLink, DeviceThatCannotBeReadGivesNothingAndNeverHangs) {
    ::setenv("KORRIN_LPT2", "/dev/null", 1);
    CParallelPort port("LPT2");
    const auto start = Clock::now();
    EXPECT_EQ(port.Open(), 2);
    EXPECT_EQ(port.Write(printData(600).data(), 600), 600);
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
    port.Close();
    EXPECT_EQ(port.OpenAndIdentify(), kIdentityNoReply);
    EXPECT_LT(elapsedMs(start), 3000);
    ::unsetenv("KORRIN_LPT2");
}

// A printer that takes no more data: a pseudo-terminal whose buffer is full and never read.
class FullDevice {
public:
    FullDevice() {
        ::grantpt(master_);
        ::unlockpt(master_);
        path_ = ::ptsname(master_);
        filler_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios raw{};
        ::tcgetattr(filler_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(filler_, TCSANOW, &raw);
    }
    ~FullDevice() {
        ::close(filler_);
        ::close(master_);
    }
    FullDevice(const FullDevice&) = delete;
    FullDevice& operator=(const FullDevice&) = delete;
    const std::string& path() const { return path_; }

    // After Korrin opened the device: opening purges it.
    void fill() const {
        // The terminal moves bytes on behind the scenes: full is when no room comes back for a
        // while.
        const Bytes block = printData(4096);
        pollfd entry{filler_, POLLOUT, 0};
        do {
            while (::write(filler_, block.data(), block.size()) > 0) {
            }
        } while (::poll(&entry, 1, 200) > 0);
    }

private:
    int master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    int filler_ = -1;
    std::string path_;
};

TEST(ParallelLink, WriteToADeviceThatTakesNothingGivesUpAfterItsAllowance) {
    const FullDevice device;
    ::setenv("KORRIN_LPT3", device.path().c_str(), 1);
    CParallelPort port("LPT3");
    // The status request would wait on the full device as well.
    port.setFamily(PrinterFamily::DirectCommand);
    ASSERT_EQ(port.Open(), 0);
    device.fill();
    for (const int count : {600, 100}) {
        const Bytes data = printData(static_cast<std::size_t>(count));
        const auto start = Clock::now();
        EXPECT_EQ(port.Write(data.data(), count), 0) << count;
        EXPECT_GE(elapsedMs(start), parallelWriteBoundMs(count) - 20) << count;
        EXPECT_LT(elapsedMs(start), parallelWriteBoundMs(count) + 2000) << count;
        EXPECT_EQ(port.lastError(), "The parallel port did not take the data in time.");
    }
    ::unsetenv("KORRIN_LPT3");
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The one reply wait that every exchange uses, on each of the four links: it takes a reply the
// moment its known end has arrived, and it costs no processor time while nothing comes.
#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "connection/printer_queries.h"
#include "link_test_support.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h

// A virtual printer behind an open link of one kind. The link speaks the direct-command family,
// so that opening it exchanges nothing. Each test gives its own loopback address, since ctest runs
// the tests at once.
class PrinterBehindLink {
public:
    PrinterBehindLink(ConnectionKind kind, const char* loopbackAddress) {
        ConnectionSettings settings;
        switch (kind) {
            case ConnectionKind::Serial:
            case ConnectionKind::Parallel: {
                const bool serial = kind == ConnectionKind::Serial;
                settings.portText = serial ? "COM1" : "LPT1";
                environment_.push_back(std::make_unique<ScopedEnvironment>(
                    serial ? "KORRIN_COM1" : "KORRIN_LPT1", ownPrinter().serveSerial()));
                break;
            }
            case ConnectionKind::Usb:
                bus_ = std::make_unique<vp::FakeUsbBus>();
                use_ = std::make_unique<UseBus>(*bus_);
                printer_ = &bus_->plug(0, {"0525", "a705"}).printer();
                settings.portText = "USB";
                break;
            case ConnectionKind::Ethernet:
                settings.portText = loopbackAddress;
                ownPrinter().attach(
                    std::make_unique<vp::TcpEndpoint>(*printer_, settings.portText));
                break;
        }
        link_ = makeLink(kind, settings, PrinterFamily::DirectCommand);
    }

    vp::VirtualPrinter& printer() { return *printer_; }
    Link& link() { return *link_; }

private:
    vp::VirtualPrinter& ownPrinter() {
        ownPrinter_ = std::make_unique<vp::VirtualPrinter>();
        printer_ = ownPrinter_.get();
        return *printer_;
    }

    std::unique_ptr<vp::VirtualPrinter> ownPrinter_;
    std::unique_ptr<vp::FakeUsbBus> bus_;
    std::unique_ptr<UseBus> use_;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
    vp::VirtualPrinter* printer_ = nullptr;
    std::unique_ptr<Link> link_;
};

class ReplyWait : public testing::TestWithParam<ConnectionKind> {};

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A wait that spun instead of pausing on the descriptor would burn a whole core for two seconds.
TEST_P(ReplyWait, SilentPrinterCostsNoProcessorTimeWhileTheWaitRuns) {
    PrinterBehindLink attached(GetParam(), "127.92.0.7");
    ASSERT_EQ(attached.link().Open(), 0);
    std::array<std::uint8_t, 256> reply{};
    const auto start = Clock::now();
    const double cpuBefore = threadCpuSeconds();

    const int count = readFirstReply(attached.link(), reply.data(), 256, 2000);

    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wall = elapsedMs(start) / 1000.0;
    EXPECT_EQ(count, 0);
    EXPECT_GE(wall, 1.9);
    EXPECT_LT(cpu, wall / 10) << "processor seconds " << cpu << " in " << wall << " s";
    attached.link().Close();
}

// The reply "ABCDEFGHIJ" comes in two pieces of five, 30 ms apart: a wait that knows where the
// reply ends takes it as soon as that has arrived and leaves the rest; one that does not know
// gathers until the line falls quiet for the read interval (50 ms). The network link takes what
// one receive brings unless it knows the end.
TEST_P(ReplyWait, ReplyOfKnownEndIsTakenAsSoonAsItIsComplete) {
    PrinterBehindLink attached(GetParam(), "127.92.0.8");
    vp::PrinterConfig config;
    config.identityReply = "ABCDEFGHIJ";
    config.timing = {0, 2, 30};
    attached.printer().setConfig(config);
    ASSERT_EQ(attached.link().Open(), 0);
    const bool network = GetParam() == ConnectionKind::Ethernet;
    const struct {
        const char* name;
        ReplyEnd end;
        std::string expected;
    } cases[] = {
        {"known length reached by the first piece", ReplyEnd::afterBytes(5), "ABCDE"},
        {"terminator in the first piece", ReplyEnd::at('C'), "ABCDE"},
        {"known length of both pieces", ReplyEnd::afterBytes(10), "ABCDEFGHIJ"},
        {"terminator in the second piece", ReplyEnd::at('J'), "ABCDEFGHIJ"},
        {"no known end", ReplyEnd::quietGap(), network ? "ABCDE" : "ABCDEFGHIJ"},
    };
    // On a busy machine this process may not run within the 30 ms between the pieces, so that
    // both have arrived by the first read; a case passes when one of three tries shows the rule.
    const auto takeReply = [&](const ReplyEnd& end) {
        EXPECT_EQ(attached.link().send(kIdentityQuery), WriteStatus::Sent);
        std::array<std::uint8_t, 256> reply{};
        const int count = readFirstReply(attached.link(), reply.data(), 256, 2000, end);
        std::string taken(reply.begin(), reply.begin() + count);
        // What is left of the reply is not taken for the next one.
        readFirstReply(attached.link(), reply.data(), 256, 300);
        return taken;
    };
    for (const auto& c : cases) {
        std::vector<std::string> taken;
        for (int attempt = 0; attempt < 3 && (taken.empty() || taken.back() != c.expected);
             ++attempt) {
            taken.push_back(takeReply(c.end));
        }
        EXPECT_EQ(taken.back(), c.expected) << c.name << ", " << taken.size() << " tries";
    }
    attached.link().Close();
}

std::string kindName(const testing::TestParamInfo<ConnectionKind>& info) {
    switch (info.param) {
        case ConnectionKind::Serial:
            return "Serial";
        case ConnectionKind::Parallel:
            return "Parallel";
        case ConnectionKind::Usb:
            return "Usb";
        case ConnectionKind::Ethernet:
            break;
    }
    return "Ethernet";
}

INSTANTIATE_TEST_SUITE_P(EveryLink, ReplyWait,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Parallel,
                                         ConnectionKind::Usb, ConnectionKind::Ethernet),
                         kindName);

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "connection/printer_queries.h"
#include "connection/usb_discovery.h"
#include "connection/usb_port.h"
#include "link_test_support.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;
using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::FakeUsbBus;
using vp::PrinterConfig;
using vp::UsbIds;

const UsbIds kPx207{"0525", "a705"};
const UsbIds kOtherSupported{"1fc9", "2016"};

int writeText(CUSBPort& port, std::string_view text) {
    return port.Write(reinterpret_cast<const std::uint8_t*>(text.data()),
                      static_cast<int>(text.size()));
}

int entriesIn(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) {
        ++count;
    }
    return count;
}
int threadCount() {
    return entriesIn("/proc/self/task");
}
int descriptorCount() {
    return entriesIn("/proc/self/fd");
}

class UsbLink : public testing::Test {
protected:
    FakeUsbBus bus;
    UseBus use{bus};

    // Waits until the printer has received exactly these bytes.
    static bool receivedExactly(vp::VirtualPrinter& printer, const Bytes& expected) {
        return waitUntil([&] { return printer.received() == expected; }, 3000);
    }
};

TEST(UsbIdentifiers, OnlyTheSupportedPrintersAreAccepted) {
    const struct {
        const char* vendor;
        const char* product;
        bool accepted;
    } cases[] = {
        {"1fc9", "2016", true},  {"1fc9", "2017", false}, {"1FC9", "2016", false},
        {"0525", "a700", true},  {"0525", "a705", true},  {"0525", "a70f", true},
        {"0525", "A705", false}, {"0525", "a70F", false}, {"0525", "a710", false},
        {"0525", "a6ff", false}, {"0525", "a70", false},  {"0525", "a7050", false},
        {"0525", "", false},     {"", "a705", false},     {"0526", "a705", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSupportedUsbPrinter(c.vendor, c.product), c.accepted)
            << c.vendor << ":" << c.product;
    }
}

TEST(UsbEnumeration, FakeTreesAcceptOnlySupportedIdentifiers) {
    const struct {
        UsbIds ids;
        bool accepted;
    } cases[] = {
        {{"0525", "a705"}, true},  {{"0525", "A705"}, false}, {{"1fc9", "2016"}, true},
        {{"1fc9", "2017"}, false}, {{"0525", "a70f"}, true},  {{"0525", "a710"}, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.ids.vendor + ":" + c.ids.product;
        FakeUsbBus bus;
        UseBus use(bus);
        auto& device = bus.plug(0, c.ids);
        CUSBPort port;
        if (!c.accepted) {
            EXPECT_EQ(port.Open(), -1) << label;
            EXPECT_EQ(port.lastError(), "No supported USB printer found.") << label;
            EXPECT_FALSE(port.isOpen()) << label;
            continue;
        }
        ASSERT_EQ(port.Open(), 0) << label;
        EXPECT_EQ(port.devicePath(), bus.devRoot() + "/usb/lp0") << label;
        EXPECT_EQ(writeText(port, "hello"), 1) << label;
        EXPECT_TRUE(
            waitUntil([&] { return device.printer().received() == bytesOf("hello"); }, 3000))
            << label;
        port.CloseQuick();
    }
}

TEST_F(UsbLink, ListsPrintersInNumericOrderAndSkipsOtherDevices) {
    bus.plug(10, kPx207);
    bus.plug(2, {"1fc9", "2017"});
    bus.addOtherUsbmiscDevice("hiddev0");
    bus.plug(1, kOtherSupported);
    const auto devices = listUsbPrinterDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "lp1");
    EXPECT_EQ(devices[0].vendor, "1fc9");
    EXPECT_EQ(devices[0].product, "2016");
    EXPECT_EQ(devices[1].name, "lp2");
    EXPECT_EQ(devices[1].product, "2017");
    EXPECT_EQ(devices[2].name, "lp10");
    EXPECT_EQ(devices[2].vendor, "0525");
    EXPECT_EQ(devices[2].product, "a705");
    EXPECT_EQ(devices[2].nodePath, bus.devRoot() + "/usb/lp10");
}

TEST_F(UsbLink, FirstEnumeratedSupportedPrinterWins) {
    // Plugged in the opposite order, and with names that sort the other way as text.
    auto& later = bus.plug(10, kOtherSupported);
    bus.plug(1, {"1fc9", "2017"});
    auto& first = bus.plug(2, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.devicePath(), bus.devRoot() + "/usb/lp2");
    EXPECT_EQ(writeText(port, "ticket"), 1);
    EXPECT_TRUE(receivedExactly(first.printer(), bytesOf("ticket")));
    EXPECT_TRUE(later.printer().received().empty());
    port.CloseQuick();
}

TEST_F(UsbLink, SupportedPrinterWhoseNodeDoesNotOpenIsPassedOver) {
    bus.plug(0, kPx207);
    fs::remove(bus.devRoot() + "/usb/lp0");
    {
        CUSBPort port;
        EXPECT_EQ(port.Open(), -1);
        EXPECT_EQ(port.lastError(), "No such file or directory: " + bus.devRoot() + "/usb/lp0");
    }
    auto& second = bus.plug(1, kOtherSupported);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(writeText(port, "ok"), 1);
    EXPECT_TRUE(receivedExactly(second.printer(), bytesOf("ok")));
    port.CloseQuick();
}

TEST_F(UsbLink, APrinterInUseIsNotSharedWithASecondLink) {
    bus.plug(0, kPx207);
    CUSBPort first;
    ASSERT_EQ(first.Open(), 0);
    CUSBPort second;
    EXPECT_EQ(second.Open(), -1);
    EXPECT_EQ(second.lastError(), "Device or resource busy: " + bus.devRoot() + "/usb/lp0");
    first.CloseQuick();
    EXPECT_EQ(second.Open(), 0);
    second.CloseQuick();
}

TEST_F(UsbLink, NoSupportedPrinterGivesMinusOne) {
    bus.plug(0, {"1fc9", "2017"});
    CUSBPort port;
    EXPECT_EQ(port.Open(), -1);
    EXPECT_EQ(port.OpenAndIdentify(), -1);
    EXPECT_EQ(port.lastError(), "No supported USB printer found.");
    EXPECT_EQ(port.Write(bytesOf("x").data(), 1), 0);

    ::setenv("KORRIN_SYSFS_ROOT", (bus.sysfsRoot() + "/missing").c_str(), 1);
    EXPECT_EQ(port.Open(), -1);
    EXPECT_EQ(port.lastError(), "No supported USB printer found.");
}

TEST_F(UsbLink, CloseOfAnObjectNeverOpenedReturnsThreeAndSendsNothing) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    const auto start = Clock::now();
    EXPECT_EQ(port.Close(), 3);
    EXPECT_EQ(port.CloseQuick(), 3);
    EXPECT_LT(elapsedMs(start), 500);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(device.printer().transcript().empty());
}

TEST_F(UsbLink, CloseSendsOneZeroByteWhileTheLinkIsStillOpen) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(writeText(port, "AB"), 1);
    const auto start = Clock::now();
    EXPECT_EQ(port.Close(), 0);
    EXPECT_LT(elapsedMs(start), 3000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(receivedExactly(device.printer(), Bytes{'A', 'B', 0x00}));
    // Closed now: a second Close is harmless and sends nothing.
    EXPECT_EQ(port.Close(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(device.printer().received(), (Bytes{'A', 'B', 0x00}));
}

TEST_F(UsbLink, CloseQuickSendsTheZeroByteWithoutWaiting) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    const auto start = Clock::now();
    EXPECT_EQ(port.CloseQuick(), 0);
    EXPECT_LT(elapsedMs(start), 500);
    EXPECT_TRUE(receivedExactly(device.printer(), Bytes{0x00}));
}

TEST_F(UsbLink, OpenAndIdentifyNamesThePrinter) {
    auto& device = bus.plug(0, kPx207);
    for (const auto& c : identityCases()) {
        configure(device.printer(), [&](PrinterConfig& config) { config.identityReply = c.reply; });
        CUSBPort port;
        EXPECT_EQ(port.OpenAndIdentify(), c.expected) << *c.reply;
        EXPECT_TRUE(port.isOpen());
        port.CloseQuick();
    }
}

TEST_F(UsbLink, IdentityReplyLateAndInPiecesIsGathered) {
    PrinterConfig config;
    config.timing = {1200, 3, 20};
    bus.plug(0, kPx207, config);
    CUSBPort port;
    EXPECT_EQ(port.OpenAndIdentify(), kIdentityPx207);
    port.CloseQuick();
}

TEST_F(UsbLink, SilentPrinterGivesNoIdentityWithinTheBound) {
    PrinterConfig config;
    config.identityReply.reset();
    bus.plug(0, kPx207, config);
    CUSBPort port;
    const auto start = Clock::now();
    EXPECT_EQ(port.OpenAndIdentify(), kIdentityNoReply);
    EXPECT_GE(elapsedMs(start), 1900);
    EXPECT_LT(elapsedMs(start), 4000);
    EXPECT_TRUE(port.isOpen());
    port.CloseQuick();
}

TEST_F(UsbLink, WriteThenReadTheReply) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    // Nothing waiting: Read gives 0 after at most the read time-out.
    std::array<std::uint8_t, 128> buffer{};
    auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer.data(), static_cast<int>(buffer.size())), 0);
    EXPECT_LT(elapsedMs(start), 1000);

    ASSERT_EQ(port.Write(kIdentityQuery.data(), static_cast<int>(kIdentityQuery.size())), 1);
    std::string reply;
    start = Clock::now();
    while (reply.size() < 10 && elapsedMs(start) < 3000) {
        if (port.waitReadable(100)) {
            const int count = port.Read(buffer.data(), static_cast<int>(buffer.size()));
            reply.append(reinterpret_cast<const char*>(buffer.data()),
                         static_cast<std::size_t>(count));
        }
    }
    EXPECT_EQ(reply, "PX207 V123");
    EXPECT_EQ(device.printer().received(), Bytes(kIdentityQuery.begin(), kIdentityQuery.end()));
    port.CloseQuick();
}

TEST_F(UsbLink, WriteAndReadResultsAtTheEdges) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    const std::uint8_t byte = 'x';
    std::uint8_t buffer[8];
    EXPECT_EQ(port.Write(&byte, 1), 0);
    EXPECT_EQ(port.Read(buffer, 8), 0);
    EXPECT_FALSE(port.waitReadable(50));
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(&byte, 0), 1);
    EXPECT_EQ(port.Write(&byte, -5), 1);
    EXPECT_EQ(port.Read(buffer, 0), 0);
    // Opening again while open starts over on the same printer.
    EXPECT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(&byte, 1), 1);
    EXPECT_TRUE(receivedExactly(device.printer(), Bytes{'x'}));
    port.CloseQuick();
}

TEST_F(UsbLink, LargeWriteArrivesWhole) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    Bytes data(5000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    EXPECT_EQ(port.Write(data.data(), static_cast<int>(data.size())), 1);
    EXPECT_TRUE(receivedExactly(device.printer(), data));
    port.CloseQuick();
}

TEST_F(UsbLink, WriteFailsWhileUnpluggedAndTheLinkRestoresItself) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    ASSERT_EQ(writeText(port, "one"), 1);
    ASSERT_TRUE(receivedExactly(device.printer(), bytesOf("one")));

    device.unplug();
    EXPECT_EQ(writeText(port, "lost"), 0);
    EXPECT_EQ(port.lastError(), "Input/output error: " + bus.devRoot() + "/usb/lp0");
    EXPECT_FALSE(port.isOpen());
    // While the task looks for the printer the object counts as closed.
    std::uint8_t buffer[8];
    EXPECT_EQ(writeText(port, "lost too"), 0);
    EXPECT_EQ(port.Read(buffer, 8), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(port.isOpen());

    device.replug();
    EXPECT_TRUE(waitUntil([&] { return port.isOpen(); }, 5000));
    device.printer().clearTranscript();
    EXPECT_EQ(writeText(port, "two"), 1);
    EXPECT_TRUE(receivedExactly(device.printer(), bytesOf("two")));
    EXPECT_EQ(port.Close(), 0);
}

TEST_F(UsbLink, CloseDuringReconnectionIsPromptAndLeavesNoThread) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    device.unplug();
    const int threads = threadCount();
    const int descriptors = descriptorCount();
    ASSERT_EQ(writeText(port, "lost"), 0);
    EXPECT_EQ(threadCount(), threads + 1);  // the reconnection task

    const auto start = Clock::now();
    EXPECT_EQ(port.Close(), 3);  // the object counted as closed
    EXPECT_LT(elapsedMs(start), 300);
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(descriptorCount(), descriptors - 1);  // the hung-up device is gone too

    // Stopped for good: the printer coming back does not reopen the object.
    device.replug();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(writeText(port, "no"), 0);
}

TEST_F(UsbLink, DestroyingTheObjectDuringReconnectionLeavesNoThreadOrDescriptor) {
    auto& device = bus.plug(0, kPx207);
    device.unplug();
    const int threads = threadCount();
    const int descriptors = descriptorCount();
    device.replug();
    {
        CUSBPort port;
        ASSERT_EQ(port.Open(), 0);
        device.unplug();
        EXPECT_EQ(writeText(port, "lost"), 0);
        EXPECT_EQ(threadCount(), threads + 1);
    }
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(descriptorCount(), descriptors);
}

TEST_F(UsbLink, NoDescriptorOrThreadLeaksOverAWholeCycle) {
    auto& device = bus.plug(0, kPx207);
    const int threads = threadCount();
    const int descriptors = descriptorCount();
    {
        CUSBPort port;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(port.OpenAndIdentify(), kIdentityPx207);
        }
        device.unplug();
        EXPECT_EQ(port.Open(), -1);
        device.replug();
        ASSERT_EQ(port.Open(), 0);
        device.unplug();
        EXPECT_EQ(writeText(port, "lost"), 0);
        device.replug();
        ASSERT_TRUE(waitUntil([&] { return port.isOpen(); }, 5000));
        EXPECT_EQ(writeText(port, "back"), 1);
        device.unplug();
        EXPECT_EQ(writeText(port, "lost again"), 0);  // a second task after the first has ended
        device.replug();
        ASSERT_TRUE(waitUntil([&] { return port.isOpen(); }, 5000));
        EXPECT_EQ(port.CloseQuick(), 0);
    }
    EXPECT_EQ(threadCount(), threads);
    EXPECT_EQ(descriptorCount(), descriptors);
}

// Run under ThreadSanitizer: Write and Read on one thread, the other operations on a second, while
// the printer is pulled and plugged in again on a third and the reconnection task replaces the
// descriptor.
TEST_F(UsbLink, HammeringWhileThePrinterComesAndGoes) {
    auto& device = bus.plug(0, kPx207);
    CUSBPort port;
    ASSERT_EQ(port.Open(), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::atomic<int> failed{0};
    std::thread hammer([&] {
        const Bytes data = bytesOf("0123456789");
        std::uint8_t buffer[64];
        while (!stop.load()) {
            (port.Write(data.data(), static_cast<int>(data.size())) == 1 ? written : failed)++;
            port.Read(buffer, sizeof buffer);
        }
    });
    // The other operations from a second thread, so that the first one takes no lock besides
    // those of Write and Read (a lock taken there would hide a missing one from the sanitizer).
    std::thread observer([&] {
        std::uint8_t buffer[64];
        while (!stop.load()) {
            port.waitReadable(5);
            port.isOpen();
            port.lastError();
            port.devicePath();
            port.Read(buffer, sizeof buffer);
        }
    });
    for (int round = 0; round < 4; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        device.unplug();
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 100 * round));
        device.replug();
        waitUntil([&] { return port.isOpen(); }, 5000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    hammer.join();
    observer.join();
    EXPECT_GT(written.load(), 0);
    EXPECT_GT(failed.load(), 0);

    // The link may still hold the descriptor of the last hang-up until a Write notices it.
    device.printer().clearTranscript();
    EXPECT_TRUE(waitUntil([&] { return writeText(port, "end") == 1; }, 5000));
    EXPECT_TRUE(receivedExactly(device.printer(), bytesOf("end")));
    EXPECT_EQ(port.CloseQuick(), 0);
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/port_occupancy.h"
#include "cannot_run_here.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cups_fixture.h"

namespace korrin {

void PrintTo(const OccupiedPort& occupant, std::ostream* out) {
    *out << occupant.printerName << " on " << occupant.portName;
}

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond the check's own bound, far below libcups's default minute per read.
constexpr auto kGenerousBound = std::chrono::seconds(20);

// Sets an environment variable for one test and restores what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) {
            previous_ = previous;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Points libcups at one scheduler for one test.
class ScopedCupsServer {
public:
    explicit ScopedCupsServer(const std::string& server) { cupsSetServer(server.c_str()); }
    ~ScopedCupsServer() { cupsSetServer(nullptr); }
};

struct UriCase {
    const char* deviceUri;
    const char* portText;
    bool uses;
};

TEST(PortOccupancyUri, ComparesWithTheDeviceFileThePortResolvesTo) {
    const UriCase cases[] = {
        {"serial:/dev/ttyS0", "COM1", true},
        {"serial:/dev/ttyS0", "COM2", false},
        {"serial:/dev/ttyS0?baud=9600+bits=8", "COM1", true},
        {"serial:/dev/ttyUSB3?baud=115200", "COM20", true},
        {"serial:/dev/ttyACM0", "COM33", true},
        {"serial:/dev/ttyS10", "COM2", false},  // not a prefix match
        {"serial:/dev/ttyS10", "COM11", true},
        {"parallel:/dev/lp1", "LPT2", true},
        {"parallel:/dev/lp1", "LPT1", false},
        {"parallel:/dev/lp0", "COM1", false},
        {"usb://Acme/Receipt%20Printer?serial=A1", "USB", true},
        {"usb:/dev/usb/lp0", "USB", true},
        {"usb://Acme/Receipt%20Printer?serial=A1", "COM1", false},
        {"socket://192.0.2.10:9100", "192.0.2.10", false},
        {"socket://192.0.2.10:9100", "COM1", false},
        {"ipp://printhost/printers/receipt", "COM1", false},
        {"ipp://printhost/printers/receipt", "USB", false},
        {"serial:/dev/ttys0", "COM1", false},  // the comparison is case-sensitive
        {"SERIAL:/dev/ttyS0", "COM1", false},
        {"serial:/dev/ttyS0", "com1", false},
        {"serial:", "COM1", false},
        {"", "COM1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceUriUsesPort(c.deviceUri, c.portText), c.uses)
            << c.deviceUri << " on " << c.portText;
    }
}

TEST(PortOccupancyUri, FollowsTheDeviceOverrideOfAPort) {
    const ScopedEnvironment override("KORRIN_COM5", "/dev/pts/7");
    EXPECT_TRUE(deviceUriUsesPort("serial:/dev/pts/7", "COM5"));
    EXPECT_FALSE(deviceUriUsesPort("serial:/dev/ttyS4", "COM5"));
}

TEST(PortOccupancyWithoutScheduler, NothingListeningLetsThePortBeOpened) {
    const PrivateCupsd neverStarted;  // its socket path leads nowhere
    const ScopedCupsServer server(neverStarted.socketPath());
    const auto start = Clock::now();
    EXPECT_EQ(listSpoolerQueues(), std::nullopt);
    EXPECT_EQ(findQueueUsingPort("COM1"), std::nullopt);
    EXPECT_LT(Clock::now() - start, kGenerousBound);
}

// A private scheduler, with libcups pointed at it.
class PortOccupancyCups : public testing::Test {
protected:
    void SetUp() override {
        if (const auto why = PrivateCupsd::unavailableBecause()) {
            KORRIN_CANNOT_RUN_HERE(*why);
        }
        ASSERT_TRUE(cupsd.start());
        server.emplace(cupsd.socketPath());
    }

    PrivateCupsd cupsd;
    std::optional<ScopedCupsServer> server;
};

TEST_F(PortOccupancyCups, FindsTheQueueThatSendsToThePort) {
    ASSERT_TRUE(cupsd.addQueue("receipt", "serial:/dev/ttyS0"));
    ASSERT_TRUE(cupsd.addQueue("kitchen", "serial:/dev/ttyUSB3?baud=115200"));
    ASSERT_TRUE(cupsd.addQueue("label", "parallel:/dev/lp1"));
    ASSERT_TRUE(cupsd.addQueue("counter", "usb://Acme/Receipt%20Printer?serial=A1"));
    ASSERT_TRUE(cupsd.addQueue("office", "socket://192.0.2.10:9100"));

    const struct {
        const char* portText;
        std::optional<OccupiedPort> occupant;
    } cases[] = {
        {"COM1", OccupiedPort{"receipt", "COM1:"}},
        {"COM2", std::nullopt},
        {"COM20", OccupiedPort{"kitchen", "COM20:"}},
        {"LPT2", OccupiedPort{"label", "LPT2:"}},
        {"LPT1", std::nullopt},
        {"USB", OccupiedPort{"counter", "USB:"}},
        {"192.0.2.10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findQueueUsingPort(c.portText), c.occupant) << c.portText;
    }
}

TEST_F(PortOccupancyCups, DeviceOverrideOfAPortMatchesItsQueueByDevice) {
    ASSERT_TRUE(cupsd.addQueue("receipt", "serial:/dev/ttyS0"));
    ASSERT_TRUE(cupsd.addQueue("kitchen", "serial:/dev/ttyUSB3?baud=115200"));
    const ScopedEnvironment override("KORRIN_COM1", "/dev/ttyUSB3");
    EXPECT_EQ(findQueueUsingPort("COM1"), (OccupiedPort{"kitchen", "COM1:"}));
}

TEST_F(PortOccupancyCups, SchedulerWithoutQueuesListsNone) {
    EXPECT_EQ(listSpoolerQueues(), std::vector<SpoolerQueue>{});
    EXPECT_EQ(findQueueUsingPort("COM1"), std::nullopt);
}

TEST_F(PortOccupancyCups, StuckSchedulerIsGivenUpOn) {
    ASSERT_TRUE(cupsd.addQueue("receipt", "serial:/dev/ttyS0"));
    cupsd.freeze();
    const auto start = Clock::now();
    EXPECT_EQ(findQueueUsingPort("COM1"), std::nullopt);
    EXPECT_LT(Clock::now() - start, kGenerousBound);
}

}  // namespace
}  // namespace korrin

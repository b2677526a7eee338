// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "connection/device_auth.h"
#include "connection/printer_queries.h"
#include "connection/serial_device.h"

namespace korrin {
namespace {

using namespace std::string_literals;

TEST(IdentityReply, NamesTheModelBySubstring) {
    const struct {
        std::string reply;
        int expected;
    } cases[] = {
        {"PX207 V123", kIdentityPx207},
        {"_R7WD391520", kIdentityDirectCommandModel},
        {"PX207 _R7WD391520", kIdentityDirectCommandModel},  // the direct-command model wins
        {"K520 V300", kIdentityOtherModel},
        {"px207", kIdentityOtherModel},                     // case-sensitive
        {"", kIdentityOtherModel},
        {"K70\0PX207"s, kIdentityOtherModel},               // a C string ends at its NUL
    };
    for (const auto& c : cases) {
        EXPECT_EQ(identityResultFor(c.reply), c.expected) << c.reply;
    }
}

TEST(HandshakeChallenge, DrawsBytesFromTwoToOneHundredAndMasksThem) {
    // 0 and 100 give 1 and must be drawn again; 99 gives 100; 1 gives 2.
    std::vector<unsigned> draws{0, 99, 100, 1, 200, 41, 7, 57};
    std::size_t next = 0;
    const DeviceMask mask{0x01, 0x02, 0x03, 0x04, 0x39};
    const auto challenge = makeHandshakeChallenge([&] { return draws.at(next++); }, mask);

    const std::array<std::uint8_t, kHandshakeCommandLength> command{0x1C, 0x5E, 0x3F, 100, 2, 42, 8, 58, 0x00};
    EXPECT_EQ(challenge.command, command);
    const std::array<std::uint8_t, kChallengeLength> answer{100 ^ 0x01, 2 ^ 0x02, 42 ^ 0x03, 8 ^ 0x04, 58 ^ 0x39};
    EXPECT_EQ(challenge.expectedAnswer, answer);
}

TEST(DeviceMask, ParsesExactlyTenHexDigits) {
    EXPECT_EQ(parseDeviceMask("0aFf10203B"), (DeviceMask{0x0A, 0xFF, 0x10, 0x20, 0x3B}));
    for (const char* bad : {"", "0aff10203", "0aff10203b0", "0aff10203g", " aff10203b"}) {
        EXPECT_FALSE(parseDeviceMask(bad)) << bad;
    }
}

TEST(DeviceMask, EnvironmentOverridesTheDefaultOnlyWhenValid) {
    ::setenv("KORRIN_TEST_MASK", "0102030405", 1);
    EXPECT_EQ(deviceMaskFromEnvironment("KORRIN_TEST_MASK", kDefaultDeviceAuthMask),
              (DeviceMask{1, 2, 3, 4, 5}));
    ::setenv("KORRIN_TEST_MASK", "nonsense", 1);
    EXPECT_EQ(deviceMaskFromEnvironment("KORRIN_TEST_MASK", kDefaultDeviceAuthMask),
              kDefaultDeviceAuthMask);
    ::unsetenv("KORRIN_TEST_MASK");
}

TEST(PortDevices, MapPortNamesToDeviceFiles) {
    const struct {
        const char* port;
        std::optional<std::string> device;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},     {"COM16", "/dev/ttyS15"},  {"COM17", "/dev/ttyUSB0"},
        {"COM32", "/dev/ttyUSB15"}, {"COM33", "/dev/ttyACM0"}, {"COM49", "/dev/ttyACM16"},
        {"COM50", std::nullopt},    {"COM0", std::nullopt},    {"COM01", std::nullopt},
        {"COM", std::nullopt},      {"COM1x", std::nullopt},   {"com1", std::nullopt},
        {"USB", std::nullopt},      {"LPT1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serialDeviceFor(c.port), c.device) << c.port;
    }
    EXPECT_EQ(parallelDeviceFor("LPT1"), "/dev/lp0");
    EXPECT_EQ(parallelDeviceFor("LPT3"), "/dev/lp2");
    EXPECT_EQ(parallelDeviceFor("LPT4"), std::nullopt);
    EXPECT_EQ(parallelDeviceFor("COM1"), std::nullopt);
}

TEST(PortDevices, EnvironmentOverridesTheMapping) {
    ::setenv("KORRIN_COM7", "/dev/pts/42", 1);
    ::setenv("KORRIN_LPT2", "/tmp/lp", 1);
    EXPECT_EQ(serialDeviceFor("COM7"), "/dev/pts/42");
    EXPECT_EQ(parallelDeviceFor("LPT2"), "/tmp/lp");
    EXPECT_EQ(serialDeviceFor("COM8"), "/dev/ttyS7");
    ::unsetenv("KORRIN_COM7");
    ::unsetenv("KORRIN_LPT2");
}

}  // namespace
}  // namespace korrin

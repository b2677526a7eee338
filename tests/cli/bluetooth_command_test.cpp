// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_process.h"

namespace korrin::test {
namespace {

using nlohmann::json;

class BluetoothCommand : public ::testing::Test {
protected:
    VirtualPrinterProcess printer{{"--com", "3", "--usb", "--model", "K520"}};

    json get(const std::string& port) {
        const ProgramRun run =
            runCli({"bluetooth", "get", port, "--ble-name", "--json"}, reaching(printer));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(run.out, nullptr, false);
    }
};

TEST_F(BluetoothCommand, SavesWhatIsGivenAndReadsItBack) {
    EXPECT_EQ(get("--usb"), json::parse(R"({"address": "00:1A:2B:3C:4D:5E", "name": "Korrin BT",
        "discoverable": "on", "ble_name": "Korrin BLE"})"));
    const ProgramRun set =
        runCli({"bluetooth", "set", "--port=COM3", "--name", "Counter 2", "--pin", "4321",
                "--discoverable", "off", "--ble-name", "Counter 2 LE", "--json"},
               reaching(printer));
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(json::parse(set.out)["written"],
              json::parse(R"(["name", "pin", "discoverable", "ble_name"])"));
    EXPECT_EQ(get("--port=COM3"), json::parse(R"({"address": "00:1A:2B:3C:4D:5E",
        "name": "Counter 2", "discoverable": "off", "ble_name": "Counter 2 LE"})"));
}

// The name comes before the discoverable mode in the window's order: a refused name stops both.
TEST_F(BluetoothCommand, ARefusedValueIsNamedWithTheWindowsMessageAndWhatFollowsIsNotSent) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"--name", "A name of nineteen!", "--discoverable", "off"},
         "Bluetooth device name is up to 18 characters. !!!"},
        {{"--ble-name", "A BLE name over 18!"}, "The BLE name can be up to 18 characters."},
        {{"--pin", "12345678901", "--discoverable", "off"}, "--pin takes at most 10 characters."},
        {{"--discoverable", "maybe"}, "--discoverable"},
        {{}, "Name at least one setting to save."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"bluetooth", "set", "--usb"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runCli(arguments, reaching(printer));
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    EXPECT_EQ(get("--usb")["discoverable"], "on");
}

TEST(BluetoothUsage, OnlySerialAndUsbLinksCarryTheCommands) {
    const ProgramRun run = runCli({"bluetooth", "get", "--ip", "127.0.0.9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("over a serial port or USB only"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace korrin::test

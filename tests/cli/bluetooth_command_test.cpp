// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"

namespace korrin::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A folder that lives as long as the object.
class ScratchDirectory {
public:
    ScratchDirectory() : path_(mkdtemp(pattern_)) {}
    ~ScratchDirectory() { fs::remove_all(path_); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    char pattern_[32] = "/tmp/korrin-bluetooth-XXXXXX";
    fs::path path_;
};

// A file holding the PIN, as a user keeps one.
std::string pinFile(const ScratchDirectory& directory, const std::string& pin) {
    const std::string path = directory / "pin";
    std::ofstream(path) << pin << '\n';
    return path;
}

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
    RunOptions withPin = reaching(printer);
    withPin.standardInput = "4321\n";
    const ProgramRun set =
        runCli({"bluetooth", "set", "--port=COM3", "--name", "Counter 2", "--pin-stdin",
                "--discoverable", "off", "--ble-name", "Counter 2 LE", "--json"},
               withPin);
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(json::parse(set.out)["written"],
              json::parse(R"(["name", "pin", "discoverable", "ble_name"])"));
    EXPECT_EQ(get("--port=COM3"), json::parse(R"({"address": "00:1A:2B:3C:4D:5E",
        "name": "Counter 2", "discoverable": "off", "ble_name": "Counter 2 LE"})"));
}

// The name comes before the discoverable mode in the window's order: a refused name stops both.
TEST_F(BluetoothCommand, ARefusedValueIsNamedWithTheWindowsMessageAndWhatFollowsIsNotSent) {
    const ScratchDirectory directory;
    const std::string longPin = pinFile(directory, "12345678901");
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"--name", "A name of nineteen!", "--discoverable", "off"},
         "Bluetooth device name is up to 18 characters. !!!"},
        {{"--ble-name", "A BLE name over 18!"}, "The BLE name can be up to 18 characters."},
        {{"--pin-file", longPin, "--discoverable", "off"}, "the PIN takes at most 10 characters."},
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

// The printer is unplugged before each write of `bluetooth set` in turn, there the first one
// after an opening of the link (the commands that reopen it: before the reopening, and after it).
// The save stops there, names the setting that did not go out and ends with status 1, claiming
// nothing written.
TEST(BluetoothUnplugged, TheFirstWriteThatFailsEndsTheSaveAndNamesItsSetting) {
    const ScratchDirectory directory;
    // In the order of the window's groups, which the save keeps.
    const std::vector<std::vector<std::string>> settings{
        {"--name", "N"},
        {"--pin-file", pinFile(directory, "1")},
        {"--discoverable", "off"},
        {"--ios-auto-connection", "on"},
        {"--ble-name", "B"},
        {"--ble", "on"},
        {"--pairing-mode", "pincode"},
    };
    struct Case {
        std::size_t first;        // the setting whose write fails, and the first given
        const char* unplugAfter;  // the handshake of an opening
        const char* locale;
        const char* message;
    };
    const char* const write = "The printer did not take the setting: the link failed.";
    const char* const reopen = "Serial Port Open Failed !!!";
    // Check Communication opens the link first: the Bluetooth link's opening shakes hands second.
    const Case cases[] = {
        {0, "1c5e3f:2", "C.UTF-8", write},
        {1, "1c5e3f:2", "C.UTF-8", write},
        {2, "1c5e3f:2", "C.UTF-8", write},
        {3, "1c5e3f:2", "C.UTF-8", reopen},
        {3, "1c5e3f:3", "C.UTF-8", write},
        {4, "1c5e3f:2", "C.UTF-8", reopen},
        {4, "1c5e3f:3", "C.UTF-8", write},
        {5, "1c5e3f:2", "C.UTF-8", reopen},
        {5, "1c5e3f:3", "C.UTF-8", write},
        {6, "1c5e3f:2", "C.UTF-8", reopen},
        {6, "1c5e3f:3", "C.UTF-8", write},
        {1, "1c5e3f:2", "ko_KR.UTF-8", "프린터가 설정을 받지 못했습니다: 연결이 끊어졌습니다."},
        {3, "1c5e3f:2", "ko_KR.UTF-8", "시리얼 포트 열기 실패 !!!"},
    };
    for (const Case& c : cases) {
        const std::string failed = settings[c.first][0];
        SCOPED_TRACE(failed + " " + c.unplugAfter + " " + c.locale);
        const VirtualPrinterProcess printer{
            {"--com", "3", "--model", "K520", "--unplug-after", c.unplugAfter}};
        RunOptions options = reaching(printer);
        options.environment["LC_ALL"] = c.locale;
        std::vector<std::string> arguments{"bluetooth", "set", "--port=COM3", "--json"};
        for (std::size_t at = c.first; at < settings.size(); ++at) {
            arguments.insert(arguments.end(), settings[at].begin(), settings[at].end());
        }
        const ProgramRun run = runCli(arguments, options);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "korrin-cli: " + failed + ": " + c.message);
    }
}

// The command lines of this test's running korrin-cli programs, as every user of the machine
// reads them in /proc, gathered until the run ends.
// What a file of /proc/PID holds; empty once the process has ended, as it may between the listing
// of /proc and the read.
std::string processFileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(file), {});
    } catch (const std::ios_base::failure&) {
        return {};
    }
    return file.bad() ? std::string() : text;
}

std::set<std::string> commandLinesWhileRunning(const std::future<ProgramRun>& run) {
    std::set<std::string> seen;
    const std::string parent = std::to_string(::getpid());
    do {
        for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
            const std::string name = process.path().filename().string();
            if (!std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
                continue;
            }
            const std::string stat = processFileText(process.path() / "stat");
            // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
            const std::size_t nameEnd = stat.rfind(')');
            if (nameEnd == std::string::npos ||
                stat.substr(nameEnd + 4, parent.size() + 1) != parent + " ") {
                continue;
            }
            std::string commandLine = processFileText(process.path() / "cmdline");
            std::ranges::replace(commandLine, '\0', ' ');
            if (commandLine.find("korrin-cli ") != std::string::npos) {
                seen.insert(commandLine);
            }
        }
    } while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    return seen;
}

// The PIN never stands on the command line, where every user of the machine reads it: it comes
// from a file, from standard input or, on a terminal, from a prompt, and reaches the printer as
// given. The printer answers slowly, so that the running program's command line can be read.
TEST(BluetoothPin, ComesFromAFileStandardInputOrAPromptAndNeverFromTheCommandLine) {
    const ScratchDirectory directory;
    const std::string pin = "73915";
    struct Case {
        const char* how;
        std::vector<std::string> arguments;
        std::string typed;
        bool onTerminal;
    };
    const Case cases[] = {
        {"file", {"--pin-file", pinFile(directory, pin)}, "", false},
        {"standard input", {"--pin-stdin"}, pin + "\n", false},
        {"prompt", {"--pin-stdin"}, pin + "\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string received = directory / (std::string(c.how) + ".received");
        // Over USB, which has no handshake whose short bound a slow reply would miss.
        const VirtualPrinterProcess printer{
            {"--usb", "--model", "K520", "--delay", "50", "--record-received", received}};
        RunOptions options = reaching(printer);
        options.standardInput = c.typed;
        options.inputOnTerminal = c.onTerminal;
        std::vector<std::string> arguments{"bluetooth", "set", "--usb", "--json"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::future<ProgramRun> running =
            std::async(std::launch::async, [&] { return runCli(arguments, options); });
        const std::set<std::string> commandLines = commandLinesWhileRunning(running);
        const ProgramRun run = running.get();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(json::parse(run.out)["written"], json::parse(R"(["pin"])"));
        ASSERT_FALSE(commandLines.empty());
        for (const std::string& commandLine : commandLines) {
            EXPECT_EQ(commandLine.find(pin), std::string::npos) << commandLine;
        }
        // The PIN's write: its function byte, then the PIN.
        EXPECT_NE(fileText(received).find("\x90" + pin), std::string::npos);
        if (c.onTerminal) {
            EXPECT_NE(run.err.find("PIN: "), std::string::npos) << run.err;
        }
    }
}

// A PIN on the command line is refused before the printer is reached, saying how to give it.
TEST(BluetoothPin, OnTheCommandLineIsRefusedAndNothingIsSent) {
    const ScratchDirectory directory;
    const std::string received = directory / "received";
    const VirtualPrinterProcess printer{
        {"--com", "3", "--model", "K520", "--record-received", received}};
    const ProgramRun run =
        runCli({"bluetooth", "set", "--port=COM3", "--pin", "73915"}, reaching(printer));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--pin-file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--pin-stdin"), std::string::npos) << run.err;
    EXPECT_EQ(fileText(received), "");
}

// A reply to the address query that is no quoted address fails the read with its reason; one of
// another length is asked for again and fails the same way once the repetitions are used up.
TEST(BluetoothMalformed, AnAddressReplyThatIsNoAddressFailsTheRead) {
    for (const char* malformed : {"garbage", "short", "long"}) {
        SCOPED_TRACE(malformed);
        const VirtualPrinterProcess printer{{"--usb", "--model", "K520", "--malformed", malformed,
                                             "--malformed-command", "1b6274010e"}};
        const ProgramRun run = runCli({"bluetooth", "get", "--usb", "--json"}, reaching(printer));
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  "korrin-cli: Failed to read Bluetooth information.");
        EXPECT_NE(run.err.find("address query"), std::string::npos) << run.err;
    }
}

TEST(BluetoothUsage, OnlySerialAndUsbLinksCarryTheCommands) {
    const ProgramRun run = runCli({"bluetooth", "get", "--ip", "127.0.0.9"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("over a serial port or USB only"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace korrin::test

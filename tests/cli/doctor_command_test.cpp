// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "cannot_run_here.h"
#include "cli_process.h"
#include "cups_fixture.h"

namespace korrin::test {
namespace {

using nlohmann::json;

// A pseudo-terminal whose terminal side another program ("sleep", started by the test) holds
// open as its standard input, as a terminal program left running would.
class HeldTerminal {
public:
    HeldTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        path_ = ::ptsname(master_);
        // The pipe closes when exec succeeds: from then on the terminal is held.
        int started[2];
        EXPECT_EQ(::pipe2(started, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int terminal = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
            if (terminal < 0 || ::dup2(terminal, STDIN_FILENO) < 0) {
                ::_exit(127);
            }
            ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(started[1]);
        char ignored;
        EXPECT_EQ(::read(started[0], &ignored, 1), 0);
        ::close(started[0]);
    }
    ~HeldTerminal() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(master_);
    }
    HeldTerminal(const HeldTerminal&) = delete;
    HeldTerminal& operator=(const HeldTerminal&) = delete;

    const std::string& path() const { return path_; }
    pid_t holder() const { return pid_; }

private:
    int master_ = -1;
    std::string path_;
    pid_t pid_ = -1;
};

// Options whose print queues come from a scheduler that is not there, unless a test names one.
RunOptions withoutQueues(const PrivateCupsd& neverStarted, RunOptions options = {}) {
    options.environment.emplace("CUPS_SERVER", neverStarted.socketPath());
    return options;
}

// The rows of the given problem (on the given port; on any when none is given).
json rowsOf(const json& rows, const std::string& problem, const std::string& port = {}) {
    json found = json::array();
    for (const json& row : rows) {
        if (row["problem"] == problem && (port.empty() || row["port"] == port)) {
            found.push_back(row);
        }
    }
    return found;
}

class DoctorCommand : public testing::Test {
protected:
    const PrivateCupsd noScheduler;  // its socket path leads nowhere
};

TEST_F(DoctorCommand, NamesTheProgramThatHoldsTheTerminalWithItsPid) {
    const HeldTerminal terminal;
    const std::string pid = std::to_string(terminal.holder());
    RunOptions options = withoutQueues(noScheduler);
    options.environment.emplace("KORRIN_COM2", terminal.path());
    for (const std::vector<std::string>& named :
         {std::vector<std::string>{"--port", terminal.path()}, {"--port", "COM2"}, {"--all"}}) {
        std::vector<std::string> arguments{"doctor", "--json"};
        arguments.insert(arguments.end(), named.begin(), named.end());
        const ProgramRun run = runCli(arguments, options);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // --all looks at the machine's own ports too; only the terminal's port counts here.
        const std::string port = named.size() == 2 ? named[1] : "COM2";
        const json held = rowsOf(json::parse(run.out), "held-by-process", port);
        ASSERT_EQ(held.size(), 1u) << run.out;
        EXPECT_EQ(held[0]["finding"], "Another program has the device file open.");
        EXPECT_EQ(held[0]["detail"], "sleep (pid " + pid + ") holds " + terminal.path() + ".");
        EXPECT_EQ(held[0]["fix"], "Close sleep, or end it: kill " + pid);
    }
    const ProgramRun table = runCli({"doctor", "--port", "COM2"}, options);
    EXPECT_NE(table.out.find("finding"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("kill " + pid), std::string::npos) << table.out;
}

// The kernel makes ttyS nodes for 8250 ports it only reserves; --all leaves those out.
TEST_F(DoctorCommand, EveryPortLeavesOutSerialNodesWithoutAUart) {
    char folder[] = "/tmp/korrin-uarts-XXXXXX";
    const std::string root = ::mkdtemp(folder);
    RunOptions options = withoutQueues(noScheduler);
    options.environment.emplace("KORRIN_SYSFS_ROOT", root + "/sys");
    std::vector<int> held;
    for (const auto& [port, name, type] :
         {std::tuple{"COM1", "ttyS0", "4"}, {"COM3", "ttyS2", "0"}}) {
        const std::string device = root + "/" + name;
        options.environment.emplace(std::string("KORRIN_") + port, device);
        // Held by this test, so that a port looked at has a finding to show.
        held.push_back(::open(device.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        std::filesystem::create_directories(root + "/sys/class/tty/" + name);
        std::ofstream(root + "/sys/class/tty/" + name + "/type") << type << '\n';
    }
    const ProgramRun run = runCli({"doctor", "--all", "--json"}, options);
    for (const int descriptor : held) {
        ::close(descriptor);
    }
    std::filesystem::remove_all(root);
    const json rows = json::parse(run.out);
    EXPECT_EQ(rowsOf(rows, "held-by-process", "COM1").size(), 1u) << run.out;
    for (const json& row : rows) {
        EXPECT_NE(row["port"], "COM3") << run.out;
    }
}

TEST_F(DoctorCommand, APortWithNothingInTheWayEndsWithStatusZero) {
    char path[] = "/tmp/korrin-port-XXXXXX";
    ::close(::mkstemp(path));
    ::chmod(path, 0666);
    RunOptions options = withoutQueues(noScheduler);
    options.environment.emplace("KORRIN_COM6", path);
    const ProgramRun readable = runCli({"doctor", "--port", "COM6"}, options);
    const ProgramRun asJson = runCli({"doctor", "--port", "COM6", "--json"}, options);
    ::unlink(path);
    EXPECT_EQ(readable.exitCode, 0) << readable.err;
    EXPECT_EQ(readable.out, "Nothing stands between you and the printer.\n");
    EXPECT_EQ(asJson.exitCode, 0) << asJson.err;
    EXPECT_EQ(json::parse(asJson.out), json::array());
}

TEST_F(DoctorCommand, AMissingDeviceFileIsNamed) {
    RunOptions options = withoutQueues(noScheduler);
    options.environment.emplace("KORRIN_COM7", "/dev/korrin-no-such-port");
    const ProgramRun run = runCli({"doctor", "--port", "COM7", "--json"}, options);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(json::parse(run.out), json::parse(R"([{"port": "COM7", "problem": "missing-device",
        "finding": "The device file is missing.",
        "detail": "/dev/korrin-no-such-port does not exist.",
        "fix": "Choose a port whose device file exists: ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*"}])"));
}

TEST_F(DoctorCommand, ScanBaudFindsTheRateThePrinterAnswersAt) {
    // A pseudo-terminal carries bytes at any rate; this printer hears its own rate only.
    const VirtualPrinterProcess printer{{"--com", "3", "--model", "K520", "--line-rate", "19200"}};
    const RunOptions options = withoutQueues(noScheduler, reaching(printer));
    const ProgramRun wrong =
        runCli({"doctor", "--port", "COM3", "--baud", "115200", "--scan-baud", "--json"}, options);
    const json other = rowsOf(json::parse(wrong.out), "other-baud-rate");
    ASSERT_EQ(other.size(), 1u) << wrong.out << wrong.err;
    EXPECT_EQ(other[0]["detail"],
              "Nothing answers at 115200 baud; the printer answers at 19200 baud.");
    EXPECT_EQ(other[0]["fix"], "--baud 19200");

    const ProgramRun right =
        runCli({"doctor", "--port", "COM3", "--baud", "19200", "--scan-baud", "--json"}, options);
    EXPECT_EQ(rowsOf(json::parse(right.out), "other-baud-rate"), json::array()) << right.out;
    EXPECT_EQ(rowsOf(json::parse(right.out), "no-baud-rate-answers"), json::array()) << right.out;
}

TEST_F(DoctorCommand, FollowsTheUsbPrinterFromTheBusToItsNodeAndWhoHoldsIt) {
    // The virtual printer's node is a terminal it holds open itself.
    const VirtualPrinterProcess printer{{"--usb"}};
    const ProgramRun run =
        runCli({"doctor", "--usb", "--json"}, withoutQueues(noScheduler, reaching(printer)));
    const json rows = json::parse(run.out);
    ASSERT_EQ(rows.size(), 1u) << run.out;
    EXPECT_EQ(rows[0]["problem"], "held-by-process");
    // Named in full, though longer than the 15 characters the kernel keeps of a program's name.
    EXPECT_EQ(rows[0]["detail"].get<std::string>().find("korrin-virtual-printer (pid "), 0u)
        << rows[0]["detail"];
    EXPECT_EQ(rows[0]["fix"].get<std::string>().find("Close korrin-virtual-printer, or end it"), 0u)
        << rows[0]["fix"];

    RunOptions emptyBus = withoutQueues(noScheduler);
    emptyBus.environment.emplace("KORRIN_SYSFS_ROOT", "/nonexistent");
    const ProgramRun noPrinter = runCli({"doctor", "--usb", "--json"}, emptyBus);
    EXPECT_EQ(noPrinter.exitCode, 1);
    EXPECT_EQ(rowsOf(json::parse(noPrinter.out), "no-usb-printer").size(), 1u) << noPrinter.out;
}

TEST_F(DoctorCommand, APrintQueueOnThePortIsNamed) {
    if (const auto why = PrivateCupsd::unavailableBecause()) {
        KORRIN_CANNOT_RUN_HERE(*why);
    }
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.start());
    ASSERT_TRUE(cupsd.addQueue("receipt", "serial:/dev/ttyS3"));
    RunOptions options;
    options.environment = {{"CUPS_SERVER", cupsd.socketPath()}, {"KORRIN_COM4", "/dev/ttyS3"}};
    const ProgramRun run = runCli({"doctor", "--port", "COM4", "--json"}, options);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const json queue = rowsOf(json::parse(run.out), "used-by-print-queue");
    ASSERT_EQ(queue.size(), 1u) << run.out;
    EXPECT_EQ(queue[0]["detail"], "The queue receipt sends to COM4:");
    EXPECT_EQ(queue[0]["fix"], "sudo lpadmin -x receipt");
}

TEST(DoctorUsage, BadUsageEndsWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"doctor", "--port", "COM50"}, "\"COM50\" is no printer"},
        {{"doctor", "--port", "COM1", "--lpt", "1"}, "one printer at a time"},
        {{"doctor", "--all", "--baud", "1234"}, "--baud: 1234 not in {1200,2400,"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.said << ": " << run.err;
    }
    const ProgramRun help = runCli({"doctor", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("korrin-cli doctor --port COM3 --baud 9600 --scan-baud"),
              std::string::npos)
        << help.out;
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/port_diagnosis.h"
#include "cannot_run_here.h"

#include <cups/cups.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cups_fixture.h"
#include "link_test_support.h"

namespace korrin::test {
namespace {

namespace fs = std::filesystem;

// A user other than root, in a group of its own only: the mode bits decide for it.
const UserCredentials kUser{1000, {1000}};
constexpr gid_t kOtherGroup = 20;

std::string english(const TextWithArguments& text) {
    return withArguments(text.text.source, {text.arguments.begin(), text.arguments.end()});
}

std::vector<PortProblem> problemsOf(const std::vector<PortFinding>& findings) {
    std::vector<PortProblem> problems;
    for (const PortFinding& finding : findings) {
        problems.push_back(finding.problem);
    }
    return problems;
}

// The findings as the user reads them: what, detail and fix of each, one after the other.
std::string englishOf(const std::vector<PortFinding>& findings) {
    std::string all;
    for (const PortFinding& finding : findings) {
        all += english(finding.what) + " | " + english(finding.detail) + " | " +
               english(finding.fix) + "\n";
    }
    return all;
}

// /dev, /sys and /proc of a machine made up by the test, in a folder of its own.
class FakeSystem {
public:
    DiagnosedSystem system(const UserCredentials& user = kUser) const {
        return {(root() / "sys").string(), (root() / "dev").string(), (root() / "proc").string(),
                user};
    }

    // A device file with this mode, owned by root and the group.
    std::string device(const std::string& name, mode_t mode, gid_t group = 0) const {
        const fs::path path = root() / "dev" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path).put('\0');
        EXPECT_EQ(::chown(path.c_str(), 0, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path.string();
    }

    // A process whose descriptors lead to the given files; its cmdline, its arguments each ended
    // by a NUL, is written when given.
    void process(int pid, const std::string& command,
                 const std::vector<std::string>& openFiles = {},
                 const std::string& commandLine = {}) const {
        const fs::path directory = root() / "proc" / std::to_string(pid);
        fs::create_directories(directory / "fd");
        std::ofstream(directory / "comm") << command << '\n';
        if (!commandLine.empty()) {
            std::ofstream(directory / "cmdline", std::ios::binary) << commandLine;
        }
        int fd = 3;
        for (const std::string& file : openFiles) {
            fs::create_symlink(file, directory / "fd" / std::to_string(fd++));
        }
    }

    // The serial core's entry of a tty, with the UART type it reports (0: none).
    void serialType(const std::string& name, const std::string& type) const {
        const fs::path entry = root() / "sys" / "class" / "tty" / name;
        fs::create_directories(entry);
        std::ofstream(entry / "type") << type << '\n';
    }

    // A USB device on the bus with one interface, held by driver ("" none), which has the
    // usblp node ("" none).
    void usbDevice(const std::string& name, const std::string& vendor, const std::string& product,
                   const std::string& driver, const std::string& node) const {
        const fs::path device = root() / "sys" / "devices" / "usb1" / name;
        const fs::path interface = device / (name + ":1.0");
        fs::create_directories(interface);
        std::ofstream(device / "idVendor") << vendor << '\n';
        std::ofstream(device / "idProduct") << product << '\n';
        if (!driver.empty()) {
            const fs::path driverDir = root() / "sys" / "bus" / "usb" / "drivers" / driver;
            fs::create_directories(driverDir);
            fs::create_symlink(driverDir, interface / "driver");
        }
        if (!node.empty()) {
            fs::create_directories(interface / "usbmisc" / node);
        }
        fs::create_directories(root() / "sys" / "bus" / "usb" / "devices");
        fs::create_symlink(device, root() / "sys" / "bus" / "usb" / "devices" / name);
    }

private:
    TemporaryFolder folder_;
    const fs::path& root() const { return folder_.path(); }
};

// Every test asks a scheduler that is not there, so the machine's queues never count.
class PortDiagnosis : public testing::Test {
protected:
    PortDiagnosis() { cupsSetServer(noScheduler_.socketPath().c_str()); }
    ~PortDiagnosis() override { cupsSetServer(nullptr); }

    // The findings for COM7, whose device file is the fake tree's.
    std::vector<PortFinding> diagnoseCom7(const std::string& deviceName,
                                          const UserCredentials& user = kUser) {
        const ScopedEnvironment com7("KORRIN_COM7", deviceFile(deviceName));
        return diagnosePort(ConnectionKind::Serial, {"COM7"}, fake.system(user));
    }

    std::string deviceFile(const std::string& name) const {
        return fake.system().devRoot + "/" + name;
    }

    FakeSystem fake;

private:
    const PrivateCupsd noScheduler_;  // its socket path leads nowhere
};

TEST_F(PortDiagnosis, AMissingDeviceFileIsNamedWithTheDriverThatMakesIt) {
    const struct {
        const char* port;
        ConnectionKind kind;
        const char* device;
        const char* fix;
    } cases[] = {
        {"COM33", ConnectionKind::Serial, "/dev/ttyACM0", "sudo modprobe cdc_acm"},
        {"COM17", ConnectionKind::Serial, "/dev/ttyUSB0", "sudo modprobe ftdi_sio"},
        {"LPT2", ConnectionKind::Parallel, "/dev/lp1", "sudo modprobe parport_pc lp"},
        {"COM7", ConnectionKind::Serial, "/nonexistent/korrin-tty", "ls /dev/ttyS*"},
    };
    // Nothing of the machine's own may be found: every port leads into a folder that is empty.
    const ScopedEnvironment com7("KORRIN_COM7", "/nonexistent/korrin-tty");
    for (const auto& c : cases) {
        if (fs::exists(c.device)) {
            continue;  // this machine has the device, so it cannot be missing
        }
        const auto findings = diagnosePort(c.kind, {c.port}, fake.system());
        ASSERT_EQ(problemsOf(findings), std::vector{PortProblem::MissingDevice}) << c.port;
        EXPECT_EQ(english(findings[0].detail), std::string(c.device) + " does not exist.");
        EXPECT_NE(english(findings[0].fix).find(c.fix), std::string::npos)
            << english(findings[0].fix);
    }
}

TEST_F(PortDiagnosis, AccessFollowsTheClassOfTheModeBitsTheUserFallsIn) {
    const struct {
        const char* name;
        mode_t mode;
        gid_t group;
        UserCredentials user;
        bool allowed;
    } cases[] = {
        {"others may", 0666, 0, kUser, true},
        {"only the group may, the user is in it",
         0660,
         kOtherGroup,
         {1000, {1000, kOtherGroup}},
         true},
        {"only the group may, the user is not in it", 0660, kOtherGroup, kUser, false},
        {"the group may read only", 0640, kOtherGroup, {1000, {kOtherGroup}}, false},
        // The group's bits count, not the others', for a member of the group.
        {"others may, the group may not", 0606, kOtherGroup, {1000, {kOtherGroup}}, false},
        {"no one may", 0000, 0, kUser, false},
        {"root may anything", 0000, 0, {0, {0}}, true},
    };
    for (const auto& c : cases) {
        fake.device("ttyS9", c.mode, c.group);
        const auto findings = diagnoseCom7("ttyS9", c.user);
        EXPECT_EQ(findings.empty(), c.allowed) << c.name << "\n" << englishOf(findings);
    }
}

TEST_F(PortDiagnosis, NoAccessNamesTheGroupToJoinWhenTheGroupMayUseIt) {
    const std::string group = ::getgrgid(kOtherGroup) != nullptr ? ::getgrgid(kOtherGroup)->gr_name
                                                                 : std::to_string(kOtherGroup);
    const std::string path = fake.device("ttyUSB4", 0660, kOtherGroup);
    auto findings = diagnoseCom7("ttyUSB4");
    ASSERT_EQ(problemsOf(findings), std::vector{PortProblem::NoAccess});
    EXPECT_EQ(english(findings[0].detail),
              path + " belongs to the group " + group + ", mode 0660.");
    EXPECT_EQ(english(findings[0].fix), "sudo usermod -aG " + group + " $USER, then log in again");

    fake.device("ttyUSB4", 0600, kOtherGroup);
    findings = diagnoseCom7("ttyUSB4");
    ASSERT_EQ(problemsOf(findings), std::vector{PortProblem::NoAccess});
    EXPECT_EQ(english(findings[0].fix), "sudo chmod a+rw " + path + " (until it is made again)");
}

TEST_F(PortDiagnosis, NamesEveryProcessThatHoldsTheDeviceFile) {
    const std::string path = fake.device("ttyS2", 0666);
    const std::string other = fake.device("ttyS3", 0666);
    fake.process(812, "minicom", {other, path});
    fake.process(77, "cat", {other});
    fake.process(1500, "screen", {path});
    // The kernel cuts comm to 15 characters; the command line holds the whole name.
    using namespace std::string_literals;
    fake.process(2040, "korrin-virtual-", {path}, "/usr/bin/korrin-virtual-printer\0--usb\0"s);
    // A command line rewritten as a title does not name the program.
    fake.process(2100, "sshd", {path}, "sshd: tech@pts/0\0"s);
    const auto findings = diagnoseCom7("ttyS2");
    EXPECT_EQ(englishOf(findings),
              "Another program has the device file open. | minicom (pid 812) holds " + path +
                  ". | Close minicom, or end it: kill 812\n"
                  "Another program has the device file open. | screen (pid 1500) holds " +
                  path +
                  ". | Close screen, or end it: kill 1500\n"
                  "Another program has the device file open. | korrin-virtual-printer (pid 2040) "
                  "holds " +
                  path +
                  ". | Close korrin-virtual-printer, or end it: kill 2040\n"
                  "Another program has the device file open. | sshd (pid 2100) holds " +
                  path + ". | Close sshd, or end it: kill 2100\n");
}

TEST_F(PortDiagnosis, ModemManagerCountsNearTtyAcmDevicesOnly) {
    fake.process(640, "ModemManager");
    fake.process(641, "NetworkManager");
    fake.device("ttyACM0", 0666);
    fake.device("ttyS0", 0666);
    const auto nearAcm = diagnoseCom7("ttyACM0");
    ASSERT_EQ(problemsOf(nearAcm), std::vector{PortProblem::ModemManagerProbes});
    EXPECT_NE(english(nearAcm[0].detail).find("ModemManager (pid 640)"), std::string::npos);
    EXPECT_NE(english(nearAcm[0].fix).find("KERNEL==\"ttyACM0\", ENV{ID_MM_DEVICE_IGNORE}=\"1\""),
              std::string::npos)
        << english(nearAcm[0].fix);
    EXPECT_TRUE(diagnoseCom7("ttyS0").empty());
}

TEST_F(PortDiagnosis, AnEthernetAddressHasNoLocalPortToDiagnose) {
    EXPECT_TRUE(diagnosePort(ConnectionKind::Ethernet, {"127.0.0.2"}, fake.system()).empty());
}

TEST_F(PortDiagnosis, AReservedSerialPortWithoutAUartIsToldApart) {
    fake.serialType("ttyS0", "4");
    fake.serialType("ttyS1", "0");
    fake.serialType("ttyUSB0", "0");
    const struct {
        const char* device;
        bool withoutUart;
    } cases[] = {
        {"ttyS0", false},    // a 16550A
        {"ttyS1", true},     // reserved, no UART
        {"ttyS5", false},    // no serial core entry: nothing says it has none
        {"ttyUSB0", false},  // not an 8250 port
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSerialPortWithoutUart(deviceFile(c.device), fake.system()), c.withoutUart)
            << c.device;
    }
}

TEST_F(PortDiagnosis, UsbFollowsTheSupportedPrinterFromTheBusToItsNode) {
    const struct {
        const char* name;
        const char* vendor;
        const char* product;
        const char* driver;
        const char* node;
        std::vector<PortProblem> problems;
        const char* said;  // in the findings
    } cases[] = {
        {"nothing on the bus",
         nullptr,
         nullptr,
         "",
         "",
         {PortProblem::NoUsbPrinter},
         "holds no USB device 1fc9:2016, 0525:a700-a70f."},
        {"another product", "1fc9", "2017", "usblp", "lp0", {PortProblem::NoUsbPrinter}, ""},
        {"no driver",
         "0525",
         "a70f",
         "",
         "",
         {PortProblem::NoUsbDriver},
         "The USB device 1-3 (0525:a70f) has no driver. | sudo modprobe usblp"},
        {"another driver",
         "1fc9",
         "2016",
         "usbfs",
         "",
         {PortProblem::OtherUsbDriver},
         "The interface 1-3:1.0 (1fc9:2016) is held by usbfs, not usblp. | echo -n 1-3:1.0 | "
         "sudo tee /sys/bus/usb/drivers/usbfs/unbind"},
        {"usblp without its node",
         "0525",
         "a700",
         "usblp",
         "lp2",
         {PortProblem::MissingDevice},
         "/usb/lp2 does not exist."},
        {"usblp, node without access",
         "0525",
         "a700",
         "usblp",
         "lp0",
         {PortProblem::NoAccess},
         "TAG+=\"uaccess\""},
    };
    for (const auto& c : cases) {
        FakeSystem machine;
        if (c.vendor != nullptr) {
            machine.usbDevice("1-3", c.vendor, c.product, c.driver, c.node);
        }
        machine.device("usb/lp0", 0600);
        const auto findings = diagnosePort(ConnectionKind::Usb, {"USB"}, machine.system());
        EXPECT_EQ(problemsOf(findings), c.problems) << c.name << "\n" << englishOf(findings);
        EXPECT_NE(englishOf(findings).find(c.said), std::string::npos) << c.name << "\n"
                                                                       << englishOf(findings);
    }
}

TEST_F(PortDiagnosis, AUsbPrinterOnUsblpWithAnOpenNodeHasNothingInTheWay) {
    fake.usbDevice("1-3", "0525", "a705", "usblp", "lp0");
    fake.device("usb/lp0", 0666);
    EXPECT_TRUE(diagnosePort(ConnectionKind::Usb, {"USB"}, fake.system()).empty());
}

// The queue is asked of the private scheduler, which the fixture set aside for this test.
TEST(PortDiagnosisQueues, APrintQueueOnThePortIsNamedWithTheCommandThatRemovesIt) {
    if (const auto why = PrivateCupsd::unavailableBecause()) {
        KORRIN_CANNOT_RUN_HERE(*why);
    }
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.start());
    ASSERT_TRUE(cupsd.addQueue("receipt", "serial:/dev/ttyS3"));
    cupsSetServer(cupsd.socketPath().c_str());
    const FakeSystem fake;
    const ScopedEnvironment com4("KORRIN_COM4", "/dev/ttyS3");
    const auto findings = diagnosePort(ConnectionKind::Serial, {"COM4"}, fake.system({0, {0}}));
    const auto other = diagnosePort(ConnectionKind::Serial, {"COM5"}, fake.system({0, {0}}));
    cupsSetServer(nullptr);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.back().problem, PortProblem::UsedByQueue);
    EXPECT_EQ(english(findings.back().detail), "The queue receipt sends to COM4:");
    EXPECT_EQ(english(findings.back().fix), "sudo lpadmin -x receipt");
    for (const PortFinding& finding : other) {
        EXPECT_NE(finding.problem, PortProblem::UsedByQueue);
    }
}

}  // namespace
}  // namespace korrin::test

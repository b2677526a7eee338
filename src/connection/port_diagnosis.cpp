// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/port_diagnosis.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "connection/port_occupancy.h"
#include "connection/serial_device.h"
#include "connection/serial_parameters.h"
#include "connection/usb_discovery.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContext = "korrin::PortDiagnosis";

struct ProblemName {
    PortProblem problem;
    std::string_view name;
};

constexpr std::array<ProblemName, 10> kProblemNames{{
    {PortProblem::MissingDevice, "missing-device"},
    {PortProblem::NoUsbPrinter, "no-usb-printer"},
    {PortProblem::NoUsbDriver, "no-usb-driver"},
    {PortProblem::OtherUsbDriver, "other-usb-driver"},
    {PortProblem::NoAccess, "no-access"},
    {PortProblem::HeldByProcess, "held-by-process"},
    {PortProblem::UsedByQueue, "used-by-print-queue"},
    {PortProblem::ModemManagerProbes, "modem-manager"},
    {PortProblem::OtherBaudRate, "other-baud-rate"},
    {PortProblem::NoBaudRateAnswers, "no-baud-rate-answers"},
}};

// How to bring back a missing device file, by the start of its path; the last entry serves any
// other path.
struct MissingDeviceFix {
    std::string_view pathPrefix;
    const char* fix;
};

constexpr std::array<MissingDeviceFix, 4> kMissingDeviceFixes{{
    {"/dev/ttyACM",
     QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                       "Connect the printer and switch it on; if the file still does not appear: "
                       "sudo modprobe cdc_acm")},
    {"/dev/ttyUSB",
     QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                       "Connect the adapter; if the file still does not appear, load its driver: "
                       "sudo modprobe ftdi_sio (or pl2303, ch341, cp210x)")},
    {"/dev/lp", QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "sudo modprobe parport_pc lp")},
    {"", QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                           "Choose a port whose device file exists: ls /dev/ttyS* /dev/ttyUSB* "
                           "/dev/ttyACM*")},
}};

constexpr std::string_view kUsbPrinterDriver = "usblp";
constexpr std::string_view kModemManager = "ModemManager";
constexpr std::string_view kModemDevicePrefix = "ttyACM";

TextWithArguments textOf(const char* source, std::vector<std::string> arguments = {}) {
    return {{kContext, source}, std::move(arguments)};
}

// A process of the system, as /proc shows it.
struct Process {
    std::string pid;
    std::string command;  // the program's name
};

// The process's comm, which the kernel cuts to 15 characters, or the whole name: the base name of
// argv[0] from its cmdline when that begins with the comm. A program that rewrites its command
// line as a title ("sshd: user@pts/0") and a kernel thread (no cmdline) keep their comm.
std::string programName(const fs::path& process) {
    const std::string comm = readSysfsAttribute(process / "comm");
    std::ifstream commandLine(process / "cmdline", std::ios::binary);
    std::string first;
    if (std::getline(commandLine, first, '\0')) {
        std::string name = fs::path(first).filename().string();
        if (!comm.empty() && name.starts_with(comm)) {
            return name;
        }
    }
    return comm;
}

std::vector<Process> processesIn(const std::string& procRoot) {
    std::vector<Process> processes;
    std::error_code error;
    for (fs::directory_iterator entry(procRoot, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string pid = entry->path().filename().string();
        if (!pid.empty() &&
            std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            processes.push_back({pid, programName(entry->path())});
        }
    }
    std::sort(processes.begin(), processes.end(), [](const Process& a, const Process& b) {
        return std::stoll(a.pid) < std::stoll(b.pid);
    });
    return processes;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether one of the process's descriptors leads to the file. Descriptors of processes the user
// may not look into are not seen.
bool holds(const std::string& procRoot, const Process& process, const struct stat& file) {
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(procRoot) / process.pid / "fd", error), end;
         !error && entry != end; entry.increment(error)) {
        struct stat opened {};
        if (::stat(entry->path().c_str(), &opened) == 0 && sameFile(opened, file)) {
            return true;
        }
    }
    return false;
}

std::string groupName(gid_t gid) {
    std::array<char, 1024> buffer{};
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

std::string modeText(mode_t mode) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
    return text.data();
}

// The kernel looks at one class of the mode bits only: the owner's, else the group's, else the
// others'. Root passes whatever they say.
bool mayReadAndWrite(const struct stat& file, const UserCredentials& user) {
    if (user.uid == 0) {
        return true;
    }
    mode_t wanted = S_IROTH | S_IWOTH;
    if (file.st_uid == user.uid) {
        wanted = S_IRUSR | S_IWUSR;
    } else if (std::find(user.groups.begin(), user.groups.end(), file.st_gid) !=
               user.groups.end()) {
        wanted = S_IRGRP | S_IWGRP;
    }
    return (file.st_mode & wanted) == wanted;
}

PortFinding missingDevice(const std::string& path) {
    const auto* fix = std::find_if(
        kMissingDeviceFixes.begin(), kMissingDeviceFixes.end() - 1,
        [&](const MissingDeviceFix& entry) { return path.starts_with(entry.pathPrefix); });
    return {PortProblem::MissingDevice,
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "The device file is missing.")),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "%1 does not exist."), {path}),
            textOf(fix->fix)};
}

PortFinding noAccess(const std::string& path, const struct stat& file, ConnectionKind kind) {
    const std::string group = groupName(file.st_gid);
    const bool groupMay = (file.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const char* fix =
        QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "sudo chmod a+rw %1 (until it is made again)");
    if (kind == ConnectionKind::Usb) {
        fix = groupMay ? QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                           "sudo usermod -aG %2 $USER, then log in again; or let "
                                           "the user at the screen use it with a udev rule: echo "
                                           "'SUBSYSTEM==\"usbmisc\", KERNEL==\"lp*\", "
                                           "TAG+=\"uaccess\"' | sudo tee "
                                           "/etc/udev/rules.d/70-korrin-printer.rules && sudo "
                                           "udevadm trigger")
                       : QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                           "Let the user at the screen use it with a udev rule: "
                                           "echo 'SUBSYSTEM==\"usbmisc\", KERNEL==\"lp*\", "
                                           "TAG+=\"uaccess\"' | sudo tee "
                                           "/etc/udev/rules.d/70-korrin-printer.rules && sudo "
                                           "udevadm trigger");
    } else if (groupMay && file.st_gid != 0) {
        fix = QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                "sudo usermod -aG %2 $USER, then log in again");
    }
    return {
        PortProblem::NoAccess,
        textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                 "You may not read and write the device file.")),
        textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "%1 belongs to the group %2, mode %3."),
               {path, group, modeText(file.st_mode)}),
        textOf(fix, {path, group})};
}

PortFinding heldBy(const Process& process, const std::string& path) {
    return {PortProblem::HeldByProcess,
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "Another program has the device file open.")),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "%1 (pid %2) holds %3."),
                   {process.command, process.pid, path}),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "Close %1, or end it: kill %2"),
                   {process.command, process.pid})};
}

PortFinding modemManagerNear(const Process& modemManager, const std::string& path) {
    const std::string device = fs::path(path).filename().string();
    return {PortProblem::ModemManagerProbes,
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "ModemManager may take the device for a modem.")),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "ModemManager (pid %1) runs and opens ttyACM devices such "
                                     "as %2 to probe them."),
                   {modemManager.pid, path}),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "echo 'SUBSYSTEM==\"tty\", KERNEL==\"%1\", "
                                     "ENV{ID_MM_DEVICE_IGNORE}=\"1\"' | sudo tee "
                                     "/etc/udev/rules.d/70-korrin-modem.rules && sudo udevadm "
                                     "trigger; or: sudo systemctl stop ModemManager"),
                   {device})};
}

PortFinding usedByQueue(const OccupiedPort& queue) {
    return {PortProblem::UsedByQueue,
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "A print queue uses the port.")),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "The queue %1 sends to %2"),
                   {queue.printerName, queue.portName}),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "sudo lpadmin -x %1"),
                   {queue.printerName})};
}

// What stands in the way of one device file: it is missing, or the user may not use it, or other
// programs hold it; and ModemManager near a ttyACM device.
void diagnoseDeviceFile(const std::string& path, ConnectionKind kind, const DiagnosedSystem& system,
                        std::vector<PortFinding>& findings) {
    const std::vector<Process> processes = processesIn(system.procRoot);
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) {
        findings.push_back(missingDevice(path));
    } else {
        if (!mayReadAndWrite(file, system.user)) {
            findings.push_back(noAccess(path, file, kind));
        }
        for (const Process& process : processes) {
            if (holds(system.procRoot, process, file)) {
                findings.push_back(heldBy(process, path));
            }
        }
    }
    if (fs::path(path).filename().string().starts_with(kModemDevicePrefix)) {
        for (const Process& process : processes) {
            if (process.command == kModemManager) {
                findings.push_back(modemManagerNear(process, path));
            }
        }
    }
}

// One interface of a USB device: "1-1:1.0", the driver that holds it ("" for none) and the
// usblp node it has ("lp0", "" for none).
struct UsbInterface {
    std::string name;
    std::string driver;
    std::string printerNode;
};

struct UsbDeviceOnBus {
    std::string name;  // "1-1"
    std::string vendor;
    std::string product;
    std::vector<UsbInterface> interfaces;
};

std::string firstEntryName(const fs::path& directory) {
    std::error_code error;
    const fs::directory_iterator entry(directory, error);
    return !error && entry != fs::directory_iterator() ? entry->path().filename().string()
                                                       : std::string();
}

std::vector<UsbInterface> interfacesOf(const fs::path& device, const std::string& name) {
    std::vector<UsbInterface> interfaces;
    std::error_code error;
    for (fs::directory_iterator entry(device, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string interface = entry->path().filename().string();
        if (!interface.starts_with(name + ":")) {
            continue;
        }
        std::error_code linkError;
        const fs::path driver = fs::read_symlink(entry->path() / "driver", linkError);
        interfaces.push_back({interface, linkError ? std::string() : driver.filename().string(),
                              firstEntryName(entry->path() / "usbmisc")});
    }
    std::sort(interfaces.begin(), interfaces.end(),
              [](const UsbInterface& a, const UsbInterface& b) { return a.name < b.name; });
    return interfaces;
}

// The supported printers on the USB bus, whether or not a driver holds them, by name.
std::vector<UsbDeviceOnBus> supportedUsbPrinters(const std::string& sysRoot) {
    std::vector<UsbDeviceOnBus> devices;
    std::error_code error;
    for (fs::directory_iterator entry(fs::path(sysRoot) / "bus" / "usb" / "devices", error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string vendor = readSysfsAttribute(entry->path() / "idVendor");
        const std::string product = readSysfsAttribute(entry->path() / "idProduct");
        if (!isSupportedUsbPrinter(vendor, product)) {
            continue;
        }
        const std::string name = entry->path().filename().string();
        std::error_code resolveError;
        const fs::path device = fs::canonical(entry->path(), resolveError);
        devices.push_back(
            {name, vendor, product,
             resolveError ? std::vector<UsbInterface>{} : interfacesOf(device, name)});
    }
    std::sort(devices.begin(), devices.end(),
              [](const UsbDeviceOnBus& a, const UsbDeviceOnBus& b) { return a.name < b.name; });
    return devices;
}

std::string supportedUsbIdentifiers() {
    std::string listed;
    for (const SupportedUsbPrinter& printer : kSupportedUsbPrinters) {
        listed += (listed.empty() ? "" : ", ") + std::string(printer.vendor) + ":" +
                  std::string(printer.productFirst);
        if (printer.productLast != printer.productFirst) {
            listed += "-" + std::string(printer.productLast);
        }
    }
    return listed;
}

PortFinding noUsbPrinter(const std::string& sysRoot) {
    return {PortProblem::NoUsbPrinter,
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "No supported USB printer is connected.")),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "%1 holds no USB device %2."),
                   {(fs::path(sysRoot) / "bus" / "usb" / "devices").string(),
                    supportedUsbIdentifiers()}),
            textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                     "Connect the printer and switch it on; lsusb lists what is "
                                     "connected."))};
}

// What stands in the way of one supported USB printer: its driver, then its node.
void diagnoseUsbPrinter(const UsbDeviceOnBus& device, const DiagnosedSystem& system,
                        std::vector<PortFinding>& findings) {
    const std::string ids = device.vendor + ":" + device.product;
    const auto held = std::find_if(device.interfaces.begin(), device.interfaces.end(),
                                   [](const UsbInterface& i) { return !i.driver.empty(); });
    if (held == device.interfaces.end()) {
        findings.push_back(
            {PortProblem::NoUsbDriver,
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "No driver holds the USB printer.")),
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                      "The USB device %1 (%2) has no driver."),
                    {device.name, ids}),
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "sudo modprobe usblp"))});
        return;
    }
    if (held->driver != kUsbPrinterDriver) {
        findings.push_back(
            {PortProblem::OtherUsbDriver,
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                      "Another driver holds the USB printer.")),
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                      "The interface %1 (%2) is held by %3, not usblp."),
                    {held->name, ids, held->driver}),
             textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                      "echo -n %1 | sudo tee /sys/bus/usb/drivers/%2/unbind && "
                                      "sudo modprobe usblp && echo -n %1 | sudo tee "
                                      "/sys/bus/usb/drivers/usblp/bind"),
                    {held->name, held->driver})});
        return;
    }
    if (!held->printerNode.empty()) {
        diagnoseDeviceFile((fs::path(system.devRoot) / "usb" / held->printerNode).string(),
                           ConnectionKind::Usb, system, findings);
    }
}

void diagnoseUsb(const DiagnosedSystem& system, std::vector<PortFinding>& findings) {
    const std::vector<UsbDeviceOnBus> printers = supportedUsbPrinters(system.sysRoot);
    if (printers.empty()) {
        findings.push_back(noUsbPrinter(system.sysRoot));
    }
    for (const UsbDeviceOnBus& printer : printers) {
        diagnoseUsbPrinter(printer, system, findings);
    }
}

// A reply the printer sent at the line's own rate is text; at another rate the bytes that come
// are noise, which is seldom all printable.
bool answersAt(ConnectionSettings settings, int baudRate, bool& opened) {
    settings.baudRate = baudRate;
    const std::unique_ptr<Link> link = makeLink(ConnectionKind::Serial, settings);
    const Identification identity = link->identify();
    link->Close();
    opened = identity.outcome != IdentityOutcome::OpenFailed;
    return opened && !identity.reply.empty() &&
           std::all_of(identity.reply.begin(), identity.reply.end(),
                       [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string_view problemName(PortProblem problem) {
    return std::find_if(kProblemNames.begin(), kProblemNames.end(),
                        [problem](const ProblemName& entry) { return entry.problem == problem; })
        ->name;
}

UserCredentials UserCredentials::ofThisProcess() {
    UserCredentials user{::geteuid(), {::getegid()}};
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> supplementary(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, supplementary.data()) == count) {
        user.groups.insert(user.groups.end(), supplementary.begin(), supplementary.end());
    }
    return user;
}

DiagnosedSystem DiagnosedSystem::fromEnvironment() {
    return {usbSysfsRoot(), usbDevRoot(), rootFromEnvironment("KORRIN_PROC_ROOT", "/proc"),
            UserCredentials::ofThisProcess()};
}

bool isSerialPortWithoutUart(const std::string& devicePath, const DiagnosedSystem& system) {
    const std::string name = fs::path(devicePath).filename().string();
    return name.starts_with("ttyS") &&
           readSysfsAttribute(fs::path(system.sysRoot) / "class" / "tty" / name / "type") == "0";
}

std::vector<PortFinding> diagnosePort(ConnectionKind kind, const ConnectionSettings& settings,
                                      const DiagnosedSystem& system) {
    std::vector<PortFinding> findings;
    switch (kind) {
        case ConnectionKind::Ethernet:
            return findings;
        case ConnectionKind::Usb:
            diagnoseUsb(system, findings);
            break;
        case ConnectionKind::Serial:
        case ConnectionKind::Parallel: {
            const auto path = kind == ConnectionKind::Serial ? serialDeviceFor(settings.portText)
                                                             : parallelDeviceFor(settings.portText);
            if (path) {
                diagnoseDeviceFile(*path, kind, system, findings);
            }
            break;
        }
    }
    if (auto queue = findQueueUsingPort(settings.portText)) {
        findings.push_back(usedByQueue(*queue));
    }
    return findings;
}

std::optional<PortFinding> scanBaudRates(const ConnectionSettings& settings,
                                         const BaudScanProgress& progress) {
    bool opened = false;
    if (answersAt(settings, settings.baudRate, opened) || !opened) {
        return std::nullopt;
    }
    std::string tried = std::to_string(settings.baudRate);
    for (std::size_t index = 0; index < kBaudRates.size(); ++index) {
        const int rate = static_cast<int>(kBaudRates[index].bitsPerSecond);
        const bool answers = rate != settings.baudRate && answersAt(settings, rate, opened);
        if (progress) {
            progress(index + 1, kBaudRates.size());
        }
        if (rate == settings.baudRate) {
            continue;
        }
        if (answers) {
            return PortFinding{
                PortProblem::OtherBaudRate,
                textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                         "The printer answers at another baud rate.")),
                textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                         "Nothing answers at %1 baud; the printer answers at %2 "
                                         "baud."),
                       {std::to_string(settings.baudRate), std::to_string(rate)}),
                textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "--baud %1"),
                       {std::to_string(rate)})};
        }
        tried += ", " + std::string(kBaudRates[index].text);
    }
    return PortFinding{
        PortProblem::NoBaudRateAnswers,
        textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis", "The printer answers at no baud rate.")),
        textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                 "The port opens, but the identity query gets no answer at %1 "
                                 "baud."),
               {tried}),
        textOf(QT_TRANSLATE_NOOP("korrin::PortDiagnosis",
                                 "Switch the printer on and check the cable; its self-test page "
                                 "shows the serial settings it expects."))};
}

}  // namespace korrin

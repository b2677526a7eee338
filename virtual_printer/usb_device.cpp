// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/usb_device.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "virtual_printer/pty_endpoint.h"
#include "virtual_printer/stream_pump.h"

namespace korrin::vp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHostControllerDir = "devices/pci0000:00/0000:00:14.0/usb1";
// Where the bus lists its devices and the printer driver sits, relative to the sysfs root.
constexpr const char* kBusDevicesDir = "bus/usb/devices";
constexpr const char* kPrinterDriverDir = "bus/usb/drivers/usblp";
// The character-device major of usblp nodes, for the dev attribute.
constexpr int kUsbMajor = 180;

void writeAttribute(const fs::path& path, const std::string& text) {
    std::ofstream file(path);
    file << text << '\n';
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

VirtualUsbPrinter::VirtualUsbPrinter(std::string sysfsRoot, std::string devRoot, std::string name,
                                     int port, UsbIds ids, PrinterConfig config)
    : sysfsRoot_(std::move(sysfsRoot)),
      devRoot_(std::move(devRoot)),
      name_(std::move(name)),
      port_(port),
      ids_(std::move(ids)),
      printer_(std::make_unique<VirtualPrinter>(std::move(config))) {
    replug();
}

VirtualUsbPrinter::~VirtualUsbPrinter() {
    unplug();
}

std::string VirtualUsbPrinter::nodePath() const {
    return (fs::path(devRoot_) / "usb" / name_).string();
}

bool VirtualUsbPrinter::plugged() const {
    std::lock_guard lock(mutex_);
    return endpoint_ != nullptr;
}

std::string VirtualUsbPrinter::usbDeviceDir() const {
    return std::string(kHostControllerDir) + "/1-" + std::to_string(port_);
}

void VirtualUsbPrinter::unplug() {
    std::lock_guard lock(mutex_);
    if (endpoint_ == nullptr) {
        return;
    }
    removeEntries();
    // Destroying the endpoint closes the pty master: the terminal side hangs up.
    printer_->detach(*endpoint_);
    endpoint_ = nullptr;
}

void VirtualUsbPrinter::replug() {
    std::lock_guard lock(mutex_);
    if (endpoint_ != nullptr) {
        return;
    }
    auto endpoint = std::make_unique<PtyEndpoint>(*printer_, TerminalUse::UsbNode);
    const std::string terminalPath = endpoint->terminalPath();
    endpoint_ = &printer_->attach(std::move(endpoint));
    createEntries(terminalPath);
}

void VirtualUsbPrinter::createEntries(const std::string& terminalPath) {
    const fs::path sysfs(sysfsRoot_);
    const std::string device = "1-" + std::to_string(port_);
    const std::string interface = device + ":1.0";
    const fs::path deviceDir = sysfs / usbDeviceDir();
    const fs::path interfaceDir = deviceDir / interface;
    const fs::path classDeviceDir = interfaceDir / "usbmisc" / name_;
    fs::create_directories(classDeviceDir);
    writeAttribute(deviceDir / "idVendor", ids_.vendor);
    writeAttribute(deviceDir / "idProduct", ids_.product);
    writeAttribute(interfaceDir / "bInterfaceClass", "07");  // printer class
    writeAttribute(classDeviceDir / "dev",
                   std::to_string(kUsbMajor) + ":" + name_.substr(std::string("lp").size()));
    fs::create_symlink("../../../" + interface, classDeviceDir / "device");
    // The interface sits six levels below the root: devices/pci.../0000:.../usb1/1-N/1-N:1.0.
    fs::create_symlink(fs::path("../../../../../..") / kPrinterDriverDir, interfaceDir / "driver");
    fs::create_symlink(fs::path("../../..") / usbDeviceDir(), sysfs / kBusDevicesDir / device);
    // Relative links, as sysfs has them, so the tree can be followed wherever it lies.
    fs::create_symlink(fs::path("../..") / usbDeviceDir() / interface / "usbmisc" / name_,
                       sysfs / "class" / "usbmisc" / name_);
    fs::create_symlink(terminalPath, nodePath());
}

void VirtualUsbPrinter::removeEntries() {
    std::error_code ignored;
    fs::remove(fs::path(sysfsRoot_) / "class" / "usbmisc" / name_, ignored);
    fs::remove(nodePath(), ignored);
    fs::remove(fs::path(sysfsRoot_) / kBusDevicesDir / ("1-" + std::to_string(port_)), ignored);
    fs::remove_all(fs::path(sysfsRoot_) / usbDeviceDir(), ignored);
}

FakeUsbBus::FakeUsbBus() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korrin-usb-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throwSystemError("mkdtemp");
    }
    root_ = pattern;
    sysfsRoot_ = root_ + "/sys";
    devRoot_ = root_ + "/dev";
    fs::create_directories(fs::path(sysfsRoot_) / "class" / "usbmisc");
    fs::create_directories(fs::path(sysfsRoot_) / kBusDevicesDir);
    fs::create_directories(fs::path(sysfsRoot_) / kPrinterDriverDir);
    fs::create_directories(fs::path(devRoot_) / "usb");
}

FakeUsbBus::~FakeUsbBus() {
    devices_.clear();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

VirtualUsbPrinter& FakeUsbBus::plug(int lpNumber, UsbIds ids, PrinterConfig config) {
    const int port = static_cast<int>(devices_.size()) + 1;
    devices_.push_back(std::unique_ptr<VirtualUsbPrinter>(
        new VirtualUsbPrinter(sysfsRoot_, devRoot_, "lp" + std::to_string(lpNumber), port,
                              std::move(ids), std::move(config))));
    return *devices_.back();
}

void FakeUsbBus::addOtherUsbmiscDevice(const std::string& name) {
    const fs::path sysfs(sysfsRoot_);
    const std::string relative = std::string(kHostControllerDir) + "/1-99/1-99:1.0/usbmisc/" + name;
    fs::create_directories(sysfs / relative);
    fs::create_symlink(fs::path("../..") / relative, sysfs / "class" / "usbmisc" / name);
}

}  // namespace korrin::vp

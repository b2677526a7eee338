// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

class PtyEndpoint;

// The identifiers a USB device shows in sysfs, written exactly as given ("0525", "a705"; a test
// may write "A705" to see it refused).
struct UsbIds {
    std::string vendor;
    std::string product;
};

// One printer on the fake bus: a usblp device lpN whose node is a pseudo-terminal served by its
// own VirtualPrinter. Plugged in when made.
class VirtualUsbPrinter {
public:
    VirtualPrinter& printer() { return *printer_; }
    const UsbIds& ids() const { return ids_; }
    const std::string& name() const { return name_; }  // "lp0"
    std::string nodePath() const;                      // <dev root>/usb/lpN
    bool plugged() const;

    // Takes the device away as pulling the cable does: its sysfs entries and node go, and the
    // pseudo-terminal hangs up, so a descriptor Korrin still holds fails (write: EIO).
    void unplug();
    // Plugs it in again: a new pseudo-terminal and the same entries. The printer keeps its
    // configuration and transcript.
    void replug();

    ~VirtualUsbPrinter();
    VirtualUsbPrinter(const VirtualUsbPrinter&) = delete;
    VirtualUsbPrinter& operator=(const VirtualUsbPrinter&) = delete;

private:
    friend class FakeUsbBus;
    VirtualUsbPrinter(std::string sysfsRoot, std::string devRoot, std::string name, int port,
                      UsbIds ids, PrinterConfig config);

    const std::string sysfsRoot_;
    const std::string devRoot_;
    const std::string name_;
    const int port_;  // the USB port number: the device is 1-<port> on bus 1
    const UsbIds ids_;
    std::unique_ptr<VirtualPrinter> printer_;
    mutable std::mutex mutex_;      // guards the endpoint and the entries
    Endpoint* endpoint_ = nullptr;  // owned by printer_ while plugged

    std::string usbDeviceDir() const;  // relative to the sysfs root
    void createEntries(const std::string& terminalPath);
    void removeEntries();
};

// A fake sysfs tree and dev tree in a temporary directory, laid out as the usblp driver lays out
// the real ones:
//   sys/devices/pci0000:00/0000:00:14.0/usb1/1-P/{idVendor,idProduct}        the USB device
//   sys/devices/.../usb1/1-P/1-P:1.0/usbmisc/lpN/device -> ../../../1-P:1.0   the interface
//   sys/class/usbmisc/lpN -> ../../devices/.../1-P/1-P:1.0/usbmisc/lpN
//   dev/usb/lpN -> /dev/pts/M                                                the printer's pty
// Point Korrin at it with KORRIN_SYSFS_ROOT=sysfsRoot() and KORRIN_DEV_ROOT=devRoot(). The tree is
// removed when the bus is destroyed.
class FakeUsbBus {
public:
    FakeUsbBus();
    ~FakeUsbBus();
    FakeUsbBus(const FakeUsbBus&) = delete;
    FakeUsbBus& operator=(const FakeUsbBus&) = delete;

    const std::string& sysfsRoot() const { return sysfsRoot_; }
    const std::string& devRoot() const { return devRoot_; }

    // Plugs in a printer as lp<number> with the given identifiers. Enumeration order is the lp
    // number, whatever the order of plugging.
    VirtualUsbPrinter& plug(int lpNumber, UsbIds ids, PrinterConfig config = {});

    // A usbmisc device that is not a printer (hiddevN), which the search must pass over.
    void addOtherUsbmiscDevice(const std::string& name);

private:
    std::string root_;
    std::string sysfsRoot_;
    std::string devRoot_;
    std::vector<std::unique_ptr<VirtualUsbPrinter>> devices_;
};

}  // namespace korrin::vp

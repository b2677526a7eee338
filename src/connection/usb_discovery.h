// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korrin {

// The USB printers Korrin talks to, by the identifiers the kernel shows in idVendor and idProduct
// (four lower-case hexadecimal digits). A product matches when it lies in [productFirst,
// productLast]; the comparison is exact and case-sensitive, so "A705" is not "a705".
struct SupportedUsbPrinter {
    std::string_view vendor;
    std::string_view productFirst;
    std::string_view productLast;
};

inline constexpr std::array<SupportedUsbPrinter, 2> kSupportedUsbPrinters{{
    {"1fc9", "2016", "2016"},
    {"0525", "a700", "a70f"},
}};

bool isSupportedUsbPrinter(std::string_view vendor, std::string_view product);

// ${variable:-fallback}: where a tree of the system lies, which tests move.
std::string rootFromEnvironment(const char* variable, const char* fallback);

// A sysfs attribute: its text without the line end the kernel adds ("" when unreadable). Case is
// kept as written.
std::string readSysfsAttribute(const std::filesystem::path& path);

// ${KORRIN_SYSFS_ROOT:-/sys} and ${KORRIN_DEV_ROOT:-/dev}: tests move both trees.
std::string usbSysfsRoot();
std::string usbDevRoot();

// One device of the usblp driver: <sysfs>/class/usbmisc/lpN and its node <dev>/usb/lpN.
struct UsbPrinterDevice {
    std::string name;      // "lp0"
    unsigned number = 0;   // 0 for lp0
    std::string nodePath;  // "/dev/usb/lp0"
    std::string vendor;    // idVendor as the kernel wrote it ("" when unreadable)
    std::string product;   // idProduct likewise
};

// Every usblp device present, in enumeration order: lpN by N, numerically (lp2 before lp10).
// Other usbmisc devices (hiddevN, ...) are not printers and are left out.
std::vector<UsbPrinterDevice> listUsbPrinterDevices();

struct UsbPrinterSearch {
    std::optional<UsbPrinterDevice> device;  // the printer to use; nullopt when none
    std::string error;                       // why none was found
};

// The first supported printer, in enumeration order, whose node opens for reading and writing
// (a test open, closed again). When none does, error says why: the open failure of the first
// supported device ("Permission denied: /dev/usb/lp0"), or "No supported USB printer found.".
UsbPrinterSearch findUsbPrinter();

// Opens a printer node for the link: read/write, non-blocking, and exclusive like the device on
// the original platform (flock; the usblp driver itself also grants a device to one open only).
// Returns the descriptor, or -1 with error set.
int openUsbPrinterNode(const std::string& nodePath, std::string& error);

inline constexpr std::string_view kNoUsbPrinterFound = "No supported USB printer found.";

}  // namespace korrin

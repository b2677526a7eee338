// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/usb_discovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "connection/descriptor_io.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;

bool isLowerHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "lp" followed by decimal digits only; the number, or nullopt for any other name.
std::optional<unsigned> printerNumber(std::string_view name) {
    constexpr std::string_view prefix = "lp";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string rootFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

std::string readSysfsAttribute(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string text;
    if (!file || !std::getline(file, text)) {
        return {};
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

bool isSupportedUsbPrinter(std::string_view vendor, std::string_view product) {
    return std::any_of(kSupportedUsbPrinters.begin(), kSupportedUsbPrinters.end(),
                       [&](const SupportedUsbPrinter& supported) {
                           // Same length and lower-case hex only, so the text order is the
                           // numeric order.
                           return vendor == supported.vendor &&
                                  product.size() == supported.productFirst.size() &&
                                  isLowerHexDigits(product) && product >= supported.productFirst &&
                                  product <= supported.productLast;
                       });
}

std::string usbSysfsRoot() {
    return rootFromEnvironment("KORRIN_SYSFS_ROOT", "/sys");
}

std::string usbDevRoot() {
    return rootFromEnvironment("KORRIN_DEV_ROOT", "/dev");
}

std::vector<UsbPrinterDevice> listUsbPrinterDevices() {
    const fs::path classDir = fs::path(usbSysfsRoot()) / "class" / "usbmisc";
    const fs::path nodeDir = fs::path(usbDevRoot()) / "usb";
    std::vector<UsbPrinterDevice> devices;
    std::error_code error;
    for (fs::directory_iterator entry(classDir, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const auto number = printerNumber(name);
        if (!number) {
            continue;
        }
        UsbPrinterDevice device{name, *number, (nodeDir / name).string(), {}, {}};
        // lpN/device is the USB interface the driver bound to; its parent is the USB device,
        // which holds the identifiers.
        std::error_code resolveError;
        const fs::path interface = fs::canonical(entry->path() / "device", resolveError);
        if (!resolveError) {
            device.vendor = readSysfsAttribute(interface.parent_path() / "idVendor");
            device.product = readSysfsAttribute(interface.parent_path() / "idProduct");
        }
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    return devices;
}

UsbPrinterSearch findUsbPrinter() {
    UsbPrinterSearch search;
    for (auto& device : listUsbPrinterDevices()) {
        if (!isSupportedUsbPrinter(device.vendor, device.product)) {
            continue;
        }
        std::string openError;
        const int fd = openUsbPrinterNode(device.nodePath, openError);
        if (fd >= 0) {
            ::close(fd);
            search.device = std::move(device);
            search.error.clear();
            return search;
        }
        if (search.error.empty()) {
            search.error = openError;
        }
    }
    if (search.error.empty()) {
        search.error = kNoUsbPrinterFound;
    }
    return search;
}

int openUsbPrinterNode(const std::string& nodePath, std::string& error) {
    // O_NOCTTY: the node may be a terminal (the virtual printer serves a pseudo-terminal).
    const int fd = ::open(nodePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(nodePath);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        error = systemError(nodePath, cause);
        return -1;
    }
    return fd;
}

}  // namespace korrin

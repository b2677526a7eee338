// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "connection/printer_queries.h"
#include "test_bytes.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

// Helpers that the tests of the links and of the exchanges against the virtual printer share.
namespace korrin::test {

using Clock = std::chrono::steady_clock;

// Milliseconds passed since the given moment.
inline int elapsedMs(Clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Waits, checking every 10 ms, until condition holds; false when boundMs passed first.
inline bool waitUntil(const std::function<bool()>& condition, int boundMs = 3000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

template <std::size_t N>
vp::Bytes bytesOf(const std::array<std::uint8_t, N>& array) {
    return vp::Bytes(array.begin(), array.end());
}

// Bytes written as hexadecimal pairs separated by spaces.
inline vp::Bytes hex(std::string_view text) {
    vp::Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size() + 1; i += 3) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

inline bool contains(const vp::Bytes& haystack, const vp::Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

inline bool startsWith(const vp::Bytes& bytes, const vp::Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Changes a part of the device's configuration: the printer's, its capture's, its records'.
template <typename Device, typename Change>
void configure(Device& device, const Change& change) {
    auto config = device.config();
    change(config);
    device.setConfig(config);
}

// Everything the printer got, once at least size bytes arrived or boundMs passed.
inline vp::Bytes receivedAtLeast(const vp::VirtualPrinter& printer, std::size_t size,
                                 int boundMs = 1000) {
    const auto start = Clock::now();
    while (printer.received().size() < size && elapsedMs(start) < boundMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return printer.received();
}

// The ways a printer can fail the handshake.
inline constexpr vp::HandshakeBehaviour kFailedHandshakes[] = {
    vp::HandshakeBehaviour::Wrong, vp::HandshakeBehaviour::Short, vp::HandshakeBehaviour::Silent};

// An identity reply of the printer (nullopt: it ignores the query) and what the identity query
// makes of it.
struct IdentityCase {
    std::optional<std::string> reply;
    int expected;
};

// The replies that name each kind of model, then the given further cases.
inline std::vector<IdentityCase> identityCases(std::initializer_list<IdentityCase> more = {}) {
    std::vector<IdentityCase> cases{
        {"PX207 V123", kIdentityPx207},
        {vp::kDirectCommandIdentityReply, kIdentityDirectCommandModel},
        {"K520 V300", kIdentityOtherModel},
    };
    cases.insert(cases.end(), more);
    return cases;
}

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { ::unsetenv(m_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
};

// A folder of the test's own, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korrin-test-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points Korrin's USB search at a fake bus for as long as it lives.
class UseBus {
public:
    explicit UseBus(const vp::FakeUsbBus& bus)
        : sysfs_("KORRIN_SYSFS_ROOT", bus.sysfsRoot()), dev_("KORRIN_DEV_ROOT", bus.devRoot()) {}

private:
    ScopedEnvironment sysfs_;
    ScopedEnvironment dev_;
};

// A virtual printer behind COM1 on a pseudo-terminal or a USB printer on the fake bus, and the
// settings that reach it.
class PrinterOnLink {
public:
    explicit PrinterOnLink(ConnectionKind kind) {
        if (kind == ConnectionKind::Serial) {
            serialPrinter_ = std::make_unique<vp::VirtualPrinter>();
            port_.emplace("KORRIN_COM1", serialPrinter_->serveSerial());
            printer_ = serialPrinter_.get();
            settings_.portText = "COM1";
        } else {
            bus_ = std::make_unique<vp::FakeUsbBus>();
            useBus_.emplace(*bus_);
            usbPrinter_ = &bus_->plug(0, {"0525", "a705"});
            printer_ = &usbPrinter_->printer();
            settings_.portText = "USB";
        }
    }

    vp::VirtualPrinter& printer() { return *printer_; }
    // The USB device; nullptr over serial.
    vp::VirtualUsbPrinter* usbPrinter() { return usbPrinter_; }
    const ConnectionSettings& settings() const { return settings_; }

private:
    std::unique_ptr<vp::VirtualPrinter> serialPrinter_;
    std::unique_ptr<vp::FakeUsbBus> bus_;
    std::optional<ScopedEnvironment> port_;
    std::optional<UseBus> useBus_;
    vp::VirtualPrinter* printer_ = nullptr;
    vp::VirtualUsbPrinter* usbPrinter_ = nullptr;
    ConnectionSettings settings_;
};

}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/serial_device.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "connection/serial_parameters.h"

namespace korrin {
namespace {

// Each run of COM numbers maps onto one family of device files.
struct SerialDeviceRange {
    int firstPort;
    int lastPort;
    const char* devicePrefix;
};

// A port given as a device file (the command-line program's "--port /dev/ttyUSB0") is that file.
constexpr std::string_view kDeviceDirectory = "/dev/";

constexpr std::array<SerialDeviceRange, 3> kSerialDeviceRanges{{
    {1, 16, "/dev/ttyS"},
    {17, 32, "/dev/ttyUSB"},
    {33, kComPortCount, "/dev/ttyACM"},
}};

// The number n of "<prefix>n" within 1..lastPort; nullopt for any other text.
std::optional<int> portNumber(std::string_view portText, std::string_view prefix, int lastPort) {
    if (!portText.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = portText.substr(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size() || number < 1 ||
        number > lastPort || digits.front() == '0') {
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> overrideFor(std::string_view variablePrefix, int number) {
    const std::string variable = std::string(variablePrefix) + std::to_string(number);
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && *value != '\0') {
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> serialDeviceFor(std::string_view portText) {
    if (portText.starts_with(kDeviceDirectory)) {
        return std::string(portText);
    }
    const auto number = portNumber(portText, "COM", kComPortCount);
    if (!number) {
        return std::nullopt;
    }
    if (auto path = overrideFor("KORRIN_COM", *number)) {
        return path;
    }
    for (const auto& range : kSerialDeviceRanges) {
        if (*number <= range.lastPort) {
            return range.devicePrefix + std::to_string(*number - range.firstPort);
        }
    }
    return std::nullopt;
}

std::optional<std::string> parallelDeviceFor(std::string_view portText) {
    const auto number = portNumber(portText, "LPT", kLptPortCount);
    if (!number) {
        return std::nullopt;
    }
    if (auto path = overrideFor("KORRIN_LPT", *number)) {
        return path;
    }
    return "/dev/lp" + std::to_string(*number - 1);
}

}  // namespace korrin

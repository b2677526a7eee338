// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/target.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "cli/cli_error.h"
#include "cli/input_file.h"
#include "cli/texts.h"
#include "connection/serial_device.h"
#include "connection/serial_parameters.h"

namespace korrin::cli {
namespace {

std::string upperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool isIpv4Address(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// The position of value among the option's names; BadInput naming the option otherwise.
template <typename Value, std::size_t Count>
int positionOf(const Value& value, const std::array<Value, Count>& names, const char* option) {
    const auto found = std::find(names.begin(), names.end(), value);
    if (found == names.end()) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1 does not take this value.")), {option}));
    }
    return static_cast<int>(found - names.begin());
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

ConnectionSettings serialSettings(const SerialLine& line) {
    const bool rateRuns = std::any_of(kBaudRates.begin(), kBaudRates.end(), [&](const BaudRate& r) {
        return static_cast<int>(r.bitsPerSecond) == line.baudRate;
    });
    if (!rateRuns) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1 does not take this value.")), {"--baud"}));
    }
    ConnectionSettings settings;
    settings.baudRate = line.baudRate;
    // Positions as the window's lists hold them: 8 bits first, none first, one stop bit first.
    settings.dataBitsIndex = positionOf(line.dataBits, std::array{8, 7}, "--data-bits");
    settings.parityIndex =
        positionOf(line.parity, std::array<std::string, 3>{"none", "odd", "even"}, "--parity");
    settings.stopBitsIndex = positionOf(line.stopBits, std::array{1, 2}, "--stop-bits");
    settings.flowControlIndex = positionOf(
        line.flow, std::array<std::string, 3>{"dtr-dsr", "xon-xoff", "rts-cts"}, "--flow");
    return settings;
}

Target parseTarget(std::string_view written, const SerialLine& line) {
    Target target{std::string(written), ConnectionKind::Serial, serialSettings(line)};
    const std::string upper = upperCase(written);
    if (upper == "USB") {
        target.kind = ConnectionKind::Usb;
        target.settings.portText = "USB";
    } else if (parallelDeviceFor(upper)) {
        target.kind = ConnectionKind::Parallel;
        target.settings.portText = upper;
    } else if (upper.starts_with("COM") && serialDeviceFor(upper)) {
        target.settings.portText = upper;
    } else if (written.starts_with("/dev/")) {
        target.settings.portText = std::string(written);
    } else if (isIpv4Address(target.name)) {
        target.kind = ConnectionKind::Ethernet;
        target.settings.portText = target.name;
    } else {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli",
                                   "\"%1\" is no printer: give COM1-COM49, a serial device such "
                                   "as /dev/ttyUSB0, LPT1-LPT3, USB or an IPv4 address.")),
            {quotedValue(written)}));
    }
    return target;
}

std::vector<Target> readTargetsFile(const std::string& path, const SerialLine& line) {
    std::ifstream file = openInputFile(path);
    return readTargets(file, path, line);
}

std::vector<Target> readTargets(std::istream& in, const std::string& source,
                                const SerialLine& line) {
    std::vector<Target> targets;
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        const std::string place = source + ":" + std::to_string(number) + ": ";
        // Taken as a C string, a name would end at the NUL and name another printer.
        if (row.find('\0') != std::string::npos) {
            failBadInput(place +
                         text(QT_TRANSLATE_NOOP("korrin::cli", "the line holds a NUL byte.")));
        }
        const std::string entry = trimmed(row.substr(0, row.find('#')));
        if (entry.empty()) {
            continue;
        }
        try {
            targets.push_back(parseTarget(entry, line));
        } catch (const CliError& error) {
            failBadInput(place + error.what());
        }
    }
    return targets;
}

}  // namespace korrin::cli

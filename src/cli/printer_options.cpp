// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/printer_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/cli_error.h"
#include "cli/texts.h"
#include "connection/serial_parameters.h"

namespace korrin::cli {
namespace {

constexpr const char* kGroup = "Printer";

// Every rate the serial link runs at, slowest first.
std::vector<int> baudRates() {
    std::vector<int> rates;
    for (const BaudRate& rate : kBaudRates) {
        rates.push_back(static_cast<int>(rate.bitsPerSecond));
    }
    std::sort(rates.begin(), rates.end());
    return rates;
}

}  // namespace

void PrinterOptions::addTo(CLI::App& command, Reach reach, int baudRate) {
    // Every command shares the options and only the chosen one is parsed: its default is set as
    // it is chosen.
    command.preparse_callback([this, baudRate](std::size_t) { line_.baudRate = baudRate; });
    command.add_option("--port", port_, "Serial port: COM1-COM49 or a device file (/dev/ttyUSB0)")
        ->group(kGroup);
    command
        .add_option("--baud", line_.baudRate,
                    "Baud rate (default " + std::to_string(baudRate) + ")")
        ->check(CLI::IsMember(baudRates()))
        ->group(kGroup);
    command.add_option("--data-bits", line_.dataBits, "7 or 8 (default 8)")
        ->check(CLI::IsMember({7, 8}))
        ->group(kGroup);
    command.add_option("--parity", line_.parity, "none, odd or even (default none)")
        ->check(CLI::IsMember({"none", "odd", "even"}))
        ->group(kGroup);
    command.add_option("--stop-bits", line_.stopBits, "1 or 2 (default 1)")
        ->check(CLI::IsMember({1, 2}))
        ->group(kGroup);
    command.add_option("--flow", line_.flow, "dtr-dsr, xon-xoff or rts-cts (default dtr-dsr)")
        ->check(CLI::IsMember({"dtr-dsr", "xon-xoff", "rts-cts"}))
        ->group(kGroup);
    command.add_option("--lpt", lpt_, "Parallel port LPT1-LPT3 by number")
        ->check(CLI::Range(1, kLptPortCount))
        ->group(kGroup);
    command.add_flag("--usb", usb_, "The USB printer")->group(kGroup);
    if (reach == Reach::Fleet) {
        command
            .add_option("--ip", addresses_,
                        "Printer at this IPv4 address (TCP 9100); give it again for more")
            ->group(kGroup);
        command
            .add_option("--targets", targetsFile_,
                        "File naming one printer a line (COM3, /dev/ttyUSB0, LPT1, USB or an "
                        "address); # starts a comment")
            ->check(CLI::ExistingFile)
            ->group(kGroup);
    } else {
        command.add_option("--ip", addresses_, "Printer at this IPv4 address (TCP 9100)")
            ->expected(1)
            ->group(kGroup);
    }
}

std::vector<Target> PrinterOptions::targets() const {
    std::vector<Target> named;
    if (!port_.empty()) {
        named.push_back(parseTarget(port_, line_));
    }
    if (lpt_ > 0) {
        named.push_back(parseTarget("LPT" + std::to_string(lpt_), line_));
    }
    if (usb_) {
        named.push_back(parseTarget("USB", line_));
    }
    for (const std::string& address : addresses_) {
        Target target = parseTarget(address, line_);
        if (target.kind != ConnectionKind::Ethernet) {
            failBadInput(withArguments(
                text(QT_TRANSLATE_NOOP("korrin::cli", "%1 does not take this value.")), {"--ip"}));
        }
        named.push_back(std::move(target));
    }
    if (!targetsFile_.empty()) {
        for (Target& target : readTargetsFile(targetsFile_, line_)) {
            named.push_back(std::move(target));
        }
    }
    if (named.empty()) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "Name the printer: --port, --lpt, --usb, --ip or --targets.")));
    }
    return named;
}

bool PrinterOptions::namesAny() const {
    return !port_.empty() || lpt_ > 0 || usb_ || !addresses_.empty() || !targetsFile_.empty();
}

Target PrinterOptions::onlyTarget() const {
    std::vector<Target> named = targets();
    if (named.size() > 1) {
        failBadInput(
            text(QT_TRANSLATE_NOOP("korrin::cli", "This command works on one printer at a time.")));
    }
    return named.front();
}

}  // namespace korrin::cli

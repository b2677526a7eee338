// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <sys/stat.h>

#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/progress.h"
#include "cli/texts.h"
#include "connection/port_diagnosis.h"
#include "connection/serial_device.h"
#include "connection/serial_parameters.h"

namespace korrin::cli {
namespace {

struct DoctorOptions {
    bool all = false;
    bool scanBaud = false;
};

bool deviceFileExists(const std::optional<std::string>& path) {
    struct stat file {};
    return path && ::stat(path->c_str(), &file) == 0;
}

// Every port of the machine: the COM ports whose device file is there and has a UART behind it,
// the LPT ports whose device file is there (a port nobody named is no obstacle when it is
// missing), and USB, whose printer the bus itself is asked for.
std::vector<Target> everyPort(const SerialLine& line) {
    const DiagnosedSystem system = DiagnosedSystem::fromEnvironment();
    std::vector<Target> ports;
    for (int number = 1; number <= kComPortCount; ++number) {
        const std::string port = "COM" + std::to_string(number);
        const std::optional<std::string> device = serialDeviceFor(port);
        if (deviceFileExists(device) && !isSerialPortWithoutUart(*device, system)) {
            ports.push_back(parseTarget(port, line));
        }
    }
    for (int number = 1; number <= kLptPortCount; ++number) {
        const std::string port = "LPT" + std::to_string(number);
        if (deviceFileExists(parallelDeviceFor(port))) {
            ports.push_back(parseTarget(port, line));
        }
    }
    ports.push_back(parseTarget("USB", line));
    return ports;
}

Json rowOf(const Target& target, const PortFinding& finding) {
    return {{"port", target.name},
            {"problem", problemName(finding.problem)},
            {"finding", windowText(finding.what)},
            {"detail", windowText(finding.detail)},
            {"fix", windowText(finding.fix)}};
}

std::vector<PortFinding> diagnose(const Target& target, bool scanBaud) {
    std::vector<PortFinding> findings =
        diagnosePort(target.kind, target.settings, DiagnosedSystem::fromEnvironment());
    if (scanBaud && target.kind == ConnectionKind::Serial) {
        ProgressBar bar(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1: baud rates")), {target.name}));
        if (auto finding = scanBaudRates(
                target.settings,
                [&bar](std::size_t tried, std::size_t total) { bar.show(tried, total); })) {
            findings.push_back(std::move(*finding));
        }
    }
    return findings;
}

ExitStatus runDoctor(const CommandContext& context, const DoctorOptions& options) {
    const std::vector<Target> ports = options.all || !context.printer.namesAny()
                                          ? everyPort(context.printer.serialLine())
                                          : std::vector<Target>{context.printer.onlyTarget()};
    Json rows = Json::array();
    for (const Target& port : ports) {
        for (const PortFinding& finding : diagnose(port, options.scanBaud)) {
            rows.push_back(rowOf(port, finding));
        }
    }
    if (rows.empty() && !context.output.json()) {
        std::cout << text(QT_TRANSLATE_NOOP("korrin::cli",
                                            "Nothing stands between you and the printer."))
                  << '\n';
    } else {
        context.output.print(rows);
    }
    return rows.empty() ? ExitStatus::Done : ExitStatus::Failed;
}

}  // namespace

void addDoctorCommand(CLI::App& program, CommandContext& context) {
    CLI::App& doctor = *program.add_subcommand(
        "doctor",
        "Say what stands between you and the printer on a port (every port when none is named), "
        "each finding with the command that removes it");
    doctor.footer(
        "Findings: a missing device file; for USB no supported printer, no driver or another "
        "driver; no access to the device file; another program holding it; a print queue using "
        "the port; ModemManager near a ttyACM device; with --scan-baud, a printer that answers at "
        "another baud rate only.\n"
        "Exit status 0 when nothing stands in the way, 1 when something does.\n"
        "Examples:\n"
        "  korrin-cli doctor --port /dev/ttyUSB0\n"
        "  korrin-cli doctor --port COM3 --baud 9600 --scan-baud\n"
        "  korrin-cli doctor --usb --json\n"
        "  korrin-cli doctor --all");
    // The flags live as long as the command's callback, which owns them.
    auto options = std::make_shared<DoctorOptions>();
    context.printer.addTo(doctor, PrinterOptions::Reach::OnePrinter);
    doctor.add_flag(
        "--all", options->all,
        "Every port: the COM ports that exist and have a UART, the LPT ports that exist, and USB");
    doctor.add_flag("--scan-baud", options->scanBaud,
                    "On serial ports that answer nothing: try every baud rate and name the one "
                    "the printer answers at");
    context.output.addTo(doctor);
    whenChosen(doctor, context, [&context, options] { return runDoctor(context, *options); });
}

}  // namespace korrin::cli

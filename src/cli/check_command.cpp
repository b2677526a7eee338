// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/commands.h"
#include "cli/session.h"

namespace korrin::cli {
namespace {

// The identity reply names the model first; what follows it is the firmware's version.
std::string firmwareVersionOf(const std::string& identityReply) {
    const auto space = identityReply.find(' ');
    if (space == std::string::npos) {
        return {};
    }
    const auto first = identityReply.find_first_not_of(' ', space);
    return first == std::string::npos ? std::string() : identityReply.substr(first);
}

Json checkPrinter(const Target& target) {
    const PrinterSession session = connectTo(target);
    const bool direct = session.family == PrinterFamily::DirectCommand;
    return {{"family", direct ? "direct-command" : "command-string"},
            {"model", direct ? std::string("Generic") : std::string(session.supported().name)},
            {"firmware", firmwareVersionOf(session.identityReply)},
            {"identity", session.identityReply}};
}

}  // namespace

void addCheckCommand(CLI::App& program, CommandContext& context) {
    CLI::App& check = *program.add_subcommand(
        "check", "Check Communication: open the link, identify the printer and shake hands");
    check.footer(
        "Examples:\n"
        "  korrin-cli check --port COM1 --baud 115200\n"
        "  korrin-cli check --usb --json\n"
        "  korrin-cli check --ip 192.168.0.50 --ip 192.168.0.51");
    context.printer.addTo(check, PrinterOptions::Reach::Fleet);
    context.output.addTo(check);
    whenChosen(check, context, [&context] {
        return runOnEach(context.printer.targets(), checkPrinter, context.output);
    });
}

}  // namespace korrin::cli

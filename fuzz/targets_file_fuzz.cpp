// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A targets file of --targets, one printer a line.
#include "cli/target.h"
#include "cli_input.h"

using namespace korrin;
using namespace korrin::cli;
using namespace korrin::fuzz;

namespace {

bool sameLink(const Target& a, const Target& b) {
    return a.kind == b.kind && a.settings.portText == b.settings.portText &&
           a.settings.baudRate == b.settings.baudRate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in = streamOf(data, size);
    const SerialLine line;
    std::vector<Target> targets;
    try {
        targets = readTargets(in, "input", line);
    } catch (const CliError& error) {
        require(std::string(error.what()).starts_with("input:"), "a refusal names the line");
        requirePrintable(error);
        return 0;
    }
    // The names as a fleet's summary shows them.
    Json summary = Json::array();
    // A target's name, given on the command line, reaches the same printer.
    for (const Target& target : targets) {
        require(!target.name.empty(), "a target has a name");
        require(target.name.find('#') == std::string::npos, "a comment is no part of a target");
        require(sameLink(parseTarget(target.name, line), target),
                "a target's name reaches the same link");
        summary.push_back({{"target", target.name}, {"ok", true}});
    }
    requirePrintable(summary);
    return 0;
}

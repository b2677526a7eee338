// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The settings file of "direct apply", read and checked as before anything is sent.
#include "cli/direct_printer.h"
#include "cli_input.h"

using namespace korrin;
using namespace korrin::cli;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in = streamOf(data, size);
    std::vector<WrittenSetting> written;
    if (!acceptedOrExplained([&] { written = readWrittenSettings(in, "input"); })) {
        return 0;
    }
    for (const WrittenSetting& setting : written) {
        direct::SettingRequest request;
        if (!acceptedOrExplained([&] { request = readRequest(setting.name, setting.values); })) {
            continue;
        }
        require(request.setting == direct::findNamedSetting(setting.name),
                "a request is for the setting it names");
        require(!describeRequest(request).empty(), "a request says what it sets");
        // The same values read again make the same commands.
        require(readRequest(setting.name, setting.values).commands == request.commands,
                "reading a setting is repeatable");
    }
    return 0;
}

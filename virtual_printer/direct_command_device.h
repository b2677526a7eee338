// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct-command printer's settings: it takes every command of the direct-command table,
// decodes it with the core's table and records what it set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/direct/direct_commands.h"
#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

struct DirectCommandConfig {
    // Off: the printer is not of this family and takes these bytes as print data.
    bool decoding = false;
    // Called with "cut type = full" for each command decoded (the demo prints it on stderr).
    std::function<void(const std::string&)> announce;
};

// What one command set: the setting's name and its value as text, with the raw values.
struct DirectCommandRecord {
    std::string setting;
    std::string value;
    direct::DecodedCommand decoded;
    bool operator==(const DirectCommandRecord&) const = default;
};

struct DirectCommandState {
    std::vector<DirectCommandRecord> records;
};

class DirectCommandDevice final
    : public Feature<DirectCommandConfig, DirectCommandState, direct::DirectSetting> {
public:
    // One rule per key of the command table and one for the sample receipt; none while off.
    std::vector<CommandRule> commandRules() override;

private:
    Bytes note(const direct::DecodedCommand& decoded);
};

}  // namespace korrin::vp

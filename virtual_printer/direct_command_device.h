// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct-command printer's settings: it takes every command of the direct-command table,
// decodes it with the core's table and records what it set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/direct/direct_commands.h"
#include "settings/logo/logo_raster.h"
#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

struct DirectCommandConfig {
    // Off: the printer is not of this family and takes these bytes as print data.
    bool decoding = false;
    // Called with "cut type = full" for each command decoded and "NV logos defined: 2 (24 x 16,
    // 240 x 160 dots)" for each logo definition (the demo prints it on stderr).
    std::function<void(const std::string&)> announce;
    // Where each definition's logos are written as nv-logo-N.pbm for a person to look at; empty
    // for nowhere.
    std::string logoDirectory;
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
    // The NV logo memory: the logos of the last definition, in order (logo n is nvLogos[n - 1]).
    // Every definition replaces all of them; "delete all NV logos" defines one blank 8 x 8 logo.
    std::vector<logo::LogoRaster> nvLogos;
};

class DirectCommandDevice final
    : public Feature<DirectCommandConfig, DirectCommandState, direct::DirectSetting> {
public:
    // One rule per key of the command table, one for the sample receipt and one for logo
    // definitions; none while off.
    std::vector<CommandRule> commandRules() override;

private:
    Bytes note(const direct::DecodedCommand& decoded);
    // Takes a logo definition apart and stores its logos, or announces why it refused it.
    void define(const Bytes& definition);
    void storeLogos(std::vector<logo::LogoRaster> logos);
    void writeLogoFiles();
    void announce(const std::string& text);
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The printer's embedded Wi-Fi module: it listens on the printer's serial or USB link for the
// switch into settings mode, then hands over and takes back its settings block, starts WPS and
// resets itself to its factory settings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"
#include "wifi_module/module_block.h"

namespace korrin::vp {

// What the module answers to the switch into settings mode.
enum class ModuleBanner {
    Sollae,    // a banner naming the maker; settings mode on
    Quatech,   // likewise
    Inc,       // likewise
    NotReady,  // a banner that says "Not_Ready"; settings mode stays off
    Silent,    // nothing; settings mode stays off
};

// Block replies that come wrong.
enum class ModuleReplyFault {
    None,
    BadStx,       // the first byte is not STX
    BadCrLf,      // bytes 6 and 7 are not CR LF
    NeverEnding,  // the reply breaks off halfway through the block and never ends
    SilentAfter,  // the module goes silent after the first silentAfter bytes of the reply
};

enum class ModuleBand { Band24GHz, Band5GHz };

// What the module holds when it leaves the factory, and again after a factory reset.
struct ModuleFactorySettings {
    int level = 3;  // 3 or more: the band, country and country-channel fields count
    ModuleBand band = ModuleBand::Band5GHz;
    std::string countryCode = "KR";  // a code of the country table
    bool operator==(const ModuleFactorySettings&) const = default;
};

struct WiFiModuleConfig {
    // Off: the printer has no module and takes the module's frames as print data.
    bool fitted = false;
    ModuleBanner banner = ModuleBanner::Sollae;
    ModuleReplyFault fault = ModuleReplyFault::None;
    std::size_t silentAfter = 0;  // with SilentAfter
    // A new value fits a new module: the stored block becomes its factory block.
    ModuleFactorySettings factory;
    // Called with a line for each request ("Wi-Fi module: settings mode on ...") and for each
    // field a write changed, secrets masked (the demo prints them on stderr).
    std::function<void(const std::string&)> announce;
    // Called with the block each time a write or the factory reset has stored one (the program
    // keeps it in a file).
    std::function<void(const ModuleSettingsBlock&)> stored;
};

struct WiFiModuleState {
    bool settingsMode = false;
    ModuleSettingsBlock block{};
    int wpsStarts = 0;
    int factoryResets = 0;
};

enum class WiFiModuleCommand {
    EnterSettingsMode,
    LeaveSettingsMode,
    ReadBlock,
    WriteBlock,
    Wps,
    FactoryReset
};

// The block a module with these factory settings holds. Throws std::invalid_argument for a
// country the table does not have or a level that is not one digit.
ModuleSettingsBlock factoryBlock(const ModuleFactorySettings& settings);

// Outside settings mode the module notes block requests, WPS and the factory reset but neither
// answers nor acts on them. Write requests keep the module's version, MAC address and level.

class WiFiModuleDevice final
    : public Feature<WiFiModuleConfig, WiFiModuleState, WiFiModuleCommand> {
public:
    WiFiModuleDevice();
    // The six frames; none while no module is fitted.
    std::vector<CommandRule> commandRules() override;

private:
    ModuleFactorySettings fittedFactory_;

    void configReplaced() override;
    Bytes enter();
    Bytes leave();
    Bytes exchangeBlock(WiFiModuleCommand name, const Bytes& request);
    Bytes startWps();
    Bytes resetToFactory();
    Bytes blockReply(const Bytes& request) const;
    void announceChanges(const ModuleSettingsBlock& before);
    void keepStoredBlock();
    void announce(const std::string& text);
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Saving the Wi-Fi module window's controls: the checks, the block that goes to the module, and
// the same values exported into the "WiFiInfo" section of an INI file beside the program.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/parse_result.h"
#include "text/code_page.h"
#include "text/ini_profile.h"
#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_port.h"
#include "wifi_module/wifi_field_rules.h"

namespace korrin {

// Why Save or the export stops. Every one is shown with the caption "Error".
enum class ModuleSaveRefusal {
    SsidTooLong,           // more than 32 characters
    WepKeyTooLong,         // a key typed as characters, longer than its encryption takes
    WepKeyLengthMismatch,  // a key typed as hex digits, not exactly as many as its encryption takes
    WpaKeyTooLong,         // more than 64 characters
    TcpPortOutOfRange,     // not a number from 0 to 65535
    SubnetMaskWithGap,     // its one bits have a gap, and the module did not report it so
    NotStorable,           // a character the module's code page has no byte for, or too many bytes
    WpaKeyOutOfRange,      // a pre-shared key that is not 8 to 63 ASCII characters or 64 hex digits
    TextTooLong,           // an 802.1X text longer than the 64 characters its field holds
    TextHoldsSpace,        // an 802.1X text with a space, where the module ends the value
    ControlCharacter,      // a line break, a NUL or another control character, in any text
    NoCountryChannel,      // a switch to a 5 GHz band with no country channel to go with it
};

// A refusal, with the text it is about where the reason can be about several.
struct SaveRefusal {
    ModuleSaveRefusal reason;
    std::optional<ModuleField> field;

    SaveRefusal(ModuleSaveRefusal reason, std::optional<ModuleField> field = std::nullopt)
        : reason(reason), field(field) {}
    bool operator==(const SaveRefusal&) const = default;
    // The reason, whichever text it names.
    bool operator==(ModuleSaveRefusal other) const { return reason == other; }
};

// The rule every 802.1X text Korrin stores keeps, in the bytes of the module's code page: at
// most 64 of them, no space (the module ends the value at its first) and no control character.
// A value read from the block already ends at its first space and is cut to 64.
std::optional<SaveRefusal> enterpriseTextRefusal(ModuleField field, std::string_view bytes);
// The first of the texts that the rule refuses.
std::optional<SaveRefusal> enterpriseValuesRefusal(const EnterpriseValues& values);
// A typed (UTF-8) text in the module's code page, when it has a byte for every character and the
// rule takes it.
ParseResult<std::string, SaveRefusal> storableEnterpriseText(ModuleField field,
                                                             std::string_view utf8,
                                                             CodePage codePage);

using Ipv4Octets = std::array<std::uint8_t, 4>;

// What the window's controls hold when Save or the export runs. Texts typed by the user are UTF-8;
// the enterprise values are the bytes the block holds.
struct ModuleControlValues {
    std::string macText;  // "00:A0:C1:D2:E3:F4"
    std::string ssid;
    bool dhcp = false;
    std::array<Ipv4Octets, 4> addresses{};  // IP, netmask, gateway, DNS
    int mode = 0;
    int channel = 0;  // position in the list of channels 1 to 14
    int encryption = 0;
    int authentication = 0;
    int keyInUse = 0;  // position: key 1 is 0
    std::array<std::string, kWepKeyCount> wepKeys;
    std::array<WepKeyFormat, kWepKeyCount> keyFormats{};  // from the format lists
    int wpaAuthentication = 0;
    int wpaCipher = 0;
    std::string wpaKey;
    int tcpPort = 0;                     // -1 when the text is no number
    int band = 0;                        // position in the band list
    std::optional<std::size_t> country;  // row of the country table
    std::string countryChannel;          // the country-channel list's text ("149")
    std::string channelText;             // the channel list's text ("11")
    EnterpriseValues enterprise;
};

// What the program keeps for the run that Save depends on.
struct ModuleSaveContext {
    int moduleLevel = 0;
    bool extendedBandChoice = false;
    CodePage codePage = CodePage::Cp1252;
    // The mask the module last reported: a save writes it back even if it is no mask.
    Ipv4Octets subnetMaskAsRead{};
};

// The hex digits stored for the key in use (a key typed as characters gives two uppercase digits
// per character), or why it is refused. Only for WEP64 and WEP128.
ParseResult<std::string, SaveRefusal> checkWepKey(const ModuleControlValues& values,
                                                  CodePage codePage);

struct SavePreparation {
    // The working block with the controls written into it: all of them when there is no refusal,
    // those before the failing check otherwise (they stay in the working block).
    ModuleSettingsBlock block{};
    std::optional<SaveRefusal> refusal;
};

// Save's checks and writes, in order, on a copy of the working block; the first failing check
// stops them. Fields the window does not manage keep the bytes the module reported.
SavePreparation prepareSave(const ModuleControlValues& values, const ModuleSaveContext& context,
                            const ModuleSettingsBlock& workingBlock);

// After a save, a stored channel number from this one up selects the second band entry.
inline constexpr int kLowestFiveGigahertzChannel = 30;
bool storesFiveGigahertzChannel(const ModuleSettingsBlock& block);

inline constexpr std::string_view kModuleProfileFile = "TV_WIFI.ini";
inline constexpr std::string_view kModuleProfileSection = "WiFiInfo";

struct ModuleProfile {
    // In the order they are written.
    std::vector<IniEntry> entries;
    // The check that stopped the entries: the ones after it are missing.
    std::optional<SaveRefusal> refusal;
};

// The export's keys from the controls and the working block.
ModuleProfile moduleProfile(const ModuleControlValues& values, CodePage codePage,
                            const ModuleSettingsBlock& workingBlock);

// Writes moduleProfile's entries into file when it exists (never creating it); the entries before
// a refusal are written too.
struct ModuleProfileExport {
    IniFileOutcome file = IniFileOutcome::NoFile;
    std::optional<SaveRefusal> refusal;
};
ModuleProfileExport exportModuleProfile(const std::filesystem::path& file,
                                        const ModuleControlValues& values, CodePage codePage,
                                        const ModuleSettingsBlock& workingBlock);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Blocks a Wi-Fi module may hold, each with the block an unchanged save must send back: every
// mode, encryption, authentication and key in use the window's rules let a module be saved with,
// on each band and country setting, with the texts padded as Save pads them or as a module may
// hold them otherwise. The core's tests go through all of them; the window's and korrin-cli's,
// which exchange each block with a module, through one of each mode and encryption.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/country_channels.h"
#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_block.h"
#include "wifi_module/wifi_field_rules.h"

namespace korrin::test {

// The band fields: what a module of a level holds at offsets 670 to 675.
struct RoundTripBand {
    const char* name;
    int level;
    bool extendedBandChoice;  // the PX207's band list
    char band;
    std::string_view country;
    int selectedChannel;  // at 670; on 2.4 GHz the channel at 82, as Save writes it
};

inline constexpr int kRoundTripChannel = 11;

inline constexpr RoundTripBand kRoundTripBands[] = {
    // Below level 3 the band fields are the module's own: kept whatever they hold.
    {"level 2", 2, false, module_band::k5GHz, "KR", 36},
    {"2.4 GHz", 3, false, module_band::k24GHz, "KR", kRoundTripChannel},
    {"5 GHz USA 149", 3, false, module_band::k5GHz, "US", 149},
    // Taiwan's SoftAP starts at 149 when chosen; a channel chosen after stays.
    {"5 GHz Taiwan 56", 3, false, module_band::k5GHz, "TW", 56},
    {"PX207 2.4 GHz", 3, true, module_band::k24GHz, "JP", kRoundTripChannel},
    {"PX207 2.4 GHz only", 3, true, module_band::k24GHzOnly, "DE", kRoundTripChannel},
    {"PX207 5 GHz Korea 100", 3, true, module_band::k5GHz, "KR", 100},
    {"PX207 5 GHz only Germany 36", 3, true, module_band::k5GHzOnly, "DE", 36},
};

// Texts as Save writes them (CR LF then spaces; unset WEP keys as 00 bytes), or as a module may
// hold them too: CR LF then 00 bytes, the Enterprise dialog's 00 bytes with no CR LF, unset WEP
// keys as the spaces the read clears.
enum class RoundTripPadding { AsSaved, Other };

struct RoundTripCombination {
    int mode = 0;
    int encryption = 0;
    int authentication = 0;
    int keyInUse = 1;              // as stored, 1 to 4
    bool wpaDigitsOwnMark = true;  // off: "00", as the encryption rules leave them
    int wpaAuthentication = 0;     // SoftAP with WPA: 1 WPA-PSK, 2 WPA2-PSK
    const RoundTripBand* band = &kRoundTripBands[0];
    bool dhcp = false;
    char enterpriseMethod = '0';
    RoundTripPadding padding = RoundTripPadding::AsSaved;
};

struct RoundTripCase {
    std::string name;
    bool extendedBandChoice = false;
    ModuleSettingsBlock sent{};      // what the module holds and sends
    ModuleSettingsBlock expected{};  // what an unchanged save sends back
};

namespace round_trip_detail {

using namespace wifi_position;

inline bool isWep(int encryption) {
    return encryption == kEncryptionWep64 || encryption == kEncryptionWep128;
}

// The rules refuse WPA and 802.1x in ad hoc mode and WEP in SoftAP mode.
inline bool holdable(int mode, int encryption) {
    return (mode != kModeAdHoc || encryption <= kEncryptionWep128) &&
           (mode != kModeSoftAp || !isWep(encryption));
}

inline bool fiveGigahertz(char band) {
    return band == module_band::k5GHz || band == module_band::k5GHzOnly;
}

// Ad hoc mode leaves the 5 GHz bands; it uses WEP key 1 only.
inline bool holdable(const RoundTripCombination& c) {
    const bool bandFields = c.band->level >= kBandFieldsModuleLevel;
    return holdable(c.mode, c.encryption) &&
           !(c.mode == kModeAdHoc && bandFields && fiveGigahertz(c.band->band)) &&
           !(c.mode == kModeAdHoc && isWep(c.encryption) && c.keyInUse != 1);
}

// The WPA digits Save writes: its own mark unless SoftAP mode carries the user's WPA choice.
inline std::string savedWpaDigits(const RoundTripCombination& c) {
    if (c.mode == kModeInfrastructure) {
        return "52";
    }
    if (c.mode == kModeSoftAp && c.encryption == kEncryptionWpa) {
        return c.wpaAuthentication == 1 ? "10" : "21";
    }
    return "10";  // the first WPA authentication and cipher, which the other encryptions select
}

inline std::string heldWpaDigits(const RoundTripCombination& c) {
    const bool userChoice = c.mode == kModeSoftAp && c.encryption == kEncryptionWpa;
    return userChoice || c.wpaDigitsOwnMark ? savedWpaDigits(c) : "00";
}

inline void put(ModuleSettingsBlock& block, std::size_t offset, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline void putText(ModuleSettingsBlock& block, ModuleField field, std::string_view text,
                    RoundTripPadding padding) {
    writeText(block, field, text);
    if (padding == RoundTripPadding::Other) {
        const auto bytes = fieldBytes(block, field);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(text.size() + 2), bytes.end(), 0);
    }
}

// Bytes of every kind but the CR LF ETX that would end a reply.
inline std::string reservedBytes(std::size_t length, int seed) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        const int value = static_cast<int>((i * 37 + static_cast<std::size_t>(seed)) % 256);
        bytes += static_cast<char>(value == 0x03 ? 0xFF : value);
    }
    return bytes;
}

inline void putWepKeys(ModuleSettingsBlock& block, const RoundTripCombination& c,
                       RoundTripPadding padding) {
    constexpr std::array<ModuleField, kWepKeyCount> kKeys{
        ModuleField::WepKey1, ModuleField::WepKey2, ModuleField::WepKey3, ModuleField::WepKey4};
    constexpr std::string_view kDigits = "0123456789ABCDEFabcdef4567";
    // Keys typed as hex digits are stored as typed, lower case too.
    const std::array<std::string_view, kWepKeyCount> mixed{kDigits.substr(0, 10), kDigits, "",
                                                           kDigits.substr(10, 10)};
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        std::string_view digits = mixed[key];
        if (c.encryption == kEncryptionWep64) {
            digits = kDigits.substr(key, 10);
        } else if (c.encryption == kEncryptionWep128) {
            digits = kDigits;
        }
        writeText(block, kKeys[key], digits);
        if (digits.empty() && padding == RoundTripPadding::Other) {
            const auto bytes = fieldBytes(block, kKeys[key]);
            std::fill(bytes.begin(), bytes.end(), ' ');
        }
    }
}

inline void putEnterpriseValues(ModuleSettingsBlock& block, char method, RoundTripPadding padding) {
    const EnterpriseValues values{"kim@shop.example", "s3cret-pass", "ca.pem", "client.pem",
                                  "client.key"};
    if (padding == RoundTripPadding::AsSaved) {
        storeEnterpriseValues(values, block);
    } else {
        storeAcceptedEnterpriseValues(values, block);
    }
    fieldBytes(block, ModuleField::EnterpriseMethod)[0] = static_cast<std::uint8_t>(method);
}

inline ModuleSettingsBlock blockOf(const RoundTripCombination& c, RoundTripPadding padding,
                                   const std::string& wpaDigits) {
    const RoundTripBand& band = *c.band;
    ModuleSettingsBlock block = vp::factoryBlock(
        {band.level,
         fiveGigahertz(band.band) ? vp::ModuleBand::Band5GHz : vp::ModuleBand::Band24GHz,
         std::string(band.country)});
    put(block, 261, reservedBytes(25, 1));
    put(block, 287, reservedBytes(15, 2));
    put(block, 635, reservedBytes(35, 3));
    put(block, 676, reservedBytes(337, 4));
    putText(block, ModuleField::Ssid, "Shop floor 2", padding);
    writeNumber(block, ModuleField::Dhcp, c.dhcp ? 1 : 0);
    const std::array<std::uint8_t, 4> ip{10, 1, 2, 3};
    writeHexBytes(block, ModuleField::IpAddress, ip);
    writeNumber(block, ModuleField::NetworkMode, c.mode);
    writeNumber(block, ModuleField::Channel, kRoundTripChannel);
    writeNumber(block, ModuleField::Encryption, c.encryption);
    writeNumber(block, ModuleField::Authentication, c.authentication);
    writeNumber(block, ModuleField::WepKeyInUse, c.keyInUse);
    putWepKeys(block, c, padding);
    put(block, 191, wpaDigits);
    writeText(block, ModuleField::WpaKey, "correct horse 7");
    writeNumber(block, ModuleField::TcpPort, 9200);
    putEnterpriseValues(block, c.enterpriseMethod, padding);
    put(block, 631, "1016");  // EAP-FAST provisioning and servers
    fieldBytes(block, ModuleField::Band)[0] = static_cast<std::uint8_t>(band.band);
    writeText(block, ModuleField::CountryCode, band.country);
    writeNumber(block, ModuleField::SelectedChannel, band.selectedChannel);
    return block;
}

inline std::string nameOf(const RoundTripCombination& c) {
    static constexpr const char* kModes[] = {"adhoc", "infrastructure", "SoftAP"};
    static constexpr const char* kEncryptions[] = {"None", "WEP64", "WEP128", "WPA", "802.1x"};
    return std::string(kModes[c.mode]) + " " + kEncryptions[c.encryption] + " auth " +
           std::to_string(c.authentication) + " key " + std::to_string(c.keyInUse) + " WPA " +
           heldWpaDigits(c) + ", " + c.band->name + (c.dhcp ? ", DHCP" : "") + ", method " +
           c.enterpriseMethod + (c.padding == RoundTripPadding::Other ? ", other padding" : "");
}

}  // namespace round_trip_detail

// GoogleTest names a combination by its settings.
inline void PrintTo(const RoundTripCombination& c, std::ostream* out) {
    *out << round_trip_detail::nameOf(c);
}

inline RoundTripCase roundTripCase(const RoundTripCombination& c) {
    using namespace round_trip_detail;
    return {nameOf(c), c.band->extendedBandChoice, blockOf(c, c.padding, heldWpaDigits(c)),
            blockOf(c, RoundTripPadding::AsSaved, savedWpaDigits(c))};
}

// Every combination a module may hold.
inline std::vector<RoundTripCombination> allRoundTripCombinations() {
    using namespace round_trip_detail;
    std::vector<RoundTripCombination> all;
    RoundTripCombination c;
    for (c.mode = kModeAdHoc; c.mode <= kModeSoftAp; ++c.mode) {
        for (c.encryption = kEncryptionNone; c.encryption <= kEncryption8021x; ++c.encryption) {
            for (c.authentication = 0; c.authentication < 4; ++c.authentication) {
                for (c.keyInUse = 1; c.keyInUse <= 4; ++c.keyInUse) {
                    for (const bool ownMark : {true, false}) {
                        c.wpaDigitsOwnMark = ownMark;
                        c.wpaAuthentication = ownMark ? 2 : 1;
                        for (const RoundTripBand& band : kRoundTripBands) {
                            c.band = &band;
                            // SoftAP hands out addresses; ad hoc takes no DHCP.
                            for (const bool dhcp : {false, true}) {
                                c.dhcp = dhcp;
                                if ((c.mode == kModeSoftAp) != dhcp &&
                                    c.mode != kModeInfrastructure) {
                                    continue;
                                }
                                for (const char method : {'0', '1'}) {
                                    c.enterpriseMethod = method;
                                    for (const auto padding :
                                         {RoundTripPadding::AsSaved, RoundTripPadding::Other}) {
                                        c.padding = padding;
                                        if (holdable(c)) {
                                            all.push_back(c);
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return all;
}

// One combination of each mode and encryption the rules allow, the other settings taking turns.
inline std::vector<RoundTripCombination> representativeRoundTripCombinations() {
    using namespace round_trip_detail;
    std::vector<RoundTripCombination> some;
    int turn = 0;
    for (int mode = kModeAdHoc; mode <= kModeSoftAp; ++mode) {
        for (int encryption = kEncryptionNone; encryption <= kEncryption8021x; ++encryption) {
            if (!holdable(mode, encryption)) {
                continue;
            }
            RoundTripCombination c;
            c.mode = mode;
            c.encryption = encryption;
            c.authentication = turn % 4;
            c.keyInUse = mode == kModeAdHoc && isWep(encryption) ? 1 : turn % 4 + 1;
            c.wpaDigitsOwnMark = turn % 2 == 0;
            c.wpaAuthentication = turn % 2 + 1;
            c.dhcp = mode == kModeSoftAp || (mode == kModeInfrastructure && turn % 2 == 1);
            c.enterpriseMethod = turn % 3 == 0 ? '1' : '0';
            c.padding = turn % 2 == 0 ? RoundTripPadding::AsSaved : RoundTripPadding::Other;
            // Ad hoc takes the bands below 5 GHz only.
            std::size_t band = static_cast<std::size_t>(turn) % std::size(kRoundTripBands);
            while (mode == kModeAdHoc && fiveGigahertz(kRoundTripBands[band].band) &&
                   kRoundTripBands[band].level >= kBandFieldsModuleLevel) {
                band = (band + 1) % std::size(kRoundTripBands);
            }
            c.band = &kRoundTripBands[band];
            some.push_back(c);
            ++turn;
        }
    }
    return some;
}

// The names of the fields whose bytes differ.
inline std::vector<std::string> fieldsThatDiffer(const ModuleSettingsBlock& before,
                                                 const ModuleSettingsBlock& after) {
    std::vector<std::string> changed;
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        if (!std::ranges::equal(fieldBytes(before, layout.field),
                                fieldBytes(after, layout.field))) {
            changed.emplace_back(layout.name);
        }
    }
    return changed;
}

// A case's name as a test's name: its letters and digits.
inline std::string testName(std::string_view name) {
    std::string letters;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            letters += c;
        } else if (!letters.empty() && letters.back() != '_') {
            letters += '_';
        }
    }
    return letters;
}

}  // namespace korrin::test

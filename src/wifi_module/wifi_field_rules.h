// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// How the Wi-Fi fields of the module window depend on each other. The window reads its controls
// into WiFiFields, hands them here with the control the user changed, and shows what comes back;
// the rules write the offsets a change stores at once into the working block.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wifi_module/module_block.h"
#include "wifi_module/module_port.h"

namespace korrin {

// Positions in the window's lists, which are the digits the block stores.
namespace wifi_position {
inline constexpr int kModeAdHoc = 0;
inline constexpr int kModeInfrastructure = 1;
inline constexpr int kModeSoftAp = 2;
inline constexpr int kEncryptionNone = 0;
inline constexpr int kEncryptionWep64 = 1;
inline constexpr int kEncryptionWep128 = 2;
inline constexpr int kEncryptionWpa = 3;
inline constexpr int kEncryption8021x = 4;
inline constexpr int kWpaPsk = 0;
inline constexpr int kWpa2Psk = 1;
inline constexpr int kWpaAuto = 2;
inline constexpr int kCipherTkip = 0;
inline constexpr int kCipherAes = 1;
inline constexpr int kCipherAuto = 2;
}  // namespace wifi_position

// The controls the rules enable and disable.
enum class WiFiControl {
    Channel,
    Encryption,
    KeyInUse,
    WepKey1,
    WepKey2,
    WepKey3,
    WepKey4,
    KeyFormat1,
    KeyFormat2,
    KeyFormat3,
    KeyFormat4,
    WpaAuthentication,
    WpaCipher,
    WpaKey,
    Enterprise,
    Dhcp,
    IpAddress,
    SubnetMask,
    Gateway,
    DnsServer,
    Band,
    Country,
    CountryChannel,
};
inline constexpr std::size_t kWiFiControlCount =
    static_cast<std::size_t>(WiFiControl::CountryChannel) + 1;

// Which entries the WPA authentication list holds.
enum class WpaAuthenticationList {
    Personal,    // WPA-PSK, WPA2-PSK, AUTO
    SoftAp,      // WPA-PSK, WPA2-PSK
    Enterprise,  // WPA-PSK, WPA2-PSK, WPA-ENT, WPA2-ENT
};

// The Wi-Fi fields as the window shows them. Selections are list positions; -1 is none.
struct WiFiFields {
    int mode = wifi_position::kModeInfrastructure;
    int channel = 0;
    int encryption = wifi_position::kEncryptionNone;
    int authentication = 0;
    int keyInUse = 0;
    std::array<std::string, kWepKeyCount> wepKeys{};
    std::array<int, kWepKeyCount> wepKeyLimits{26, 26, 26, 26};
    std::array<WepKeyFormat, kWepKeyCount> keyFormats{};
    WpaAuthenticationList wpaAuthenticationList = WpaAuthenticationList::Personal;
    int wpaAuthentication = 0;
    int wpaCipher = 0;
    std::string wpaKey;
    bool dhcp = false;
    int band = 0;
    int country = -1;
    std::vector<std::string> countryChannels;
    int countryChannel = -1;
    // The 5 GHz group with the country and country-channel fields.
    bool countryFieldsShown = false;
    std::array<bool, kWiFiControlCount> enabled{};

    bool isEnabled(WiFiControl control) const { return enabled[static_cast<std::size_t>(control)]; }
    void enable(WiFiControl control, bool on) { enabled[static_cast<std::size_t>(control)] = on; }
    bool operator==(const WiFiFields&) const = default;
};

// The control the user changed; key is the WEP key's index for the key edits and formats.
enum class WiFiChangeKind {
    Mode,
    Channel,
    Encryption,
    Authentication,
    KeyInUse,
    WepKey,
    KeyFormat,
    WpaAuthentication,
    WpaKey,
    Dhcp,
    Band,
    Country,
};

struct WiFiChange {
    WiFiChangeKind kind;
    std::size_t key = 0;
};

// A message the window shows in the interface's language.
enum class WiFiFieldMessage {
    None,
    AdHocRefused,              // "This model does not support Ad-hoc mode."
    FiveGigahertzEncryptions,  // "Only WPA and None are supported for Encryption of 5GHz"
};

struct WiFiFieldOutcome {
    WiFiFields fields;
    WiFiFieldMessage message = WiFiFieldMessage::None;
    // The block's fields written, in the order written.
    std::vector<ModuleField> written;
};

// changed holds the user's new value of the control change names. Until a module has answered in
// this run nothing happens: the fields come back as given and nothing is written.
WiFiFieldOutcome applyFieldChange(WiFiModuleProgramState& state, const WiFiFields& changed,
                                  WiFiChange change);

// The parts of the rules the window applies when it fills the fields from the block too.
// Key fields of the encryption (which may differ from the one shown, as on closing the port).
void applyKeyFieldRule(WiFiFields& fields, int encryption,
                       const std::array<WepKeyFormat, kWepKeyCount>& formats);
// The enabling and showing parts of the encryption rules, for fields.encryption; writes nothing.
void applyEncryptionRules(WiFiFields& fields, const WiFiModuleProgramState& state);
// The address controls the mode allows, after a read.
void applyModeAddressRule(WiFiFields& fields);
void applyDhcpRule(WiFiFields& fields);
// selectStoredChannel: the fill after a read, which shows what the block holds: the country
// channel stored in it when the country lists it, and the encryption as it is. Otherwise the
// first channel (Taiwan's SoftAP on 5 GHz: 149), and SoftAP mode takes WPA.
void showCountryFields(WiFiFields& fields, const WiFiModuleProgramState& state,
                       bool selectStoredChannel);
// keepChannel: the fill after a read keeps the channel the block holds; otherwise channel 1.
void hideCountryFields(WiFiFields& fields, bool keepChannel = false);
// After a read: the country fields shown for a 5 GHz band of a module with the band fields,
// hidden otherwise, the stored channels kept.
void showCountryFieldsOfStoredBand(WiFiFields& fields, const WiFiModuleProgramState& state);
// The band digit each position of the band list in use stores; nullopt for no position.
std::optional<char> bandDigitOfPosition(int position, bool extendedBandChoice);
// The band position names a 5 GHz band of the list in use.
bool isFiveGigahertzBand(int band, bool extendedBandChoice);
// The band list position of a band digit; 0 when the list has no such band.
int bandPosition(char band, bool extendedBandChoice);
// The WEP key's stored digits as the key's format shows them (as digits or as characters).
std::string storedWepKeyText(const WiFiModuleProgramState& state, std::size_t key, int encryption);
void setKeyLengthLimits(WiFiFields& fields, int encryption,
                        const std::array<WepKeyFormat, kWepKeyCount>& formats);

}  // namespace korrin

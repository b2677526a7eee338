// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The embedded Wi-Fi module's settings: one 1013-byte text block, always read whole, changed in
// place and written back whole. The layout table below is the one description of it; the link,
// the window, the save and export and the virtual printer all reach the fields through it, and
// the ranges Korrin does not interpret travel byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korrin {

inline constexpr std::size_t kModuleBlockLength = 1013;
using ModuleSettingsBlock = std::array<std::uint8_t, kModuleBlockLength>;

enum class ModuleField {
    Version,
    MacAddress,
    Ssid,
    Dhcp,
    IpAddress,
    SubnetMask,
    Gateway,
    DnsServer,
    NetworkMode,
    Channel,
    Encryption,
    Authentication,
    WepKeyInUse,
    WepKey1,
    WepKey2,
    WepKey3,
    WepKey4,
    WpaAuthentication,
    WpaCipher,
    WpaKey,
    TcpPort,
    Reserved261,
    ModuleLevel,
    Reserved287,
    EnterpriseMethod,
    EapIdentity,
    EapPassword,
    CaCertificateFile,
    ClientCertificateFile,
    PrivateKeyFile,
    EapFastProvisioning,
    EapFastMaxServers,
    Reserved635,
    SelectedChannel,
    Band,
    CountryCode,
    Reserved676,
};

enum class FieldEncoding {
    Characters,          // fixed characters taken as they are (version, country code)
    Digit,               // one ASCII digit
    DecimalNumber,       // decimal digits with leading zeros filling the field ("01", "255")
    HexNumber,           // uppercase hex digits filling the field (the TCP port)
    HexBytes,            // two uppercase hex digits per byte, first byte first (MAC, IPv4)
    TextCrLfSpaces,      // text, CR LF, then spaces to the end of the field
    TextZeros,           // text, then 00 bytes to the end of the field, no terminator
    RightAlignedNumber,  // " 0" and one digit below 10, a space and two digits below 100
    NotInterpreted,      // kept byte for byte
};

struct ModuleFieldLayout {
    ModuleField field;
    std::size_t offset;
    std::size_t length;
    FieldEncoding encoding;
    bool secret;            // never shown in a log or transcript
    std::string_view name;  // for transcripts and test output
};

// Every byte of the block, in offset order.
// clang-format off
inline constexpr std::array<ModuleFieldLayout, 37> kModuleBlockLayout{{
    {ModuleField::Version,               0,   2,   FieldEncoding::Characters,         false, "version"},
    {ModuleField::MacAddress,            2,   12,  FieldEncoding::HexBytes,           false, "MAC address"},
    {ModuleField::Ssid,                  14,  34,  FieldEncoding::TextCrLfSpaces,     false, "SSID"},
    {ModuleField::Dhcp,                  48,  1,   FieldEncoding::Digit,              false, "DHCP"},
    {ModuleField::IpAddress,             49,  8,   FieldEncoding::HexBytes,           false, "IP address"},
    {ModuleField::SubnetMask,            57,  8,   FieldEncoding::HexBytes,           false, "subnet mask"},
    {ModuleField::Gateway,               65,  8,   FieldEncoding::HexBytes,           false, "gateway"},
    {ModuleField::DnsServer,             73,  8,   FieldEncoding::HexBytes,           false, "DNS server"},
    {ModuleField::NetworkMode,           81,  1,   FieldEncoding::Digit,              false, "network mode"},
    {ModuleField::Channel,               82,  2,   FieldEncoding::DecimalNumber,      false, "channel"},
    {ModuleField::Encryption,            84,  1,   FieldEncoding::Digit,              false, "encryption"},
    {ModuleField::Authentication,        85,  1,   FieldEncoding::Digit,              false, "authentication"},
    {ModuleField::WepKeyInUse,           86,  1,   FieldEncoding::Digit,              false, "WEP key in use"},
    {ModuleField::WepKey1,               87,  26,  FieldEncoding::TextZeros,          true,  "WEP key 1"},
    {ModuleField::WepKey2,               113, 26,  FieldEncoding::TextZeros,          true,  "WEP key 2"},
    {ModuleField::WepKey3,               139, 26,  FieldEncoding::TextZeros,          true,  "WEP key 3"},
    {ModuleField::WepKey4,               165, 26,  FieldEncoding::TextZeros,          true,  "WEP key 4"},
    {ModuleField::WpaAuthentication,     191, 1,   FieldEncoding::Digit,              false, "WPA authentication"},
    {ModuleField::WpaCipher,             192, 1,   FieldEncoding::Digit,              false, "WPA cipher"},
    {ModuleField::WpaKey,                193, 64,  FieldEncoding::TextZeros,          true,  "WPA key"},
    {ModuleField::TcpPort,               257, 4,   FieldEncoding::HexNumber,          false, "TCP port"},
    {ModuleField::Reserved261,           261, 25,  FieldEncoding::NotInterpreted,     false, "reserved 261"},
    {ModuleField::ModuleLevel,           286, 1,   FieldEncoding::Digit,              false, "module level"},
    {ModuleField::Reserved287,           287, 15,  FieldEncoding::NotInterpreted,     false, "reserved 287"},
    {ModuleField::EnterpriseMethod,      302, 1,   FieldEncoding::Digit,              false, "enterprise method"},
    {ModuleField::EapIdentity,           303, 66,  FieldEncoding::TextCrLfSpaces,     false, "EAP identity"},
    {ModuleField::EapPassword,           369, 64,  FieldEncoding::TextZeros,          true,  "EAP password"},
    {ModuleField::CaCertificateFile,     433, 66,  FieldEncoding::TextCrLfSpaces,     false, "CA certificate file"},
    {ModuleField::ClientCertificateFile, 499, 66,  FieldEncoding::TextCrLfSpaces,     false, "client certificate file"},
    {ModuleField::PrivateKeyFile,        565, 66,  FieldEncoding::TextCrLfSpaces,     false, "private key file"},
    {ModuleField::EapFastProvisioning,   631, 1,   FieldEncoding::Digit,              false, "EAP-FAST provisioning"},
    {ModuleField::EapFastMaxServers,     632, 3,   FieldEncoding::DecimalNumber,      false, "EAP-FAST servers"},
    {ModuleField::Reserved635,           635, 35,  FieldEncoding::NotInterpreted,     false, "reserved 635"},
    {ModuleField::SelectedChannel,       670, 3,   FieldEncoding::RightAlignedNumber, false, "5 GHz channel"},
    {ModuleField::Band,                  673, 1,   FieldEncoding::Digit,              false, "band"},
    {ModuleField::CountryCode,           674, 2,   FieldEncoding::Characters,         false, "country code"},
    {ModuleField::Reserved676,           676, 337, FieldEncoding::NotInterpreted,     false, "reserved 676"},
}};
// clang-format on

// The fields follow one another without gaps, in the order of the enumeration, to the block's end.
consteval bool layoutCoversBlock() {
    std::size_t next = 0;
    for (std::size_t i = 0; i < kModuleBlockLayout.size(); ++i) {
        const ModuleFieldLayout& entry = kModuleBlockLayout[i];
        if (static_cast<std::size_t>(entry.field) != i || entry.offset != next) {
            return false;
        }
        next += entry.length;
    }
    return next == kModuleBlockLength;
}
static_assert(layoutCoversBlock());

constexpr const ModuleFieldLayout& fieldLayout(ModuleField field) {
    return kModuleBlockLayout[static_cast<std::size_t>(field)];
}

// The texts end at CR LF inside their field, so they hold two characters fewer.
constexpr std::size_t maxTextLength(ModuleField field) {
    const ModuleFieldLayout& layout = fieldLayout(field);
    return layout.encoding == FieldEncoding::TextCrLfSpaces ? layout.length - 2 : layout.length;
}
static_assert(maxTextLength(ModuleField::Ssid) == 32);
static_assert(maxTextLength(ModuleField::WpaKey) == 64);

// The bands the module stores at offset 673; the last two only with the extended band choice.
namespace module_band {
inline constexpr char k24GHz = '2';
inline constexpr char k5GHz = '7';
inline constexpr char k24GHzOnly = '3';
inline constexpr char k5GHzOnly = '8';
}  // namespace module_band

// A module at this level or above has the band, country and country-channel fields.
inline constexpr int kBandFieldsModuleLevel = 3;

// The field's bytes, whatever their encoding.
std::span<const std::uint8_t> fieldBytes(const ModuleSettingsBlock& block, ModuleField field);
std::span<std::uint8_t> fieldBytes(ModuleSettingsBlock& block, ModuleField field);

// A text field up to its CR (or the byte before its first LF) or its first 00; any other field's
// characters as they stand.
std::string readText(const ModuleSettingsBlock& block, ModuleField field);
// Writes text with the field's padding (Characters: exactly the field's length). False, and the
// block unchanged, when it does not fit or the field holds no text.
bool writeText(ModuleSettingsBlock& block, ModuleField field, std::string_view text);

// A Digit, DecimalNumber, HexNumber or RightAlignedNumber field as a number; nullopt when a
// character is not what the encoding allows.
std::optional<int> readNumber(const ModuleSettingsBlock& block, ModuleField field);
// False, and the block unchanged, when value does not fit the field.
bool writeNumber(ModuleSettingsBlock& block, ModuleField field, int value);

// A HexBytes field (6 bytes of MAC address, 4 of an IPv4 address); nullopt on a bad digit.
std::optional<std::vector<std::uint8_t>> readHexBytes(const ModuleSettingsBlock& block,
                                                      ModuleField field);
// False, and the block unchanged, when the count does not fill the field.
bool writeHexBytes(ModuleSettingsBlock& block, ModuleField field,
                   std::span<const std::uint8_t> bytes);

// The read's SSID clean-up: after the first CR LF in the SSID field the LF and every following
// byte of the field become 00, so the SSID reads as text up to its CR.
void cleanUpSsidField(ModuleSettingsBlock& block);

// The byte a masked secret shows in its place.
inline constexpr std::uint8_t kMaskByte = '*';

// The fields whose bytes never appear in a log: the WEP keys, the WPA key, the EAP password.
constexpr bool isSecret(ModuleField field) {
    return fieldLayout(field).secret;
}

// Masks every secret field's bytes (all of them, so the length of a secret does not show) in
// blockBytes, the block or its first part (a reply that broke off).
void maskSecrets(std::span<std::uint8_t> blockBytes);
ModuleSettingsBlock maskedForLog(const ModuleSettingsBlock& block);

}  // namespace korrin

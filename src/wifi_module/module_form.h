// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module window's form without the window: its lists, what its controls show after a
// read, and the values Save takes from them. The command-line program edits the module through
// this form, so that it goes through the window's rules and Save.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "text/code_page.h"
#include "text/translatable.h"
#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_port.h"
#include "wifi_module/module_save.h"
#include "wifi_module/wifi_field_rules.h"
#include "wifi_module/wifi_module_link.h"

namespace korrin {

// The entries of the window's lists, in the order of the positions (and digits) they stand for.
namespace wifi_list {
inline constexpr std::array<const char*, 3> kModes{"adhoc", "infrastructure", "SoftAP"};
inline constexpr std::array<const char*, 5> kEncryptions{"None", "WEP64", "WEP128", "WPA",
                                                         "802.1x"};
inline constexpr std::array<const char*, 4> kAuthentications{"None", "Open System", "Shared Key",
                                                             "Both"};
inline constexpr std::array<const char*, 3> kPersonalWpa{"WPA-PSK", "WPA2-PSK", "AUTO"};
inline constexpr std::array<const char*, 4> kEnterpriseWpa{"WPA-PSK", "WPA2-PSK", "WPA-ENT",
                                                           "WPA2-ENT"};
inline constexpr std::array<const char*, 3> kCiphers{"TKIP", "AES", "AUTO"};
inline constexpr std::array<const char*, 2> kBands{"2.4GHz", "5GHz"};
inline constexpr std::array<const char*, 4> kExtendedBands{"2.4GHz", "2.4GHz Only", "5GHz",
                                                           "5GHz Only"};
inline constexpr std::array<const char*, 2> kKeyFormats{"HEX", "ASCII"};
inline constexpr int kChannelCount = 14;  // channels 1 to 14
}  // namespace wifi_list

// The WPA authentication list's entries (the SoftAP list is the personal one's first two).
std::span<const char* const> wpaAuthenticationChoices(WpaAuthenticationList list);
// The band list in use.
std::span<const char* const> bandChoices(bool extendedBandChoice);

// A key the module never set stands as spaces; it is kept as no key.
void clearUnsetWepKeys(ModuleSettingsBlock& block);
// The MAC address as six upper-case pairs joined by ":".
std::string macText(const ModuleSettingsBlock& block);

// The controls of the window: the fields the rules govern, and the others.
struct ModuleForm {
    WiFiFields fields;
    std::string macText;                    // "00:A0:C1:D2:E3:F4"
    std::string ssid;                       // UTF-8
    std::array<Ipv4Octets, 4> addresses{};  // IP, netmask, gateway, DNS
    int tcpPort = 0;
    EnterpriseValues enterprise;
};

// The values state's working block puts into the controls, before any rule enables or adjusts
// them: the window shows these and then applies its rules to its controls. Like the window, it
// clears the WEP keys the module never set from the working block and takes the module level
// from it.
ModuleForm storedForm(WiFiModuleProgramState& state, CodePage codePage);

// What the window shows after Get Wi-Fi Information: the stored form with the rules the window
// applies then.
ModuleForm formOfBlock(WiFiModuleProgramState& state, CodePage codePage);

// What Save takes from the controls.
ModuleControlValues controlValuesOf(const ModuleForm& form);

// The message Save or the export shows for a refusal, under the window's context; the texts the
// product gives only in English are not offered for translation. A refusal about one of several
// texts has "%1" where the field's caption goes.
TranslatableText saveRefusalText(ModuleSaveRefusal refusal);
// The caption that names a text field in a message, as the window labels it.
TranslatableText fieldCaption(ModuleField field);
// The whole message of a refusal, the field named, in the language translate gives.
std::string saveRefusalMessage(
    const SaveRefusal& refusal,
    const std::function<std::string(const TranslatableText&)>& translate);

// The window's messages, under its context, for the window and the command-line program alike.
namespace wifi_text {
inline constexpr TranslatableText kPortOccupied{
    "korrin::CWiFiSettings",
    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                      "The port(%1) is already occupied in windows printer driver(%2).\n\nSo, "
                      "please change your printer driver port from %1 to other port\n\nand "
                      "execute again.")};
inline constexpr TranslatableText kWpaKeyHint{
    "korrin::CWiFiSettings",
    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                      "WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex "
                      "characters")};
// A frame of WPS, the factory reset or Close Port that did not go out.
inline constexpr TranslatableText kWpsNotSent{
    "korrin::CWiFiSettings",
    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                      "The WPS request did not reach the module: the link failed.")};
inline constexpr TranslatableText kResetNotSent{
    "korrin::CWiFiSettings",
    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                      "The factory reset did not reach the module: the link failed.")};
inline constexpr TranslatableText kLeaveNotSent{
    "korrin::CWiFiSettings",
    QT_TRANSLATE_NOOP("korrin::CWiFiSettings",
                      "The module was not told to leave settings mode: the link failed. It may "
                      "still be in settings mode.")};
}  // namespace wifi_text

// Why Open Port failed; nothing when the port opened.
std::optional<TranslatableText> portOpeningFailureText(ModulePortOutcome outcome,
                                                       ConnectionKind kind);
// Why Get or Save Wi-Fi Information failed; nothing when the block went through.
std::optional<TranslatableText> readFailureText(BlockExchangeOutcome outcome);
std::optional<TranslatableText> writeFailureText(BlockExchangeOutcome outcome);
// Why the INI export wrote nothing; nothing when it wrote the file or there was none.
std::optional<TranslatableText> exportFailureText(IniFileOutcome outcome);
// The message of a field rule; nothing for none.
std::optional<TranslatableText> fieldMessageText(WiFiFieldMessage message);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The stored settings by name, with the words the settings window's lists show for their values:
// one table that the window's tabs and the command-line profiles share.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "connection/serial_parameters.h"
#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"
#include "text/translatable.h"

namespace korrin {

// The words of the lists and radio buttons, by value: words[n] shows value n. The tabs translate
// them in their own context, as marked.
namespace setting_words {
inline constexpr std::array<const char*, 3> kDensity{"Low", "Normal", "Dark"};
inline constexpr std::array<const char*, 2> kPaperLowSensor{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Disable"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Enable")};
inline constexpr std::array<const char*, 2> kAutoCutter{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Partial Cut"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Full Cut")};
// The beep after a cut and the external buzzer.
inline constexpr std::array<const char*, 4> kSeconds{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "None"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "1-Second"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "2-Second"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "3-Second")};
inline constexpr std::array<const char*, 2> kPrintingWidth{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "3-inch"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "2-inch")};
// Shown in English in every language.
inline constexpr std::array<const char*, 2> kDisableEnable{"Disable", "Enable"};
inline constexpr std::array<const char*, 2> kOnOff{"ON", "OFF"};
inline constexpr std::array<const char*, 2> kDisabledEnabled{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Disabled"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Enabled")};
// The ExtendedBlock tells the internal melody from the external one.
inline constexpr std::array<const char*, 3> kExtendedBlockCutMelody{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Disabled"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Internal"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "External")};
inline constexpr std::array<const char*, 3> kMelodyKind{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Select-1"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Select-2"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Select-3")};
inline constexpr std::array<const char*, 4> kFontReplace{"A -> A / B -> B", "A -> B / B -> B",
                                                         "A -> A / B -> A", "A -> B / B -> A"};
// Each of the three two-bit parts of paperReduce.
inline constexpr std::array<const char*, 4> kReduce{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Disabled"), "50%", "75%", "90%"};
inline constexpr std::array<const char*, 3> kCoverCloseFeed{"15mm", "30mm", "50mm"};

// The printer's code pages, by the index the PRINTER record carries.
inline constexpr std::array<const char*, 37> kCodePage{
    "CP_437",  "CP_KATAKANA", "CP_850",  "CP_860",   "CP_863",     "CP_865",  "CP_SPACE",
    "CP_BAR",  "CP_1252",     "CP_866",  "CP_852",   "CP_858",     "CP_1253", "CP_737",
    "CP_857",  "ISO_8859_9",  "CP_864",  "CP_862MD", "ISO_8859_2", "MAZOVIA", "CP_1250",
    "CP_1254", "CP_1251",     "CP_1257", "CP_1258",  "ISO_8859_7", "CP_1256", "ISO_8859_1",
    "TIS42",   "TIS11",       "TIS13",   "TIS14",    "TIS16",      "TIS17",   "TIS18",
    "CP_775",  "CP_874"};

inline constexpr std::array<const char*, 3> kEmulation{"ESC/POS", "WTP100S", "IDP3540"};
inline constexpr std::array<const char*, 2> kHangulCode{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Precomposed"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Johab")};
// Value 0 is the external melody.
inline constexpr std::array<const char*, 2> kMelodyType{"External", "Internal"};

inline constexpr std::array<const char*, 2> kPaperWidth{"80mm", "83mm"};
inline constexpr std::array<const char*, 2> kExtendedDisableEnable{
    QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Disable"),
    QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Enable")};
inline constexpr std::array<const char*, 4> kSensorLevel{"0.6V", "1.0V", "1.4V", "1.8V"};
inline constexpr std::array<const char*, 4> kMelodyVolume{"LOW", "MIDDLE", "HIGH", "MAX"};
inline constexpr std::array<const char*, 5> kPrintLanguage{"ENGLISH", "KOREAN", "SHIFT-JIS",
                                                           "GB2312", "BIG5"};
inline constexpr std::array<const char*, 3> kCutMode{"Command Cut", "Forced Cut", "No Cut"};
}  // namespace setting_words

// How a setting's value reads in a profile.
enum class SettingKind {
    Choice,   // a word of its list
    Address,  // a dotted IPv4 address
    Port,     // a TCP port number
    Switch,   // on or off
};

struct NamedSetting {
    const char* name;  // in a profile: "density", "code-page", "ip"
    SettingKind kind;
    SettingsField field;                              // every kind but Address
    std::string StoredSettings::*address;             // Address
    std::span<const char* const> words;               // Choice
    std::span<const char* const> extendedBlockWords;  // Choice, for a model whose lists show them
};

// Every setting the settings window edits, in the order of its tabs.
std::span<const NamedSetting> namedSettings();

// The setting of that name; nullptr for none.
const NamedSetting* findNamedSetting(std::string_view name);

// The fields a model with fixed options does not let the user edit.
inline constexpr std::array<SettingsField, 4> kFixedOptionFields{
    &StoredSettings::autoCutter, &StoredSettings::printingWidth, &StoredSettings::paperLowSensor,
    &StoredSettings::macOs};

// The three two-bit parts of paperReduce, each a setting of its own.
inline constexpr std::array<SettingsField, 3> kPaperReduceParts{
    &StoredSettings::lineSpaceReduce, &StoredSettings::lineFeedReduce,
    &StoredSettings::barcodeHeightReduce};

// Whether the printer whose settings were read has the setting and lets it be edited: a record
// its model has and its reply carried the value in (KOREA only for a Korean interface), the
// ExtendedBlock, or its Ethernet interface.
bool settingPresent(const NamedSetting& setting, const StoredSettings& read, bool koreanInterface);
// The settings present, in table order.
std::vector<const NamedSetting*> presentSettings(const StoredSettings& read, bool koreanInterface);

// The words a Choice shows on this model.
std::span<const char* const> settingWords(const NamedSetting& setting, ModelCode model);

// A value as a profile holds it: a word or address (text), a port or a value no word shows
// (number), a switch (bool).
using SettingValue = std::variant<int, bool, std::string>;

SettingValue settingValue(const NamedSetting& setting, const StoredSettings& settings);
// Stores a value of the setting's kind (a Choice also takes a number written as one of its
// words); false, leaving settings as they were, for any other value.
bool storeSetting(const NamedSetting& setting, const SettingValue& value, StoredSettings& settings);

struct SettingChange {
    const NamedSetting* setting;
    SettingValue from;
    SettingValue to;
};
// The present settings whose values differ from before to after.
std::vector<SettingChange> changedSettings(const StoredSettings& before,
                                           const StoredSettings& after, bool koreanInterface);

// A value as the profile's readable lines show it.
std::string settingValueText(const SettingValue& value);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Every request the direct-command settings window can send, by a name a person can type
// ("cut-type full"), with the values it takes and the same checks the window makes: for the
// command-line program and its settings files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"
#include "connection/parse_result.h"
#include "settings/direct/direct_commands.h"
#include "text/translatable.h"

namespace korrin::direct {

// What the window says when a command cannot carry a value, and when an address is not whole.
inline constexpr TranslatableText kUnfitValueText{
    "korrin::XprtPage",
    QT_TRANSLATE_NOOP("korrin::XprtPage", "The printer cannot take this value.")};
inline constexpr TranslatableText kAddressRefusalText{
    "korrin::CXprtInterface",
    QT_TRANSLATE_NOOP("korrin::CXprtInterface", "Please check the address value.")};

// How one value of a setting is written.
enum class ValueKind {
    Named,        // a name of a list, as valueToken writes it, in any case
    Number,       // a whole number from min to max
    Millimetres,  // a black-mark input, checked as the BlackMark page checks its field
    Address,      // an IPv4 address, "192.168.0.1"
};

struct ValueRule {
    std::string_view meaning;  // "type", "logo", "IP address"
    ValueKind kind;
    std::span<const NamedValue> names = {};
    int min = 0;
    int max = 0;
    // A list whose values are numbers people know (code pages) takes the number too.
    bool byNumberToo = false;
    // The text taken when the value is not given; empty when it must be given.
    std::string_view fallback = {};
};

// One request of the window by name: the row of the command table it sends (print-sample and
// feed-to-next-cut send more than their row), and its values in order.
struct NamedSetting {
    std::string_view name;
    DirectSetting setting;
    std::span<const ValueRule> values;
};

// Every name, in the order the window's pages show them.
std::span<const NamedSetting> namedSettings();
// The setting of that name; null for none.
const NamedSetting* findNamedSetting(std::string_view name);

// A list entry as it is typed: letters, digits, '.' and '_' kept, anything else between them one
// '-' ("80mm / 48CPL" -> "80mm-48CPL", "50%" -> "50").
std::string valueToken(std::string_view name);
// What a value takes, for a list of the names: "partial, full, command-cut", "1-24",
// "13-100 mm", "A.B.C.D"; code pages as "PC437 (4)".
std::string acceptedValues(const ValueRule& value);

enum class SettingRefusalKind {
    UnknownName,      // no setting has that name
    WrongValueCount,  // fewer or more values than the setting takes
    NotInList,        // value `at` names nothing of its list
    AmbiguousName,    // value `at` names more than one entry of its list: its number tells
    NotANumber,       // value `at` is no whole number from min to max
    WindowRefusal,    // the window's own check refused the values; `text` is what it says
};

struct SettingRefusal {
    SettingRefusalKind kind = SettingRefusalKind::UnknownName;
    std::size_t at = 0;
    TranslatableText text{};
};

// A request read and checked: what it is, and the commands the window sends for it, each with
// its own SendCommand.
struct SettingRequest {
    const NamedSetting* setting = nullptr;
    std::vector<CommandBytes> commands;
};

// The request of that name with those values (values may be given in fewer texts when the last
// ones have fallbacks).
ParseResult<SettingRequest, SettingRefusal> readSetting(std::string_view name,
                                                        std::span<const std::string> values);

// The window's check of the addresses a request carries, in the order of the command table's
// fields: a subnet mask (of the subnet mask and all-addresses rows) whose one bits have a gap is
// refused with kSubnetMaskRefusal. nullopt when the values may go out.
std::optional<TranslatableText> addressRefusal(DirectSetting setting,
                                               std::span<const std::uint16_t> values);

// The settings the window refuses over a link of this kind, since they would cut that link off:
// the baud rate over serial, the addresses over Ethernet.
bool cutsOffLink(DirectSetting setting, ConnectionKind kind);

}  // namespace korrin::direct

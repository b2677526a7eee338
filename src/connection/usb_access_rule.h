// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The udev rule that lets the user at the seat open the supported USB printers' nodes without
// joining a group, made from the table of supported printers so the two cannot disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korrin {

// Where the package installs the rule: udev applies "uaccess" tags in its 73-seat-late rules, so
// the rule must sort before them.
inline constexpr std::string_view kUsbAccessRuleFileName = "70-korrin.rules";

// udev match patterns that together match exactly the lower-case hexadecimal identifiers in
// [first, last], both of one length: {"a700", "a70f"} gives {"a70[0-9a-f]"}.
std::vector<std::string> identifierPatterns(std::string_view first, std::string_view last);

// The rule file: one line per supported vendor, tagging its printers' usbmisc nodes "uaccess".
std::string usbAccessRules();

}  // namespace korrin

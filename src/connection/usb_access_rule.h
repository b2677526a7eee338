// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The udev rule that lets the user at the seat open the supported USB printers' nodes without
// joining a group, and the printers' modaliases for the AppStream metainfo: both made from the
// table of supported printers so that neither can disagree with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korrin {

// udev match patterns that together match exactly the lower-case hexadecimal identifiers in
// [first, last], both of one length: {"a700", "a70f"} gives {"a70[0-9a-f]"}.
std::vector<std::string> identifierPatterns(std::string_view first, std::string_view last);

// The rule file: one line per supported vendor, tagging its printers' usbmisc nodes "uaccess".
std::string usbAccessRules();

// The same printers as AppStream names hardware, so that a software centre can offer Korrin when
// one is plugged in: "usb:v1FC9p2016d*", upper-case as the kernel writes modaliases.
std::vector<std::string> usbModaliasPatterns();

}  // namespace korrin

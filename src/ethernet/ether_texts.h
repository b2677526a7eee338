// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the Ethernet window tells the user, shared with the command-line program so that both say
// the same words. Some messages the window shows untranslated, as they always were.
#pragma once

#include <optional>

#include "text/translatable.h"

namespace korrin::ether_texts {

inline constexpr const char* kContext = "korrin::CEtherConfig";

// Shown as they are, in every language.
inline constexpr const char* kNoUdpSocket = "Fail to allocate UDP socket! Close and restart app.";
inline constexpr const char* kMacMissing = "Please input MAC address";
inline constexpr const char* kTypeIpAddress = "Please Type the IP Address";
inline constexpr const char* kCannotOpenFile = "Can't Open File !";
inline constexpr const char* kWrongGeneration =
    "Firmware file that does not match the current version.";
inline constexpr const char* kDownloadFailed = "Fail Program Download!";

// Translated.
inline constexpr const char* kBadAddresses = QT_TRANSLATE_NOOP(
    "korrin::CEtherConfig", "Please input a valid IP address, subnet mask and gateway.");
// %1 and %2: the lowest and highest port.
inline constexpr const char* kBadPort =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "Please input a TCP port from %1 to %2.");
inline constexpr int kLowestPort = 1;
inline constexpr int kHighestPort = 65535;
inline constexpr const char* kFileTooLarge =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The firmware file is larger than %1 bytes.");
inline constexpr const char* kConnectionLost = QT_TRANSLATE_NOOP(
    "korrin::CEtherConfig", "The connection to the printer was lost during the firmware download.");

// What a failed TestPrintConnect says, for the test print and the firmware update; none for a
// result it never gives.
std::optional<TranslatableText> connectFailureText(int connectResult);

}  // namespace korrin::ether_texts

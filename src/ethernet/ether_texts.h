// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What the Ethernet window tells the user, shared with the command-line program so that both say
// the same words. Some messages the window shows untranslated, as they always were.
#pragma once

#include <optional>
#include <string>

#include "ethernet/firmware_update.h"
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
// %1 and %2: the two parts the path must contain.
inline constexpr const char* kNotFirmwareName = QT_TRANSLATE_NOOP(
    "korrin::CEtherConfig", "The path of a firmware file must contain \"%1\" and \"%2\".");
inline constexpr const char* kFileEmpty =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The firmware file is empty.");
inline constexpr const char* kNotRegularFile =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The firmware file is not a regular file.");
// A line or the cut of the test page did not go out whole.
inline constexpr const char* kTestPageCut =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The test page did not go out whole.");
// The search holds no entry for the row selected, so there is nothing to save it to.
inline constexpr const char* kNotListed = QT_TRANSLATE_NOOP(
    "korrin::CEtherConfig", "The selected interface is not in the list. Please search again.");
// No answer, or none Korrin understands, said whether the interface took the firmware.
inline constexpr const char* kNoVerdict =
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The interface gave no verdict on the firmware.");
inline constexpr const char* kConnectionLost = QT_TRANSLATE_NOOP(
    "korrin::CEtherConfig", "The connection to the printer was lost during the firmware download.");

// What a failed TestPrintConnect says, for the test print and the firmware update; none for a
// result it never gives.
std::optional<TranslatableText> connectFailureText(int connectResult);

// Why Open Firmware refuses a file: which rule it breaks, with its values. A file that cannot be
// opened or read says "Can't Open File !", as it always did.
TextWithArguments firmwareFileRefusal(firmware::FileFailure failure);

// 1572864 as "1,572,864", as the messages write the limit.
std::string withThousands(std::size_t number);

}  // namespace korrin::ether_texts

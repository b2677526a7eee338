// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <string>

#include "models/model_code.h"

namespace korrin {

// The stored settings of a command-string printer, one field per value of its records. Values are
// the printer's own (list indices); each travels as one byte unless noted.
struct StoredSettings {
    // Identification and which records the printer has.
    ModelCode model = ModelCode::Generic;
    std::string firmwareVersion = "1.??";
    int printerReplyLength = 0;
    int option2Present = 0;
    int option2ExtraLength = -10;
    int ethernetPresent = 0;

    // SERIAL record.
    int baudIndex = 0;
    int flowControl = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;

    // PRINTER record.
    int density = 0;
    int paperLowSensor = 0;
    int autoCutter = 0;
    int beepAfterCut = 0;
    int codePage = 0;
    int printerByte6 = 0;
    int rotate180 = 0;
    int externalBuzzer = 0;

    // WIDTH record.
    int printingWidth = 0;

    // KOREA record.
    int emulation = 0;
    int hangulCode = 0;
    int autoMelody = 0;
    int melodyType = 0;

    // OPTION2 record.
    int errorBeep = 0;
    int cutMelody = 0;
    int melodyKind = 0;
    int cutOnCoverClose = 0;
    int fontReplace = 0;
    int macOs = 0;
    int reStickPaper = 0;
    int paperReduce = 0;
    int coverCloseFeed = 0;
    // The two-bit parts of paperReduce.
    int lineSpaceReduce = 0;
    int lineFeedReduce = 0;
    int barcodeHeightReduce = 0;

    // Extended fields of the PX207.
    int paperWidth = 0;
    int backFeed = 0;
    int melodyVolume = 0;
    int printLanguage = 0;
    int cutMode = 0;
    int takenSensor = 0;
    int takenSensorLevel = 0;

    // ETHERNET record.
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    int port = 0;
    int dhcp = 0;

    bool operator==(const StoredSettings&) const = default;
};

}  // namespace korrin

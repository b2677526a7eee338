// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"

namespace korrin::cli {

// One printer to work on: how the user named it, and the link that reaches it.
struct Target {
    std::string name;
    ConnectionKind kind = ConnectionKind::Serial;
    // The serial parameters apply to serial targets only.
    ConnectionSettings settings;
};

// The serial line every serial target is opened with, from the options.
struct SerialLine {
    int baudRate = 38400;
    int dataBits = 8;
    std::string parity = "none";  // none, odd, even
    int stopBits = 1;
    std::string flow = "dtr-dsr";  // dtr-dsr, xon-xoff, rts-cts
};

// The forms a target takes, on the command line and in a targets file: "COM3" (COM1-COM49), a
// serial device path ("/dev/ttyUSB0"), "LPT1" (LPT1-LPT3), "USB", or an IPv4 address. Letters
// may be in either case. Throws CliError (BadInput) naming the text for any other form.
Target parseTarget(std::string_view text, const SerialLine& line);

// A targets file: one target a line; '#' starts a comment that runs to the end of its line, and
// lines blank without their comment are skipped. Throws CliError (BadInput) naming the file and
// line of the first bad one.
std::vector<Target> readTargetsFile(const std::string& path, const SerialLine& line);
// The same from a stream; source names it in messages.
std::vector<Target> readTargets(std::istream& in, const std::string& source,
                                const SerialLine& line);

// The settings a serial line gives the links; throws CliError (BadInput) for a value no list
// offers.
ConnectionSettings serialSettings(const SerialLine& line);

}  // namespace korrin::cli

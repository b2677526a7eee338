// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/target.h"

namespace korrin::cli {

// How the printer is chosen, as in the main window: a port (with its serial line), a parallel
// port, USB or an IP address; fleets name many with --ip or --targets.
class PrinterOptions {
public:
    enum class Reach { OnePrinter, Fleet };

    // Adds the options to a subcommand, in a group of their own in its help; its serial line runs
    // at baudRate unless --baud is given.
    void addTo(CLI::App& command, Reach reach, int baudRate = SerialLine{}.baudRate);

    // The printers named, in the order given; BadInput when none or, for one printer, more than
    // one is named.
    std::vector<Target> targets() const;
    Target onlyTarget() const;
    // Whether any printer is named, for commands that have a use without one.
    bool namesAny() const;

    // The serial line the options give, for commands that open a port themselves.
    const SerialLine& serialLine() const { return line_; }

private:
    std::string port_;
    int lpt_ = 0;
    bool usb_ = false;
    std::vector<std::string> addresses_;
    std::string targetsFile_;
    SerialLine line_;
};

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "virtual_printer/stream_pump.h"

namespace korrin::vp {

// What Korrin takes a pseudo-terminal for: a serial or parallel port has a line, whose pace the
// printer may keep; a USB printer node has none.
enum class TerminalUse { Port, UsbNode };

// A pseudo-terminal whose terminal side Korrin opens as a device file (a serial port, a parallel
// port, or a USB printer node).
class PtyEndpoint final : public Endpoint {
public:
    PtyEndpoint(VirtualPrinter& printer, TerminalUse use);
    ~PtyEndpoint() override;

    const std::string& terminalPath() const { return terminalPath_; }
    void sendUnasked(const Bytes& bytes) override;

private:
    VirtualPrinter& printer_;
    std::mutex masterMutex_;  // guards closing the master against unasked sends
    int master_ = -1;         // -1 once unplugged
    int terminal_ = -1;  // held open so the master side keeps working between Korrin's sessions
    std::string terminalPath_;
    std::unique_ptr<StreamPump> pump_;

    // The rate the printer's replies keep on this port, if it keeps one.
    std::optional<int> pacedRate() const;
    // Whether Korrin set the port to the printer's own rate, if it has one.
    bool hearsTheLine() const;
    // Stops the terminal side's output, so that what Korrin writes waits instead of arriving.
    void holdWrites();
    // Once Korrin has read what was sent to it, closes the master: the terminal side hangs up and
    // Korrin's waiting write fails with an I/O error.
    void hangUp();
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <memory>
#include <string>

#include "virtual_printer/stream_pump.h"

namespace korrin::vp {

// A pseudo-terminal whose terminal side Korrin opens as a device file (a serial port, a parallel
// port, or a USB printer node).
class PtyEndpoint final : public Endpoint {
public:
    explicit PtyEndpoint(VirtualPrinter& printer);
    ~PtyEndpoint() override;

    const std::string& terminalPath() const { return terminalPath_; }
    void sendUnasked(const Bytes& bytes) override { pump_->send(bytes); }

private:
    int master_ = -1;
    int terminal_ = -1;  // held open so the master side keeps working between Korrin's sessions
    std::string terminalPath_;
    std::unique_ptr<StreamPump> pump_;
};

}  // namespace korrin::vp

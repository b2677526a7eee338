// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/pty_endpoint.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace korrin::vp {

PtyEndpoint::PtyEndpoint(VirtualPrinter& printer) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        throwSystemError("posix_openpt");
    }
    terminalPath_ = ::ptsname(master_);
    terminal_ = ::open(terminalPath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0) {
        throwSystemError("open the terminal side");
    }
    // Raw until Korrin sets its own parameters: no echo, no line editing.
    termios raw{};
    ::tcgetattr(terminal_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal_, TCSANOW, &raw);
    pump_ = std::make_unique<StreamPump>(printer, master_);
}

PtyEndpoint::~PtyEndpoint() {
    pump_.reset();
    ::close(terminal_);
    ::close(master_);
}

}  // namespace korrin::vp

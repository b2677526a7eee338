// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/pty_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "virtual_printer/line_pace.h"

namespace korrin::vp {
namespace {

// A USB printer's bulk-in endpoint hands its replies over in packets of this many bytes.
constexpr std::size_t kUsbPacketSize = 64;
// How long an unplugging printer leaves Korrin to read its last reply, and how often it looks.
constexpr auto kLastReplyBound = std::chrono::seconds(5);
constexpr auto kLastReplyLook = std::chrono::milliseconds(1);

}  // namespace

PtyEndpoint::PtyEndpoint(VirtualPrinter& printer, TerminalUse use) : printer_(printer) {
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
    StreamPump::LineRate lineRate;
    StreamPump::Hearing hears;
    std::size_t packetSize = 0;
    if (use == TerminalUse::Port) {
        lineRate = [this] { return pacedRate(); };
        hears = [this] { return hearsTheLine(); };
    } else {
        packetSize = kUsbPacketSize;
    }
    pump_ = std::make_unique<StreamPump>(
        printer, master_, std::move(lineRate), packetSize, std::move(hears),
        StreamPump::Unplugging{[this] { holdWrites(); }, [this] { hangUp(); }});
}

PtyEndpoint::~PtyEndpoint() {
    pump_.reset();
    ::close(terminal_);
    if (master_ >= 0) {
        ::close(master_);
    }
}

void PtyEndpoint::sendUnasked(const Bytes& bytes) {
    std::lock_guard lock(masterMutex_);
    if (master_ >= 0) {
        pump_->send(bytes);
    }
}

void PtyEndpoint::holdWrites() {
    ::tcflow(terminal_, TCOOFF);
}

void PtyEndpoint::hangUp() {
    // A hang-up throws away what the terminal side has not read yet. Polling the terminal side
    // first hands it what is still on its way, so that nothing unread goes unseen.
    const auto deadline = std::chrono::steady_clock::now() + kLastReplyBound;
    pollfd terminal{terminal_, POLLIN, 0};
    while (::poll(&terminal, 1, 0) > 0 && (terminal.revents & POLLIN) != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kLastReplyLook);
    }
    std::lock_guard lock(masterMutex_);
    ::close(master_);
    master_ = -1;
}

std::optional<int> PtyEndpoint::pacedRate() const {
    const LinePacing pacing = printer_.config().pacing;
    if (!pacing.enabled) {
        return std::nullopt;
    }
    const std::optional<int> rate = pacing.baudRate ? pacing.baudRate : terminalBaudRate(master_);
    return rate > 0 ? rate : std::nullopt;
}

bool PtyEndpoint::hearsTheLine() const {
    const std::optional<int> rate = printer_.config().lineRate;
    return !rate || terminalBaudRate(master_) == rate;
}

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "connection/link.h"

namespace korrin {

// A printer on USB, through the kernel's usblp driver (/dev/usb/lpN; see usb_discovery.h for how
// it is found). There is no device handshake on USB.
//   Open: 0, or -1 when no supported printer was found and opened.
//   OpenAndIdentify: -1 as Open, else the identity result (0, 1, 5, or -2).
//   Write: 1 when every byte went out (also for a count of 0 or less), 0 when not open or failed.
//   Read: byte count; 0 when nothing came within the 100 ms read time-out, when not open, or on
//         failure. It never returns -1: a caller that needs the 5-second read time-out keeps a
//         deadline of its own.
//   Close: 0, or 3 when the object was not open (never opened, or reconnecting); waits ~0.7 s.
//   CloseQuick: as Close without the waits. CloseSilently: as CloseQuick without the 00 byte.
// A failed Write closes the device and starts a reconnection task that looks for the printer
// every 500 ms; meanwhile the object counts as closed (Write and Read return 0), and once the
// printer is back the object is open again without any call of the caller. Every operation may be
// called while that task runs; Close, CloseQuick, Open and the destructor stop and join it.
class CUSBPort final : public Link {
public:
    CUSBPort() = default;
    ~CUSBPort() override;
    CUSBPort(const CUSBPort&) = delete;
    CUSBPort& operator=(const CUSBPort&) = delete;

    ConnectionKind kind() const override { return ConnectionKind::Usb; }
    int Write(const std::uint8_t* data, int count) override;
    int Close() override;
    int CloseQuick();
    int CloseSilently() override;
    // Waits until a byte can be read or timeoutMs pass. While the reconnection task runs it waits
    // for the printer to come back within the bound; otherwise false at once when not open.
    bool waitReadable(int timeoutMs) override;
    int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) override;

    bool isOpen() const;
    // The node in use ("/dev/usb/lp0"), or the last one used; "" before the first Open.
    std::string devicePath() const;

protected:
    int openTransport() override;
    int completeWriteResult(int /*count*/) const override { return 1; }
    std::optional<int> handshakeWaitMs() const override { return std::nullopt; }

private:
    // Guards everything below. Read and Write hold it for their whole (bounded) I/O, so the
    // reconnection task never replaces the descriptor under them.
    mutable std::mutex mutex_;
    // Wakes the reconnection task early (stop) and waiters of waitReadable (printer back).
    std::condition_variable changed_;
    int fd_ = -1;
    bool open_ = false;
    // Set by a successful Open, cleared by Close: Close then sends its 00 byte first.
    bool sessionOpen_ = false;
    bool stopReconnection_ = true;
    std::thread reconnection_;
    std::string devicePath_;

    enum class CloseStyle {
        Full,      // the 00 byte, then the pause
        Quick,     // the 00 byte only
        Silently,  // neither
    };
    int closeLink(CloseStyle style);
    int writeLocked(const std::uint8_t* data, int count);
    void dropDeviceLocked();
    void startReconnectionLocked();
    void stopReconnection();
    void reconnect();
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <string>

#include "connection/link.h"
#include "connection/waits.h"

namespace korrin {

// A printer on a serial port, through termios on the port's device file.
// Open: 0 ok, -1 failed, 2 handshake failed. OpenAndIdentify: -1 failed, else the identity result.
// Write: 1 ok, 0 failed. Read: byte count or 0. After a failed Open the caller still calls Close.
class CSerialPort final : public Link {
public:
    explicit CSerialPort(ConnectionSettings settings = {});
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    ConnectionKind kind() const override { return ConnectionKind::Serial; }
    int Write(const std::uint8_t* data, int count) override;
    int Close() override;
    int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) override;
    bool waitReadable(int timeoutMs) override;

    bool isOpen() const { return fd_ >= 0; }
    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }

protected:
    int openTransport() override;
    int completeWriteResult(int /*count*/) const override { return 1; }
    std::optional<int> handshakeWaitMs() const override { return kSerialHandshakeWaitMs; }

private:
    ConnectionSettings settings_;
    int fd_ = -1;
    std::string devicePath_;

    int openDevice();
    int configure();
    void purge(int queues);
    bool writeChunk(const std::uint8_t* data, int count);
    bool waitUntilTransmitted();
};

// Serial parameters the printers accept.
bool isSupportedBaudRate(int baudRate);

}  // namespace korrin

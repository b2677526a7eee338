// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <string>

#include "connection/link.h"
#include "connection/waits.h"

namespace korrin {

// A printer on TCP at an IPv4 address (callers use port 9100), through a socket.
// Open: 0 ok, -1 failed (invalid address, refused, no answer within 2 s, or the object still held
// a socket: that one is closed and the next Open starts afresh), -2 no socket, 2 handshake failed.
// OpenAndIdentify: the same failures, else the identity result (-2 also for no reply).
// Write: 1 ok, -1 failed. Read: byte count, or 0 when nothing is waiting, the printer closed the
// connection or on error. The socket never blocks; every wait is bounded.
class CNetworkPort final : public Link {
public:
    CNetworkPort(std::string addressText, int tcpPort);
    ~CNetworkPort() override;
    CNetworkPort(const CNetworkPort&) = delete;
    CNetworkPort& operator=(const CNetworkPort&) = delete;

    ConnectionKind kind() const override { return ConnectionKind::Ethernet; }
    int Write(const std::uint8_t* data, int count) override;
    int Close() override;
    int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) override;
    bool waitReadable(int timeoutMs) override;

    bool isOpen() const { return socket_ >= 0; }

protected:
    int openTransport() override;
    int completeWriteResult(int /*count*/) const override { return 1; }
    std::optional<int> handshakeWaitMs() const override { return kNetworkHandshakeReplyBoundMs; }

private:
    std::string addressText_;
    int tcpPort_;
    int socket_ = -1;

    std::string peerName() const;
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <chrono>
#include <string>

#include "connection/link.h"
#include "connection/waits.h"

namespace korrin {

// A printer on a parallel port ("LPT1".."LPT3"), through the port's device file.
// Open: 0 ok, -1 failed, -2 the object still holds the port (which stays open as it was),
// 2 handshake failed. OpenAndIdentify: -1, -2 (port still held, or no identity reply), else the
// identity result. Write: the number of bytes written. Read: byte count, or 0 when nothing can be
// read. After a failed Open the caller still calls Close.
class CParallelPort final : public Link {
public:
    explicit CParallelPort(std::string portText);
    ~CParallelPort() override;
    CParallelPort(const CParallelPort&) = delete;
    CParallelPort& operator=(const CParallelPort&) = delete;

    ConnectionKind kind() const override { return ConnectionKind::Parallel; }
    int Write(const std::uint8_t* data, int count) override;
    int Close() override;
    int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) override;
    bool waitReadable(int timeoutMs) override;

    bool isOpen() const { return fd_ >= 0; }

protected:
    int openTransport() override;
    int completeWriteResult(int count) const override { return count; }
    std::optional<int> handshakeWaitMs() const override { return kParallelHandshakeWaitMs; }
    // The printer is asked to report status changes first; a report it sends is taken in.
    void prepareHandshake() override;

private:
    std::string portText_;
    int fd_ = -1;
    std::string devicePath_;

    int writePending(const std::uint8_t* data, int count,
                     std::chrono::steady_clock::time_point deadline);
};

// How long one pending parallel write of count bytes may take: 1 ms per byte for writes of 512
// bytes or more, plus 500 ms.
int parallelWriteBoundMs(int count);

}  // namespace korrin

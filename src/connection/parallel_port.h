// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <chrono>
#include <string>

#include "connection/link.h"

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
    int Open() override;
    int OpenAndIdentify() override;
    int Write(const std::uint8_t* data, int count) override;
    int Read(std::uint8_t* buffer, int capacity) override;
    int Close() override;
    bool waitReadable(int timeoutMs) override;
    bool wroteAll(int writeResult, int count) const override { return writeResult == count; }
    std::string lastError() const override { return lastError_; }

    bool isOpen() const { return fd_ >= 0; }

private:
    std::string portText_;
    int fd_ = -1;
    std::string devicePath_;
    std::string lastError_;

    int openDevice();
    bool runParallelHandshake();
    int writePending(const std::uint8_t* data, int count,
                     std::chrono::steady_clock::time_point deadline);
};

// How long one pending parallel write of count bytes may take: 1 ms per byte for writes of 512
// bytes or more, plus 500 ms.
int parallelWriteBoundMs(int count);

}  // namespace korrin

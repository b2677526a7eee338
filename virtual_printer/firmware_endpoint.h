// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ethernet/firmware_update.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// How the interface takes a firmware update.
enum class FirmwareBehaviour {
    Accept,              // ready, then 6 for a file whose CRC matches the header's (21 otherwise)
    NotReady,            // answers the header with a state Korrin does not know, later 21
    NotReadyYetAccepts,  // as NotReady, but later 6 for the file it was never sent
    Fail,                // ready, takes the file, answers 21
    CloseMidUpload,      // ready, then drops the connection partway through the file
    Silent,              // takes the header and never answers
};

// A state that is none of the three an answer may report: the interface is busy.
inline constexpr std::uint8_t kBusyState = 1;
// NotReady's (and NotReadyYetAccepts') final answer follows its first answer after this pause.
inline constexpr int kNotReadyPauseMs = 300;
// CloseMidUpload drops the connection once this many bytes of the file came (or half a smaller
// file).
inline constexpr std::size_t kCloseAfterFileBytes = 64 * 1024;

// The Ethernet interface's firmware update on TCP port 26600 of an address listenOnPrinterAddress
// takes. It checks the header with the guard mask of the same setting Korrin reads. Connections
// are served one after another on the endpoint's own thread.
class FirmwareEndpoint {
public:
    explicit FirmwareEndpoint(const std::string& address, int port = firmware::kFirmwareTcpPort);
    ~FirmwareEndpoint();
    FirmwareEndpoint(const FirmwareEndpoint&) = delete;
    FirmwareEndpoint& operator=(const FirmwareEndpoint&) = delete;

    void setBehaviour(FirmwareBehaviour behaviour);
    // The files it accepted, in order.
    std::vector<Bytes> acceptedFiles() const;
    // The header of each connection that sent a whole one, in order.
    std::vector<Bytes> headers() const;
    // How many bytes Korrin sent, over all connections.
    std::size_t receivedCount() const;
    int connectionCount() const;

private:
    int listener_ = -1;
    int wake_ = -1;
    mutable std::mutex mutex_;  // guards the members below
    FirmwareBehaviour behaviour_ = FirmwareBehaviour::Accept;
    std::vector<Bytes> acceptedFiles_;
    std::vector<Bytes> headers_;
    std::size_t receivedCount_ = 0;
    int connectionCount_ = 0;
    Bytes file_;            // the acceptor's own
    std::thread acceptor_;  // last: it starts once everything it uses exists

    void acceptConnections();
    void serve(int connection);
    // Takes the announced file and answers it; false when the connection is done with.
    bool takeFile(int connection, FirmwareBehaviour behaviour,
                  const firmware::HeaderFields& announced);
    void prepareFileBuffer();
    // Fills into; false when the connection ended or the endpoint is stopping first. With crc,
    // the CRC runs on over each piece as it arrives, as an interface checks a file.
    bool receive(int connection, std::span<std::uint8_t> into, std::uint32_t* crc = nullptr);
    void answer(int connection, std::uint8_t state);
    // Waits until Korrin hangs up or the endpoint stops.
    void awaitHangUp(int connection);
};

}  // namespace korrin::vp

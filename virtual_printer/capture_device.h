// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The printer's side of print data capture: between the start and the stop command it keeps the
// print data it receives; at the stop it states the length and sends what it kept (straight away
// or after the data request, as the model's capture format says).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "settings/records/stored_settings.h"
#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// The printers send the length in a transfer of its own: the data follows after this pause.
inline constexpr int kCaptureLengthToDataGapMs = 200;

// How the printer ends a capture. By default it states the true length and sends everything.
struct CaptureConfig {
    // Its capture format: the stop command it takes, how it states the length, whether it waits
    // for the data request.
    ModelCode model = ModelCode::PX207;
    bool statesLength = true;
    // The length stated instead of the true one.
    std::optional<std::uint32_t> statedLength;
    // The data sent instead of what was captured.
    std::optional<Bytes> data;
    // The printer falls silent after sending this many bytes of the data.
    std::optional<std::size_t> silentAfter;
    // The data goes out in pieces of this size with this pause between them.
    std::size_t pieceSize = 4096;
    int pieceGapMs = 0;
    // Told of each start and stop once the printer has taken it ("capture started").
    std::function<void(const std::string&)> announce;
};

// What the printer holds of a capture.
struct CaptureState {
    bool capturing = false;
    bool stopped = false;  // a capture ended and waits to be handed over
    Bytes captured;        // what the current or last capture kept
    bool operator==(const CaptureState&) const = default;
};

enum class CaptureCommand { Start, Stop, RequestData };

class CaptureDevice final : public Feature<CaptureConfig, CaptureState, CaptureCommand> {
public:
    // send delivers bytes to Korrin; it is called from a thread of the device's own.
    explicit CaptureDevice(std::function<void(const Bytes&)> send);
    ~CaptureDevice() override;
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    // The capture commands this printer understands with its current configuration.
    std::vector<CommandRule> commandRules() override;
    // A byte of print data (a byte no command claims).
    void takePrintData(std::uint8_t byte);

private:
    struct Outgoing {
        int delayMs;
        Bytes bytes;
    };

    const std::function<void(const Bytes&)> send_;
    std::condition_variable wake_;
    std::deque<Outgoing> outgoing_;
    bool quitting_ = false;
    std::thread sender_;

    // The rule of a command the printer acts on without a reply; act runs under the lock.
    CommandRule unansweredRule(CaptureCommand name, std::span<const std::uint8_t> command,
                               void (CaptureDevice::*act)());
    void start();
    void stop();
    void announce(const std::string& text) const;
    void sendCaptured();
    Bytes statedLengthBytes() const;
    void queueData(int firstDelayMs);
    void sendQueued();
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/capture/capture_protocol.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "connection/descriptor_io.h"
#include "connection/printer_queries.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using Chunk = std::array<std::uint8_t, kCaptureChunkSize>;

// Closes the link however the step ends, adding nothing to what the printer captures.
class LinkSession {
public:
    explicit LinkSession(Link& link) : link_(link) {}
    ~LinkSession() { link_.CloseSilently(); }
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    bool open() { return link_.open() == OpenOutcome::Opened; }

private:
    Link& link_;
};

// The next Read within deadline: its count, or 0 when nothing came.
int readBefore(Link& link, Chunk& chunk, Clock::time_point deadline) {
    return readFirstReply(link, chunk.data(), static_cast<int>(chunk.size()),
                          millisecondsUntil(deadline));
}

// A link that is not open reports nothing at once: pause rather than spin until the deadline.
void pauseAfterEmptyRead(Clock::time_point deadline) {
    const int left = millisecondsUntil(deadline);
    std::this_thread::sleep_for(milliseconds(std::min(kEmptyReadPauseMs, left)));
}

// The printer may send other bytes first; the length is a Read of exactly the format's size.
std::optional<std::uint32_t> awaitLength(Link& link, const CaptureFormat& format) {
    const auto deadline = Clock::now() + milliseconds(kCaptureLengthBoundMs);
    Chunk reply{};
    for (;;) {
        const int count = readBefore(link, reply, deadline);
        if (const auto length = decodeCaptureLength(
                std::span(reply.data(), static_cast<std::size_t>(count)), format)) {
            return *length;
        }
        if (millisecondsUntil(deadline) == 0) {
            return std::nullopt;
        }
        if (count == 0) {
            pauseAfterEmptyRead(deadline);
        }
    }
}

// Before the first chunk the wait is the read time-out; once data flows, the stall bound.
CaptureOutcome outcomeOfSilence(const CaptureResult& result) {
    if (!result.data.empty()) {
        return CaptureOutcome::Stalled;
    }
    return *result.statedLength == 0 ? CaptureOutcome::NoData : CaptureOutcome::DataTimeout;
}

CaptureOutcome receiveData(Link& link, CaptureResult& result, const CaptureProgress& progress) {
    const std::uint32_t length = *result.statedLength;
    Chunk chunk{};
    auto lastData = Clock::now();
    for (;;) {
        const auto deadline = lastData + milliseconds(result.data.empty() ? kCaptureReadTimeoutMs
                                                                          : kCaptureStallBoundMs);
        const int count = readBefore(link, chunk, deadline);
        if (count > 0) {
            if (result.data.size() + static_cast<std::size_t>(count) > kCaptureCapacity) {
                return CaptureOutcome::CapacityReached;
            }
            result.data.insert(result.data.end(), chunk.begin(), chunk.begin() + count);
            lastData = Clock::now();
            if (progress.received) {
                progress.received(capturePercent(result.data.size(), length));
            }
            if (result.data.size() == length) {
                return CaptureOutcome::Complete;
            }
            continue;
        }
        if (millisecondsUntil(deadline) == 0) {
            return outcomeOfSilence(result);
        }
        pauseAfterEmptyRead(deadline);
    }
}

CaptureResult sendOnly(Link& link, std::span<const std::uint8_t> command) {
    CaptureResult result;
    if (captureReachOf(link.kind()) == CaptureReach::NothingSent) {
        return result;
    }
    LinkSession session(link);
    if (!session.open()) {
        return {CaptureOutcome::OpenFailed, std::nullopt, {}, link.lastError()};
    }
    link.send(command);
    result.outcome = CaptureOutcome::CommandSent;
    return result;
}

constexpr std::array<std::span<const std::uint8_t>, 2> kStopCommands{kStopCapture,
                                                                     kStopCapturePx207};

constexpr std::span<const std::uint8_t> stopCommandFor(std::uint8_t stopMode) {
    return *std::find_if(
        kStopCommands.begin(), kStopCommands.end(),
        [stopMode](std::span<const std::uint8_t> command) { return command.back() == stopMode; });
}

// One format per row of the model table, in its order.
constexpr auto kCaptureFormats = [] {
    std::array<CaptureFormat, kPrinterModels.size()> formats{};
    std::transform(kPrinterModels.begin(), kPrinterModels.end(), formats.begin(),
                   [](const PrinterModel& model) {
                       return CaptureFormat{model.capture, stopCommandFor(model.capture.stopMode)};
                   });
    return formats;
}();

}  // namespace

const CaptureFormat& captureFormatOf(ModelCode model) {
    const auto row = static_cast<std::size_t>(&printerModel(model) - kPrinterModels.data());
    return kCaptureFormats[row];
}

ParseResult<std::uint32_t> decodeCaptureLength(std::span<const std::uint8_t> reply,
                                               const CaptureFormat& format) {
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (reply.size() < format.lengthSize) {
        return shortReply(reply.size(), format.lengthSize);
    }
    if (reply.size() > format.lengthSize) {
        return parseError(ParseFailure::BadFraming, std::to_string(reply.size()) + " bytes, not " +
                                                        std::to_string(format.lengthSize));
    }
    std::uint32_t length = 0;
    const auto accumulate = [&length](std::uint8_t byte) { length = (length << 8) | byte; };
    if (format.lengthOrder == ByteOrder::BigEndian) {
        std::for_each(reply.begin(), reply.end(), accumulate);
    } else {
        std::for_each(reply.rbegin(), reply.rend(), accumulate);
    }
    return length;
}

int capturePercent(std::size_t received, std::uint32_t length) {
    if (received >= length) {
        return 100;
    }
    return static_cast<int>(static_cast<std::uint64_t>(received) * 100 / length);
}

CaptureReach captureReachOf(ConnectionKind kind) {
    switch (kind) {
        case ConnectionKind::Serial:
            return CaptureReach::CommandsOnly;
        case ConnectionKind::Usb:
            return CaptureReach::CommandsAndData;
        case ConnectionKind::Parallel:
        case ConnectionKind::Ethernet:
            break;
    }
    return CaptureReach::NothingSent;
}

CaptureResult EnableCapture(Link& link) {
    return sendOnly(link, kStartCapture);
}

CaptureResult CheckEnd(Link& link) {
    return sendOnly(link, kCheckEndMarker);
}

CaptureResult DisableCaptureAndReceive(Link& link, ModelCode model,
                                       const CaptureProgress& progress) {
    const CaptureFormat& format = captureFormatOf(model);
    const CaptureReach reach = captureReachOf(link.kind());
    if (reach != CaptureReach::CommandsAndData) {
        return sendOnly(link, format.stopCommand);
    }
    LinkSession session(link);
    if (!session.open()) {
        return {CaptureOutcome::OpenFailed, std::nullopt, {}, link.lastError()};
    }
    link.send(format.stopCommand);
    CaptureResult result;
    result.statedLength = awaitLength(link, format);
    if (!result.statedLength) {
        result.outcome = CaptureOutcome::LengthTimeout;
        return result;
    }
    if (progress.lengthStated) {
        progress.lengthStated(*result.statedLength);
    }
    if (format.requestsData) {
        link.send(kRequestCapturedData);
    }
    result.outcome = receiveData(link, result, progress);
    return result;
}

}  // namespace korrin

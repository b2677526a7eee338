// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/capture_device.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "settings/capture/capture_protocol.h"

namespace korrin::vp {
namespace {

// The length as the model's format states it: lengthSize bytes in its byte order.
Bytes lengthBytes(std::uint32_t length, const CaptureFormat& format) {
    Bytes bytes;
    for (std::size_t i = 0; i < format.lengthSize; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    if (format.lengthOrder == ByteOrder::BigEndian) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

}  // namespace

CaptureDevice::CaptureDevice(std::function<void(const Bytes&)> send)
    : send_(std::move(send)), sender_([this] { sendQueued(); }) {}

CaptureDevice::~CaptureDevice() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_all();
    sender_.join();
}

std::vector<CommandRule> CaptureDevice::commandRules() {
    const CaptureFormat& format = captureFormatOf(config().model);
    std::vector<CommandRule> rules{
        unansweredRule(CaptureCommand::Start, kStartCapture, &CaptureDevice::start),
        unansweredRule(CaptureCommand::Stop, format.stopCommand, &CaptureDevice::stop),
    };
    if (format.requestsData) {
        rules.push_back(unansweredRule(CaptureCommand::RequestData, kRequestCapturedData,
                                       &CaptureDevice::sendCaptured));
    }
    return rules;
}

void CaptureDevice::takePrintData(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    if (state_.capturing) {
        state_.captured.push_back(byte);
    }
}

CommandRule CaptureDevice::unansweredRule(CaptureCommand name,
                                          std::span<const std::uint8_t> command,
                                          void (CaptureDevice::*act)()) {
    return rule(name, command, command.size(), [this, act](const Bytes&) {
        (this->*act)();
        return Bytes{};
    });
}

void CaptureDevice::start() {
    state_ = {true, false, {}};
    outgoing_.clear();
    announce("capture started");
}

void CaptureDevice::stop() {
    state_.capturing = false;
    state_.stopped = true;
    announce("capture stopped: " + std::to_string(state_.captured.size()) + " bytes kept");
    if (!config_.statesLength) {
        return;
    }
    outgoing_.push_back({0, statedLengthBytes()});
    if (!captureFormatOf(config_.model).requestsData) {
        queueData(kCaptureLengthToDataGapMs);
    }
    wake_.notify_all();
}

void CaptureDevice::announce(const std::string& text) const {
    if (config_.announce) {
        config_.announce(text);
    }
}

void CaptureDevice::sendCaptured() {
    if (state_.stopped) {
        queueData(0);
        wake_.notify_all();
    }
}

Bytes CaptureDevice::statedLengthBytes() const {
    const std::size_t size = config_.data ? config_.data->size() : state_.captured.size();
    return lengthBytes(config_.statedLength.value_or(static_cast<std::uint32_t>(size)),
                       captureFormatOf(config_.model));
}

void CaptureDevice::queueData(int firstDelayMs) {
    const Bytes& data = config_.data ? *config_.data : state_.captured;
    const std::size_t end = std::min(data.size(), config_.silentAfter.value_or(data.size()));
    const std::size_t pieceSize = std::max<std::size_t>(config_.pieceSize, 1);
    int delayMs = firstDelayMs;
    for (std::size_t offset = 0; offset < end; offset += pieceSize) {
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto last =
            data.begin() + static_cast<std::ptrdiff_t>(std::min(end, offset + pieceSize));
        outgoing_.push_back({delayMs, Bytes(first, last)});
        delayMs = config_.pieceGapMs;
    }
}

void CaptureDevice::sendQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quitting_ || !outgoing_.empty(); });
        if (quitting_) {
            return;
        }
        Outgoing next = std::move(outgoing_.front());
        outgoing_.pop_front();
        if (wake_.wait_for(lock, std::chrono::milliseconds(next.delayMs),
                           [this] { return quitting_; })) {
            return;
        }
        lock.unlock();
        send_(next.bytes);
        lock.lock();
    }
}

}  // namespace korrin::vp

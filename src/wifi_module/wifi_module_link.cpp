// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/wifi_module_link.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "connection/descriptor_io.h"
#include "connection/waits.h"

namespace korrin {
namespace {

// Block replies are read 1024 bytes at a time on serial, in the USB endpoint's 64-byte pieces.
constexpr int kSerialBlockReadSize = 1024;
constexpr int kUsbBlockReadSize = 64;
constexpr int kProgressDone = 100;

void report(const ModuleProgress& progress, int position) {
    if (progress) {
        progress(std::clamp(position, 0, kProgressDone));
    }
}

BlockExchangeOutcome takeReply(const ModuleReplyAssembler& reply, ModuleSettingsBlock& block) {
    if (reply.empty()) {
        return BlockExchangeOutcome::NoReply;
    }
    const auto parsed = parseModuleReply(reply.bytes());
    if (!parsed) {
        return parsed.error().failure == ParseFailure::Short ? BlockExchangeOutcome::CutOff
                                                             : BlockExchangeOutcome::BadFraming;
    }
    block = *parsed;
    return BlockExchangeOutcome::Done;
}

}  // namespace

// The module's poll-and-sleep loops are kept as their overall bounds: a loop ends when its polls'
// pauses would have passed, and a moment counts as the poll it would have fallen in.
class ModulePollBound {
public:
    explicit ModulePollBound(int polls) : polls_(polls) { restart(); }

    // From now, the bound's polls again (a write's run of empty polls starts anew).
    void restart() { deadline_ = Clock::now() + std::chrono::milliseconds(polls_ * kModulePollMs); }
    bool passed() const { return Clock::now() >= deadline_; }
    int msLeft() const { return millisecondsUntil(deadline_, Rounding::Up); }
    // The polls made so far, counting the one under way, since the loop began.
    int pollsSoFar() const {
        return static_cast<int>((Clock::now() - start_) /
                                std::chrono::milliseconds(kModulePollMs)) +
               1;
    }

private:
    using Clock = std::chrono::steady_clock;
    const int polls_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point deadline_;
};

bool WiFiModuleLink::onSerial() const {
    return link_.kind() == ConnectionKind::Serial;
}

void WiFiModuleLink::pause(int milliseconds) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int WiFiModuleLink::blockReadSize() const {
    return onSerial() ? kSerialBlockReadSize : kUsbBlockReadSize;
}

int WiFiModuleLink::pollOnce(std::uint8_t* buffer, int capacity, const ReplyEnd& end,
                             const ModulePollBound& bound) {
    if (!link_.waitReadable(std::min(kModulePollMs, bound.msLeft()))) {
        return 0;
    }
    return std::max(0, link_.readReply(buffer, capacity, end));
}

EnterResult WiFiModuleLink::EnterSettingsMode() {
    if (link_.send(kEnterSettingsModeFrame) != WriteStatus::Sent) {
        return {EnterOutcome::SendFailed, {}};
    }
    if (onSerial()) {
        pause(kModuleEnterPauseMs);
    }
    std::array<std::uint8_t, kBannerCapacity> banner{};
    int received = 0;
    const ModulePollBound bound(kModuleBannerPolls);
    while (received == 0 && !bound.passed()) {
        received =
            pollOnce(banner.data(), static_cast<int>(banner.size()), ReplyEnd::quietGap(), bound);
    }
    const auto arrived = std::span(banner).first(static_cast<std::size_t>(received));
    EnterResult result{EnterOutcome::Entered, std::string(arrived.begin(), arrived.end())};
    switch (judgeBanner(arrived)) {
        case BannerVerdict::NotReady:
            result.outcome = EnterOutcome::NotReady;
            break;
        case BannerVerdict::Silent:
            result.outcome = LeaveSettingsMode() == WriteStatus::Sent ? EnterOutcome::Silent
                                                                      : EnterOutcome::SendFailed;
            break;
        case BannerVerdict::Entered:
            break;
    }
    return result;
}

WriteStatus WiFiModuleLink::LeaveSettingsMode() {
    const WriteStatus sent = link_.send(kLeaveSettingsModeFrame);
    if (sent == WriteStatus::Sent && onSerial()) {
        pause(kModuleLeavePauseMs);
    }
    return sent;
}

// Progress: 2 x the polls so far after bytes came, a fifth of them after an empty poll.
BlockExchangeOutcome WiFiModuleLink::ReadSettingsBlock(ModuleSettingsBlock& block,
                                                       const ModuleProgress& progress) {
    if (link_.send(readRequestFrame()) != WriteStatus::Sent) {
        return BlockExchangeOutcome::SendFailed;
    }
    report(progress, 0);
    ModuleReplyAssembler reply;
    std::array<std::uint8_t, kSerialBlockReadSize> piece{};
    const ModulePollBound bound(kModuleReadPolls);
    while (!reply.complete() && !bound.passed()) {
        const int count =
            pollOnce(piece.data(), blockReadSize(), ReplyEnd::at(module_byte::kEtx), bound);
        reply.append(std::span(piece).first(static_cast<std::size_t>(count)));
        const int polls = bound.pollsSoFar();
        report(progress, count > 0 ? 2 * polls : polls / 5);
    }
    report(progress, kProgressDone);
    const BlockExchangeOutcome outcome = takeReply(reply, block);
    if (outcome == BlockExchangeOutcome::Done) {
        cleanUpSsidField(block);
    }
    return outcome;
}

// Progress: a running value that grows by 6 with every poll (counted from the start); each piece
// that arrives moves the bar to it in two steps.
BlockExchangeOutcome WiFiModuleLink::WriteSettingsBlock(ModuleSettingsBlock& block,
                                                        const ModuleProgress& progress) {
    constexpr int kProgressPerPoll = 6;
    constexpr int kProgressHalfStep = 3;
    if (link_.send(writeRequestFrame(block)) != WriteStatus::Sent) {
        return BlockExchangeOutcome::SendFailed;
    }
    report(progress, 0);
    ModuleReplyAssembler reply;
    std::array<std::uint8_t, kSerialBlockReadSize> piece{};
    ModulePollBound quiet(kModuleWriteEmptyPolls);
    while (!reply.complete() && !quiet.passed()) {
        const int count =
            pollOnce(piece.data(), blockReadSize(), ReplyEnd::at(module_byte::kEtx), quiet);
        if (count == 0) {
            continue;
        }
        const int running = kProgressPerPoll * quiet.pollsSoFar();
        report(progress, running - kProgressHalfStep);
        reply.append(std::span(piece).first(static_cast<std::size_t>(count)));
        quiet.restart();
        report(progress, reply.complete() ? kProgressDone : running);
    }
    return takeReply(reply, block);
}

WriteStatus WiFiModuleLink::SendWpsRequest() {
    return link_.send(kWpsRequestFrame);
}

WriteStatus WiFiModuleLink::SendFactoryReset() {
    return link_.send(kFactoryResetFrame);
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/search_session.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "connection/waits.h"
#include "ethernet/search_status.h"

namespace korrin {

EthernetSearchSession::EthernetSearchSession(std::string onlyCard)
    : onlyCard_(std::move(onlyCard)), run_(std::make_unique<SearchRun>()) {}

EthernetSearchSession::~EthernetSearchSession() {
    if (transport_) {
        transport_->close();
    }
}

void EthernetSearchSession::search(const PrinterRecord& request) {
    if (transport_) {
        transport_->close();
        transport_.reset();
    }
    run_ = std::make_unique<SearchRun>();
    run_->search().beginSearch();
    SearchRun& run = *run_;
    transport_ = std::make_unique<CUdpAsySk>(
        [this, &run](std::span<const std::uint8_t> datagram, std::size_t card) {
            run.receive(datagram, card, monotonicMilliseconds());
            std::lock_guard lock(mutex_);
            received_.notify_all();
        },
        onlyCard_);
    transport_->send(request);
    std::this_thread::sleep_for(std::chrono::milliseconds(kFindRequestGapMs));
    const std::string_view find = binary_frame::kFindRequest;
    transport_->send(std::span(reinterpret_cast<const std::uint8_t*>(find.data()), find.size()));
    run.markRequestsSent(monotonicMilliseconds());
    waitUntilFinished();
}

// Each wait lasts until the earliest moment the search can have finished; only a newly listed
// interface moves that moment on.
void EthernetSearchSession::waitUntilFinished() {
    for (;;) {
        const std::int64_t now = monotonicMilliseconds();
        if (searchFinished(now)) {
            return;
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(LastActivityTime + kSearchQuietMs + 1 - now));
    }
}

bool EthernetSearchSession::save(std::size_t index, const InterfaceAddresses& addresses,
                                 FillerGenerator& filler) {
    if (!transport_) {
        return false;
    }
    const std::optional<SaveRequest> request = run_->search().beginSave(index, addresses, filler);
    if (!request) {
        return false;
    }
    if (transport_->sendOn(request->datagram, request->cards) == 0) {
        return false;
    }
    if (!request->awaitsConfirmation) {
        return true;
    }
    std::unique_lock lock(mutex_);
    return received_.wait_for(lock, std::chrono::milliseconds(kSaveConfirmationBoundMs),
                              [] { return SaveConfirmed.load(); });
}

bool EthernetSearchSession::searchSentNowhere() const {
    return transport_ && sentNowhere(transport_->cards());
}

std::vector<ExplanationLine> EthernetSearchSession::explanation() const {
    if (!transport_) {
        return {};
    }
    return searchExplanation(*transport_, *run_);
}

}  // namespace korrin

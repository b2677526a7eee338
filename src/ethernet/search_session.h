// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet window's search and save, waited for on the calling thread, for a caller without
// an event loop.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ethernet/search_run.h"

namespace korrin {

class EthernetSearchSession {
public:
    // Searches on the cards of the calling thread's network namespace; only on onlyCard when one
    // is named.
    explicit EthernetSearchSession(std::string onlyCard = {});
    ~EthernetSearchSession();
    EthernetSearchSession(const EthernetSearchSession&) = delete;
    EthernetSearchSession& operator=(const EthernetSearchSession&) = delete;

    // As the window: a new transport, the request, the find frame kFindRequestGapMs later, then
    // returns once the search finished (searchFinished). std::runtime_error with the cause when
    // the transport cannot be built.
    void search(const PrinterRecord& request);

    // As the window's Save to the interface of entry index, on the cards it answered on: true
    // once saved. The text protocol waits up to kSaveConfirmationBoundMs for that interface's
    // "21" confirmation on one of them; a binary-protocol interface sends none, so its save is
    // done once sent. False without a search or such an entry, or when it went out on no card.
    bool save(std::size_t index, const InterfaceAddresses& addresses, FillerGenerator& filler);

    const SearchRun& run() const { return *run_; }
    // Whether the last search went out on no card (sentNowhere); false before one.
    bool searchSentNowhere() const;
    // The explanation of the last search; empty before one.
    std::vector<ExplanationLine> explanation() const;

private:
    std::string onlyCard_;
    std::unique_ptr<SearchRun> run_;
    std::mutex mutex_;
    std::condition_variable received_;  // a datagram came
    std::unique_ptr<CUdpAsySk> transport_;

    void waitUntilFinished();
};

}  // namespace korrin

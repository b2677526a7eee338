// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// One Ethernet search as the Ethernet window and the command-line program run it: the list, the
// interfaces that answered on each network card, and the lines that explain how the search went.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ethernet/ethernet_search.h"
#include "ethernet/udp_transport.h"
#include "text/translatable.h"

namespace korrin {

// What the status window says once a search finished with nothing listed.
inline constexpr TranslatableText kNothingFoundSummary{
    "korrin::CStatusMsg",
    QT_TRANSLATE_NOOP("korrin::CStatusMsg",
                      "Cannot search the ethernet printer.\nPlease check the firewall.\nor\nPlease "
                      "check the setting information of printer")};

// What the window and the command-line program fail a search with that went out on no card.
inline constexpr TranslatableText kSentNowhere{
    "korrin::CEtherConfig",
    QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The search could not be sent on any network card.")};

// Whether a search went out on no card: some card has a socket, and each such card failed to send
// every datagram it was given.
bool sentNowhere(const std::vector<UdpCardStatus>& cards);

// The interfaces a run remembers per card, for the counts it explains; as many as the list and
// its count of the others can tell apart, so that datagrams from ever new addresses cannot grow
// it without bound.
inline constexpr std::size_t kAnsweredPerCardLimit = kFoundListLimit + kNotListedCountLimit;

// A datagram handed to a run, and whether it came from an interface new on its card.
struct RunReceipt {
    ReceiveResult result;
    bool newOnCard = false;
};

// The transport's thread hands datagrams in while the caller's thread reads.
class SearchRun {
public:
    explicit SearchRun(EthernetSearch::EntryAdded onEntryAdded = {});

    EthernetSearch& search() { return search_; }
    const EthernetSearch& search() const { return search_; }

    // A datagram that arrived on card, received at nowMs.
    RunReceipt receive(std::span<const std::uint8_t> datagram, std::size_t card,
                       std::int64_t nowMs);
    // Every request went out at nowMs.
    void markRequestsSent(std::int64_t nowMs);
    bool requestsSent() const { return requestsSent_; }
    // Distinct interfaces that answered on card, up to kAnsweredPerCardLimit.
    std::size_t answeredCount(std::size_t card) const;

private:
    EthernetSearch search_;
    std::atomic<bool> requestsSent_{false};
    mutable std::mutex mutex_;  // guards answered_
    std::map<std::size_t, std::set<MacAddress>> answered_;
};

// A line of the explanation: its text (%1... filled from the arguments in order).
struct ExplanationLine {
    TranslatableText text;
    std::vector<std::string> arguments;
};

// Why nothing could be or was found (no card listed, none up, no socket, sent on none, no answer),
// then per card its address and how many interfaces answered on it, why it has no socket or why
// the search, or a part of it, could not be sent from it, then how many answered beyond the
// list's limit.
std::vector<ExplanationLine> searchExplanation(const CUdpAsySk& transport, const SearchRun& run);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/search_run.h"

#include <algorithm>
#include <optional>

namespace korrin {
namespace {

constexpr const char* kContext = "korrin::CEtherConfig";

ExplanationLine line(const char* source, std::vector<std::string> arguments = {}) {
    return {{kContext, source}, std::move(arguments)};
}

// The line that says why the search could not work or found nothing; none when it did.
std::optional<ExplanationLine> overallLine(const CUdpAsySk& transport,
                                           const std::vector<UdpCardStatus>& cards,
                                           const SearchRun& run) {
    if (!transport.cardListProblem().empty()) {
        return line(
            QT_TRANSLATE_NOOP("korrin::CEtherConfig", "The network cards could not be listed: %1"),
            {transport.cardListProblem()});
    }
    if (cards.empty()) {
        return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig", "No network card is up."));
    }
    if (std::ranges::none_of(cards, &UdpCardStatus::works)) {
        return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig",
                                      "No network card could open a socket on port %1."),
                    {std::to_string(kTextProtocolPort)});
    }
    if (run.requestsSent() && sentNowhere(cards)) {
        return ExplanationLine{kSentNowhere, {}};
    }
    if (run.requestsSent() && run.search().entryCount() == 0) {
        return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig", "No printer answered."));
    }
    return std::nullopt;
}

ExplanationLine cardLine(const UdpCardStatus& card, std::size_t answered) {
    if (!card.works()) {
        return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig", "%1 (%2): no socket: %3"),
                    {card.name, card.address, card.problem});
    }
    if (card.sendProblem.empty()) {
        return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig", "%1 (%2): %3 interface(s) answered"),
                    {card.name, card.address, std::to_string(answered)});
    }
    if (card.sent == 0) {
        return line(
            QT_TRANSLATE_NOOP("korrin::CEtherConfig", "%1 (%2): the search could not be sent: %3"),
            {card.name, card.address, card.sendProblem});
    }
    return line(QT_TRANSLATE_NOOP("korrin::CEtherConfig",
                                  "%1 (%2): %3 interface(s) answered; a request could not be "
                                  "sent: %4"),
                {card.name, card.address, std::to_string(answered), card.sendProblem});
}

}  // namespace

bool sentNowhere(const std::vector<UdpCardStatus>& cards) {
    const auto sentNothing = [](const UdpCardStatus& card) {
        return card.sent == 0 && !card.sendProblem.empty();
    };
    return std::ranges::any_of(cards, &UdpCardStatus::works) &&
           std::ranges::all_of(cards, [&](const UdpCardStatus& card) {
               return !card.works() || sentNothing(card);
           });
}

SearchRun::SearchRun(EthernetSearch::EntryAdded onEntryAdded) : search_(std::move(onEntryAdded)) {}

RunReceipt SearchRun::receive(std::span<const std::uint8_t> datagram, std::size_t card,
                              std::int64_t nowMs) {
    RunReceipt receipt{search_.receive(datagram, card, nowMs), false};
    if (receipt.result.outcome == ReceiveOutcome::Dropped) {
        return receipt;  // not parsed twice: a flood of them costs once
    }
    const ParseResult<InterfaceDatagram> reply = parseInterfaceDatagram(datagram);
    if (reply && reply->kind == InterfaceDatagram::Kind::SearchReply) {
        std::lock_guard lock(mutex_);
        std::set<MacAddress>& answered = answered_[card];
        if (answered.size() < kAnsweredPerCardLimit) {
            receipt.newOnCard = answered.insert(reply->fields.mac).second;
        }
    }
    return receipt;
}

void SearchRun::markRequestsSent(std::int64_t nowMs) {
    search_.requestsSent(nowMs);
    requestsSent_ = true;
}

std::size_t SearchRun::answeredCount(std::size_t card) const {
    std::lock_guard lock(mutex_);
    const auto found = answered_.find(card);
    return found == answered_.end() ? 0 : found->second.size();
}

std::vector<ExplanationLine> searchExplanation(const CUdpAsySk& transport, const SearchRun& run) {
    std::vector<ExplanationLine> lines;
    const std::vector<UdpCardStatus> cards = transport.cards();
    if (std::optional<ExplanationLine> overall = overallLine(transport, cards, run)) {
        lines.push_back(std::move(*overall));
    }
    for (std::size_t index = 0; index < cards.size(); ++index) {
        lines.push_back(cardLine(cards[index], run.answeredCount(index)));
    }
    if (const std::size_t notListed = run.search().notListedCount(); notListed > 0) {
        lines.push_back(line(QT_TRANSLATE_NOOP("korrin::CEtherConfig",
                                               "%1 more interface(s) answered; the list holds %2."),
                             {std::to_string(notListed), std::to_string(kFoundListLimit)}));
    }
    return lines;
}

}  // namespace korrin

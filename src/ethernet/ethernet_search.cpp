// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/ethernet_search.h"

#include <algorithm>
#include <utility>

#include "connection/waits.h"
#include "ethernet/search_status.h"

namespace korrin {

EthernetSearch::EthernetSearch(EntryAdded onEntryAdded) : onEntryAdded_(std::move(onEntryAdded)) {}

void EthernetSearch::beginSearch() {
    const std::lock_guard lock(mutex_);
    stored_.clear();
    notListed_.clear();
    saveInProgress_ = false;
    pendingSave_.reset();
    PrinterFoundCount = 0;
    SearchSent = false;
}

void EthernetSearch::requestsSent(std::int64_t nowMs) {
    LastActivityTime = nowMs;
    SearchSent = true;
}

ReceiveResult EthernetSearch::receive(std::span<const std::uint8_t> datagram, std::size_t card,
                                      std::int64_t nowMs) {
    const auto parsed = parseInterfaceDatagram(datagram);
    if (!parsed) {
        return {ReceiveOutcome::Dropped, parsed.error()};
    }
    if (parsed->kind == InterfaceDatagram::Kind::SaveConfirmation) {
        return {confirmSave(parsed->fields.mac, card), std::nullopt};
    }
    const Addition addition = add(*parsed, card, nowMs);
    if (addition.outcome == ReceiveOutcome::Listed && onEntryAdded_) {
        onEntryAdded_(addition.index, addition.entry);
    }
    return {addition.outcome, std::nullopt};
}

EthernetSearch::Addition EthernetSearch::add(const InterfaceDatagram& reply, std::size_t card,
                                             std::int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    if (saveInProgress_) {
        return {ReceiveOutcome::IgnoredWhileSaving, 0, {}};
    }
    const MacAddress& mac = reply.fields.mac;
    if (const auto listed =
            std::ranges::find_if(stored_, [&mac](const auto& s) { return s.fields.mac == mac; });
        listed != stored_.end()) {
        listed->cards.insert(card);
        return {ReceiveOutcome::AlreadyListed, 0, {}};
    }
    if (stored_.size() >= kFoundListLimit) {
        if (notListed_.size() < kNotListedCountLimit) {
            notListed_.insert(mac);
        }
        return {ReceiveOutcome::NotListed, 0, {}};
    }
    stored_.push_back({reply.record, reply.fields, {card}});
    PrinterFoundCount = static_cast<int>(stored_.size());
    LastActivityTime = nowMs;
    const std::size_t index = stored_.size() - 1;
    return {ReceiveOutcome::Listed, index, entryOf(index)};
}

ReceiveOutcome EthernetSearch::confirmSave(const MacAddress& mac, std::size_t card) {
    const std::lock_guard lock(mutex_);
    if (!pendingSave_ || pendingSave_->mac != mac || !pendingSave_->cards.contains(card)) {
        return ReceiveOutcome::UnmatchedConfirmation;
    }
    StoredInterface& saved = stored_[pendingSave_->index];
    saved.record = pendingSave_->savedRecord;
    saved.fields = *readRecordFields(saved.record);
    pendingSave_.reset();
    SaveConfirmed = true;
    return ReceiveOutcome::SaveConfirmed;
}

std::optional<SaveRequest> EthernetSearch::beginSave(std::size_t index,
                                                     const InterfaceAddresses& addresses,
                                                     FillerGenerator& filler) {
    const std::lock_guard lock(mutex_);
    SaveConfirmed = false;
    saveInProgress_ = true;
    pendingSave_.reset();
    if (index >= stored_.size()) {
        return std::nullopt;
    }
    const StoredInterface& target = stored_[index];
    const std::vector<std::size_t> cards(target.cards.begin(), target.cards.end());
    if (target.fields.binaryProtocol) {
        const SaveFrame frame = buildSaveFrame(target.fields.mac, addresses);
        return SaveRequest{{frame.begin(), frame.end()}, false, cards};
    }
    const PrinterRecord record = buildSaveRecord(target.record, addresses, filler);
    // Kept in the order a reply is read, so that showing the entry again shows what was saved.
    pendingSave_ = PendingSave{index, withSavedAddresses(target.record, addresses),
                               target.fields.mac, target.cards};
    return SaveRequest{{record.begin(), record.end()}, true, cards};
}

std::vector<FoundEntry> EthernetSearch::entries() const {
    const std::lock_guard lock(mutex_);
    std::vector<FoundEntry> rows;
    for (std::size_t index = 0; index < stored_.size(); ++index) {
        rows.push_back(entryOf(index));
    }
    return rows;
}

std::size_t EthernetSearch::entryCount() const {
    const std::lock_guard lock(mutex_);
    return stored_.size();
}

std::optional<ListedInterface> EthernetSearch::listed(std::size_t index) const {
    const std::lock_guard lock(mutex_);
    if (index >= stored_.size()) {
        return std::nullopt;
    }
    return ListedInterface{entryOf(index), stored_[index].record, stored_[index].fields};
}

std::size_t EthernetSearch::notListedCount() const {
    const std::lock_guard lock(mutex_);
    return notListed_.size();
}

bool EthernetSearch::saveInProgress() const {
    const std::lock_guard lock(mutex_);
    return saveInProgress_;
}

// Every stored record is listed, so an entry's record index is its own position.
FoundEntry EthernetSearch::entryOf(std::size_t index) const {
    const StoredInterface& stored = stored_[index];
    return {macListText(stored.record), stored.fields.addresses.dhcp, index};
}

bool searchFinished(bool searchSent, std::int64_t lastActivityMs, std::int64_t nowMs) {
    return searchSent && nowMs - lastActivityMs > kSearchQuietMs;
}

bool searchFinished(std::int64_t nowMs) {
    return searchFinished(SearchSent, LastActivityTime, nowMs);
}

}  // namespace korrin

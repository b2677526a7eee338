// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The state of an Ethernet search and save: the interfaces found so far, one entry per MAC address
// whichever protocol it answered in, and the status flags the status window polls. Datagrams
// arrive on the transport's threads while the window reads on its own; every member is safe to
// call from any thread. The transport that feeds a search is closed before the search goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "connection/parse_result.h"
#include "ethernet/ethernet_protocol.h"

namespace korrin {

// The list holds at most this many interfaces. Interfaces that answer once it is full are not
// stored; their distinct MAC addresses are counted (up to kNotListedCountLimit) so the window can
// say that the list is incomplete.
inline constexpr std::size_t kFoundListLimit = 200;
inline constexpr std::size_t kNotListedCountLimit = 1000;

// One row of the list.
struct FoundEntry {
    std::string macText;          // the list text, "02:5A:C7:12:34:56"
    bool dhcp = false;            // the record says DHCP on
    std::size_t recordIndex = 0;  // position in the stored records (arrival order)

    bool operator==(const FoundEntry&) const = default;
};

// A listed interface, as the window shows it when its entry is selected.
struct ListedInterface {
    FoundEntry entry;
    PrinterRecord record{};
    RecordFields fields;
};

enum class ReceiveOutcome {
    Listed,              // a new interface, appended to the list
    AlreadyListed,       // its MAC address is listed already: nothing changes
    NotListed,           // a new interface while the list is full: counted only
    IgnoredWhileSaving,  // a search reply after a save began
    SaveConfirmed,       // the "21" reply of the interface being saved, on a card it was saved on
    // A "21" reply that confirms no save of this search: another interface's, one on a card the
    // save did not go out on, or one while no save awaits it. It confirms nothing.
    UnmatchedConfirmation,
    Dropped,  // not a reply of an interface; dropReason says why
};

struct ReceiveResult {
    ReceiveOutcome outcome = ReceiveOutcome::Dropped;
    std::optional<ParseError> dropReason;
};

// What a save broadcasts: a "10" record to port 27700, whose "21" reply confirms it, or a save
// frame to port 9000 to a binary-protocol interface, which sends no answer. It goes out only on
// the cards the interface answered on, so that it reaches the interface listed and no namesake.
struct SaveRequest {
    std::vector<std::uint8_t> datagram;
    bool awaitsConfirmation = false;
    std::vector<std::size_t> cards;
};

class EthernetSearch {
public:
    // Called on the receiving thread, outside the search's lock, for each entry appended.
    using EntryAdded = std::function<void(std::size_t index, const FoundEntry& entry)>;

    explicit EthernetSearch(EntryAdded onEntryAdded = {});

    // A new search or search by MAC address: empties the list, ends a save in progress, and
    // publishes SearchSent 0 and PrinterFoundCount 0.
    void beginSearch();
    // Every request has gone out: LastActivityTime is now and SearchSent 1.
    void requestsSent(std::int64_t nowMs);

    // A datagram from the transport that arrived on card (the transport's index), received at
    // nowMs. A listed interface moves LastActivityTime and PrinterFoundCount; the "21" reply of
    // the interface being saved, on a card the save went out on, sets SaveConfirmed and makes the
    // entry hold the saved values.
    ReceiveResult receive(std::span<const std::uint8_t> datagram, std::size_t card,
                          std::int64_t nowMs);

    // Saves addresses to the interface of entry index: SaveConfirmed 0, and no further
    // interface is listed until the next search. nullopt when there is no such entry.
    std::optional<SaveRequest> beginSave(std::size_t index, const InterfaceAddresses& addresses,
                                         FillerGenerator& filler);

    std::vector<FoundEntry> entries() const;
    std::size_t entryCount() const;
    std::optional<ListedInterface> listed(std::size_t index) const;
    // Distinct interfaces that answered while the list was full.
    std::size_t notListedCount() const;
    bool saveInProgress() const;

private:
    struct StoredInterface {
        PrinterRecord record;
        RecordFields fields;
        std::set<std::size_t> cards;  // those it answered on
    };
    struct PendingSave {
        std::size_t index;
        PrinterRecord savedRecord;
        MacAddress mac;
        std::set<std::size_t> cards;  // those the save went out on
    };

    struct Addition {
        ReceiveOutcome outcome;
        std::size_t index = 0;  // Listed only
        FoundEntry entry;       // Listed only
    };

    Addition add(const InterfaceDatagram& reply, std::size_t card, std::int64_t nowMs);
    ReceiveOutcome confirmSave(const MacAddress& mac, std::size_t card);
    FoundEntry entryOf(std::size_t index) const;

    const EntryAdded onEntryAdded_;
    mutable std::mutex mutex_;
    std::vector<StoredInterface> stored_;
    std::set<MacAddress> notListed_;
    bool saveInProgress_ = false;
    std::optional<PendingSave> pendingSave_;
};

// Finished once the requests went out and more than kSearchQuietMs passed since the last
// interface was listed.
bool searchFinished(bool searchSent, std::int64_t lastActivityMs, std::int64_t nowMs);
// The same rule on the published status flags.
bool searchFinished(std::int64_t nowMs);

}  // namespace korrin

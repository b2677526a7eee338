// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The search state: one entry per interface whichever protocol it answered in, the list's limit,
// saves over both protocols, the published status flags and the finishing rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <thread>
#include <vector>

#include "connection/waits.h"
#include "ethernet/ethernet_search.h"
#include "ethernet/search_run.h"
#include "ethernet/search_status.h"

namespace korrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

InterfaceIdentity interfaceNumber(unsigned number, std::optional<std::string> version = "2.30") {
    InterfaceIdentity identity;
    identity.mac = {0x02,
                    0x5A,
                    0xC7,
                    static_cast<std::uint8_t>(number >> 16),
                    static_cast<std::uint8_t>(number >> 8),
                    static_cast<std::uint8_t>(number)};
    identity.addresses.ipAddress = {192, 168, static_cast<std::uint8_t>(number >> 8),
                                    static_cast<std::uint8_t>(number)};
    identity.addresses.netmask = {255, 255, 0, 0};
    identity.firmwareVersion = std::move(version);
    return identity;
}

Bytes textReply(const InterfaceIdentity& identity) {
    FillerGenerator filler(identity.mac.back());
    const PrinterRecord record = buildSearchReplyRecord(identity, filler);
    return Bytes(record.begin(), record.end());
}

Bytes foundReply(const InterfaceIdentity& identity) {
    const FoundFrame frame = buildFoundFrame(identity);
    return Bytes(frame.begin(), frame.end());
}

Bytes saveReply(const MacAddress& mac) {
    FillerGenerator filler(99);
    const PrinterRecord record = buildSaveReplyRecord(mac, filler);
    return Bytes(record.begin(), record.end());
}

class EthernetSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveConfirmed = true;
        search.beginSearch();
    }

    ReceiveOutcome receive(const Bytes& datagram, std::int64_t nowMs = 1000, std::size_t card = 0) {
        return search.receive(datagram, card, nowMs).outcome;
    }

    EthernetSearch search;
    FillerGenerator filler{11};
};

TEST_F(EthernetSearchTest, AnInterfaceAnsweringBothProtocolsIsListedOnce) {
    const InterfaceIdentity identity = interfaceNumber(1);
    for (const bool textFirst : {true, false}) {
        search.beginSearch();
        const Bytes first = textFirst ? textReply(identity) : foundReply(identity);
        const Bytes second = textFirst ? foundReply(identity) : textReply(identity);
        EXPECT_EQ(receive(first), ReceiveOutcome::Listed);
        EXPECT_EQ(receive(second), ReceiveOutcome::AlreadyListed);
        ASSERT_EQ(search.entries().size(), 1u);
        EXPECT_EQ(search.entries()[0].macText, "02:5A:C7:00:00:01");
        EXPECT_EQ(search.listed(0)->fields.binaryProtocol, !textFirst);
        EXPECT_EQ(PrinterFoundCount, 1);
    }
}

TEST_F(EthernetSearchTest, LowerCaseMacDigitsNameTheSameInterface) {
    const InterfaceIdentity identity = interfaceNumber(0xABCDEF);
    Bytes lower = textReply(identity);
    std::transform(lower.begin() + 10, lower.begin() + 22, lower.begin() + 10,
                   [](std::uint8_t c) { return static_cast<std::uint8_t>(std::tolower(c)); });
    const std::uint32_t checksum = crc32Lsb(std::span(lower).subspan(8));
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", checksum);
    std::copy_n(digits, 8, lower.begin());

    EXPECT_EQ(receive(lower), ReceiveOutcome::Listed);
    EXPECT_EQ(receive(foundReply(identity)), ReceiveOutcome::AlreadyListed);
    EXPECT_EQ(search.entries()[0].macText, "02:5a:c7:ab:cd:ef") << "listed as it came";
}

TEST_F(EthernetSearchTest, EntriesKeepArrivalOrderAndTellDhcp) {
    InterfaceIdentity dhcp = interfaceNumber(2);
    dhcp.addresses.dhcp = true;
    receive(foundReply(dhcp));
    receive(textReply(interfaceNumber(1)));
    EXPECT_EQ(search.entries(), (std::vector<FoundEntry>{{"02:5A:C7:00:00:02", true, 0},
                                                         {"02:5A:C7:00:00:01", false, 1}}));
    EXPECT_EQ(search.listed(1)->fields.firmwareVersion, " 2.30");
    EXPECT_EQ(search.listed(0)->fields.firmwareVersion, "??.??");
    EXPECT_FALSE(search.listed(2));
}

TEST_F(EthernetSearchTest, TheListStopsAt200AndCountsTheOthers) {
    for (unsigned number = 0; number < kFoundListLimit; ++number) {
        ASSERT_EQ(receive(textReply(interfaceNumber(number))), ReceiveOutcome::Listed);
    }
    for (unsigned number = 200; number < 205; ++number) {
        EXPECT_EQ(receive(foundReply(interfaceNumber(number)), 5000), ReceiveOutcome::NotListed);
    }
    EXPECT_EQ(receive(textReply(interfaceNumber(204))), ReceiveOutcome::NotListed);
    EXPECT_EQ(search.entries().size(), 200u);
    EXPECT_EQ(search.entryCount(), 200u);
    EXPECT_EQ(search.notListedCount(), 5u) << "distinct interfaces";
    EXPECT_EQ(PrinterFoundCount, 200);
    EXPECT_EQ(LastActivityTime, 1000) << "only listed replies move the activity time";

    search.beginSearch();
    EXPECT_EQ(search.notListedCount(), 0u);
    EXPECT_TRUE(search.entries().empty());
}

TEST_F(EthernetSearchTest, DroppedDatagramsSayWhyAndChangeNothing) {
    const auto result = search.receive(Bytes(40, 'x'), 0, 1000);
    EXPECT_EQ(result.outcome, ReceiveOutcome::Dropped);
    EXPECT_EQ(result.dropReason, shortReply(40, 128));
    EXPECT_TRUE(search.entries().empty());
}

TEST_F(EthernetSearchTest, SaveOverTheTextProtocolWaitsForTheConfirmation) {
    receive(textReply(interfaceNumber(7)));
    const InterfaceAddresses addresses{{10, 0, 0, 7}, {255, 0, 0, 0}, {10, 0, 0, 1}, 9100, false};
    const auto request = search.beginSave(0, addresses, filler);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->awaitsConfirmation);
    ASSERT_EQ(request->datagram.size(), 128u);
    const std::string sent(request->datagram.begin(), request->datagram.end());
    EXPECT_EQ(sent.substr(8, 43), "10025AC70000070A000007FF0000000A000001238C0");
    EXPECT_FALSE(SaveConfirmed);

    EXPECT_EQ(receive(textReply(interfaceNumber(8))), ReceiveOutcome::IgnoredWhileSaving);
    EXPECT_EQ(search.listed(0)->fields.addresses, interfaceNumber(7).addresses)
        << "unchanged until confirmed";
    EXPECT_EQ(receive(saveReply(interfaceNumber(7).mac)), ReceiveOutcome::SaveConfirmed);
    EXPECT_TRUE(SaveConfirmed);
    EXPECT_EQ(search.listed(0)->fields.addresses, addresses);
    EXPECT_EQ(search.entries().size(), 1u);
}

// Any host may send a "21" record; only the interface being saved, on a card the save went out
// on, confirms it.
TEST_F(EthernetSearchTest, OnlyTheSavedInterfaceOnItsCardsConfirmsTheSave) {
    const MacAddress saved = interfaceNumber(7).mac;
    const struct {
        const char* name;
        MacAddress mac;
        std::size_t card;
        bool saving;
        ReceiveOutcome outcome;
    } cases[] = {
        {"another interface", interfaceNumber(8).mac, 0, true,
         ReceiveOutcome::UnmatchedConfirmation},
        {"another card", saved, 2, true, ReceiveOutcome::UnmatchedConfirmation},
        {"no save", saved, 0, false, ReceiveOutcome::UnmatchedConfirmation},
        {"the interface on its first card", saved, 0, true, ReceiveOutcome::SaveConfirmed},
        {"the interface on its second card", saved, 1, true, ReceiveOutcome::SaveConfirmed},
    };
    const InterfaceAddresses addresses{{10, 0, 0, 7}, {255, 0, 0, 0}, {10, 0, 0, 1}, 9100, false};
    for (const auto& c : cases) {
        search.beginSearch();
        receive(textReply(interfaceNumber(7)), 1000, 0);
        receive(foundReply(interfaceNumber(7)), 1000, 1);
        receive(textReply(interfaceNumber(8)), 1000, 2);
        SaveConfirmed = false;
        if (c.saving) {
            const auto request = search.beginSave(0, addresses, filler);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->cards, (std::vector<std::size_t>{0, 1})) << "its cards only";
        }
        EXPECT_EQ(receive(saveReply(c.mac), 1000, c.card), c.outcome) << c.name;
        const bool confirmed = c.outcome == ReceiveOutcome::SaveConfirmed;
        EXPECT_EQ(SaveConfirmed, confirmed) << c.name;
        EXPECT_EQ(search.listed(0)->fields.addresses == addresses, confirmed) << c.name;
    }
}

TEST_F(EthernetSearchTest, SaveToABinaryProtocolInterfaceSendsTheFrameOnItsCardsOnly) {
    receive(foundReply(interfaceNumber(9)), 1000, 1);
    receive(foundReply(interfaceNumber(10)), 1000, 0);
    const InterfaceAddresses addresses{{10, 0, 0, 9}, {255, 0, 0, 0}, {10, 0, 0, 1}, 9100, true};
    const auto request = search.beginSave(0, addresses, filler);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->awaitsConfirmation);
    const SaveFrame frame = buildSaveFrame(interfaceNumber(9).mac, addresses);
    EXPECT_EQ(request->datagram, Bytes(frame.begin(), frame.end()));
    EXPECT_EQ(request->cards, std::vector<std::size_t>{1});
}

TEST_F(EthernetSearchTest, SaveWithoutAnEntrySendsNothingButStopsListing) {
    EXPECT_FALSE(search.beginSave(0, {}, filler));
    EXPECT_TRUE(search.saveInProgress());
    EXPECT_FALSE(SaveConfirmed);
    EXPECT_EQ(receive(textReply(interfaceNumber(1))), ReceiveOutcome::IgnoredWhileSaving);
    search.beginSearch();
    EXPECT_FALSE(search.saveInProgress());
    EXPECT_EQ(receive(textReply(interfaceNumber(1))), ReceiveOutcome::Listed);
}

TEST_F(EthernetSearchTest, StatusFlagsFollowTheSearch) {
    EXPECT_FALSE(SearchSent);
    EXPECT_EQ(PrinterFoundCount, 0);
    search.requestsSent(500);
    EXPECT_TRUE(SearchSent);
    EXPECT_EQ(LastActivityTime, 500);
    receive(textReply(interfaceNumber(1)), 800);
    EXPECT_EQ(LastActivityTime, 800);
    EXPECT_EQ(PrinterFoundCount, 1);
    receive(foundReply(interfaceNumber(1)), 900);
    receive(Bytes(34, 'x'), 950);
    EXPECT_EQ(LastActivityTime, 800) << "a repeat or a dropped datagram is no new activity";
    receive(foundReply(interfaceNumber(2)), 1200);
    EXPECT_EQ(LastActivityTime, 1200);
    EXPECT_EQ(PrinterFoundCount, 2);
    search.beginSearch();
    EXPECT_FALSE(SearchSent);
    EXPECT_EQ(PrinterFoundCount, 0);
}

TEST(EthernetSearchFinish, FinishedOnceSentAndQuietForMoreThanTheBound) {
    const struct {
        bool sent;
        std::int64_t last;
        std::int64_t now;
        bool finished;
    } cases[] = {
        {false, 0, 100000, false},
        {true, 1000, 1000, false},
        {true, 1000, 1000 + kSearchQuietMs, false},
        {true, 1000, 1000 + kSearchQuietMs + 1, true},
    };
    for (const auto& [sent, last, now, finished] : cases) {
        EXPECT_EQ(searchFinished(sent, last, now), finished) << sent << " " << last << " " << now;
        SearchSent = sent;
        LastActivityTime = last;
        EXPECT_EQ(searchFinished(now), finished);
    }
}

// Replies from ever new MAC addresses, as anyone on the network can send them: what the run
// remembers of each card stops growing where the list and its count of the others stop.
TEST(EthernetSearchRun, TheInterfacesRememberedPerCardAreBoundedLikeTheList) {
    SearchRun run;
    run.search().beginSearch();
    const std::size_t limit = kFoundListLimit + kNotListedCountLimit;
    std::size_t newOnCard = 0;
    for (unsigned number = 0; number < limit + 50; ++number) {
        newOnCard += run.receive(textReply(interfaceNumber(number)), 0, 1000).newOnCard ? 1 : 0;
        run.receive(foundReply(interfaceNumber(number)), 1, 1000);
    }
    EXPECT_EQ(run.answeredCount(0), limit);
    EXPECT_EQ(run.answeredCount(1), limit);
    EXPECT_EQ(newOnCard, limit);
    EXPECT_EQ(run.search().entryCount(), kFoundListLimit);
    EXPECT_EQ(run.search().notListedCount(), kNotListedCountLimit);
}

TEST(EthernetSearchThreads, RepliesFromSeveralThreadsAreListedOnceEachWithAnEvent) {
    std::atomic<int> events{0};
    std::atomic<bool> indexOutOfOrder{false};
    EthernetSearch search([&](std::size_t index, const FoundEntry& entry) {
        events++;
        indexOutOfOrder = indexOutOfOrder || entry.recordIndex != index;
    });
    search.beginSearch();
    std::vector<std::thread> cards;
    for (unsigned card = 0; card < 4; ++card) {
        cards.emplace_back([&search, card] {
            // Every card hears every interface, in both protocols.
            for (unsigned number = 0; number < 150; ++number) {
                search.receive(textReply(interfaceNumber(number)), card, 1000);
                search.receive(foundReply(interfaceNumber(number + 75)), card, 1000);
            }
        });
    }
    for (std::thread& card : cards) {
        card.join();
    }
    EXPECT_EQ(search.entries().size(), 200u);
    EXPECT_EQ(events, 200);
    EXPECT_FALSE(indexOutOfOrder);
    EXPECT_EQ(search.notListedCount(), 25u);
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet search end to end in the core: Korrin's transport on two cards of its namespace
// feeding a search, the virtual printer's interfaces answering on the other end of each card in a
// namespace of their own. Nothing leaves the namespaces the tests create.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cannot_run_here.h"
#include "connection/waits.h"
#include "ethernet/ethernet_search.h"
#include "ethernet/search_session.h"
#include "ethernet/search_status.h"
#include "ethernet/test_print.h"
#include "ethernet/udp_transport.h"
#include "link_test_support.h"
#include "network_namespaces.h"
#include "virtual_printer/ethernet_interface.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/udp_endpoint.h"

namespace korrin {
namespace {

using test::NamespacesUnavailable;
using test::NetworkNamespace;
using test::RepeatingSender;
using vp::DatagramFault;
using vp::EthernetInterface;
using vp::EthernetInterfaceDevice;
using vp::EthernetInterfaces;
using vp::EthernetProtocol;

constexpr auto kGenerousBound = std::chrono::seconds(3);
// Long enough for a datagram that was going to come to have come.
constexpr auto kSettleTime = std::chrono::milliseconds(200);

constexpr const auto& kCards = test::kTestCards;

EthernetInterface interfaceOf(std::uint8_t last, EthernetProtocol protocol, const char* card) {
    EthernetInterface interface;
    interface.mac = {0x02, 0x4B, 0x52, 0xEE, 0x00, last};
    interface.addresses = {{10, 78, 1, last}, {255, 255, 255, 0}, {10, 78, 1, 254}, 9100, true};
    interface.protocol = protocol;
    interface.card = card;
    return interface;
}

// Text on the first card, binary on the second, both protocols on either card.
const EthernetInterfaces kMixed{
    interfaceOf(1, EthernetProtocol::Text, "pcard0"),
    interfaceOf(2, EthernetProtocol::Binary, "pcard1"),
    interfaceOf(3, EthernetProtocol::Both, ""),
};

const InterfaceAddresses kNewAddresses{
    {172, 16, 5, 9}, {255, 255, 0, 0}, {172, 16, 0, 1}, 0x1F90, false};

// A "21" record naming mac, from whoever sends it.
vp::Bytes saveReplyNaming(const MacAddress& mac) {
    FillerGenerator filler(16);
    const PrinterRecord record = buildSaveReplyRecord(mac, filler);
    return vp::Bytes(record.begin(), record.end());
}

// Sends to Korrin's socket on the card from the printer's end of it.
RepeatingSender::Plan toKorrinOn(const test::TestCard& card,
                                 std::vector<std::vector<std::uint8_t>> datagrams,
                                 std::chrono::microseconds pause, int threads = 1) {
    return {std::move(datagrams), card.korrinAddress, kTextProtocolPort, pause,
            // Bounded, so that it ends by itself whatever happens to the test.
            100'000'000, std::chrono::seconds(30), threads};
}

// One imitated printer: its interfaces behind a UDP endpoint in the printer's namespace.
struct Printer {
    std::unique_ptr<EthernetInterfaceDevice> device;
    std::unique_ptr<vp::UdpEndpoint> endpoint;  // after the device: it calls the device
};

class EthernetInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            korrinSide_.emplace("korrin");
            printerSide_.emplace("printer");
        } catch (const NamespacesUnavailable& unavailable) {
            KORRIN_CANNOT_RUN_HERE(unavailable.what());
        }
        test::linkTestCards(*korrinSide_, *printerSide_);
        transport_ = korrinSide_->run([this] {
            return std::make_unique<CUdpAsySk>(
                [this](std::span<const std::uint8_t> datagram, std::size_t card) {
                    const ReceiveResult result =
                        search_.receive(datagram, card, monotonicMilliseconds());
                    std::lock_guard lock(outcomesMutex_);
                    outcomes_.push_back(result.outcome);
                    outcomeAdded_.notify_all();
                });
        });
    }
    void TearDown() override {
        if (transport_) {
            transport_->close();
        }
    }

    EthernetInterfaceDevice& startPrinter(const EthernetInterfaces& interfaces,
                                          vp::EthernetConfig config = {}) {
        Printer& printer = printers_.emplace_back();
        printer.device = std::make_unique<EthernetInterfaceDevice>(interfaces);
        printer.device->setConfig(config);
        printer.endpoint = printerSide_->run(
            [&] { return std::make_unique<vp::UdpEndpoint>(printer.device->responder()); });
        return *printer.device;
    }

    void send(std::span<const std::uint8_t> datagram) {
        EXPECT_TRUE(transport_->send(datagram).empty());
    }
    // The search and the find request, as the window sends them (without its gap between them).
    void searchAll() {
        search_.beginSearch();
        FillerGenerator filler(11);
        send(buildSearchRecord(filler));
        send(std::span(reinterpret_cast<const std::uint8_t*>(binary_frame::kFindRequest.data()),
                       binary_frame::kFindRequest.size()));
        search_.requestsSent(monotonicMilliseconds());
    }

    // The outcomes of the first count datagrams the search received, once they came.
    std::vector<ReceiveOutcome> waitForOutcomes(std::size_t count) {
        std::unique_lock lock(outcomesMutex_);
        outcomeAdded_.wait_for(lock, kGenerousBound, [&] { return outcomes_.size() >= count; });
        return outcomes_;
    }
    // Waits until count datagrams came, then a while longer for any that should not come.
    std::vector<ReceiveOutcome> outcomesOfExactly(std::size_t count) {
        waitForOutcomes(count);
        std::unique_lock lock(outcomesMutex_);
        outcomeAdded_.wait_for(lock, kSettleTime, [&] { return outcomes_.size() > count; });
        return outcomes_;
    }
    std::size_t waitForOutcome(ReceiveOutcome wanted) {
        std::unique_lock lock(outcomesMutex_);
        outcomeAdded_.wait_for(lock, kGenerousBound, [&] {
            return std::ranges::find(outcomes_, wanted) != outcomes_.end();
        });
        return static_cast<std::size_t>(std::ranges::count(outcomes_, wanted));
    }

    std::set<MacAddress> listedMacs() const {
        std::set<MacAddress> macs;
        for (std::size_t index = 0; index < search_.entryCount(); ++index) {
            macs.insert(search_.listed(index)->fields.mac);
        }
        return macs;
    }
    std::optional<std::size_t> entryOf(const MacAddress& mac) const {
        for (std::size_t index = 0; index < search_.entryCount(); ++index) {
            if (search_.listed(index)->fields.mac == mac) {
                return index;
            }
        }
        return std::nullopt;
    }

    // Members in this order: the namespaces outlive the sockets made in them, and the search the
    // transport that feeds it.
    std::optional<NetworkNamespace> korrinSide_;
    std::optional<NetworkNamespace> printerSide_;
    std::vector<Printer> printers_;
    EthernetSearch search_;
    std::unique_ptr<CUdpAsySk> transport_;

private:
    std::mutex outcomesMutex_;
    std::condition_variable outcomeAdded_;
    std::vector<ReceiveOutcome> outcomes_;
};

std::set<MacAddress> macsOf(const EthernetInterfaces& interfaces) {
    std::set<MacAddress> macs;
    for (const EthernetInterface& interface : interfaces) {
        macs.insert(interface.mac);
    }
    return macs;
}

TEST_F(EthernetInterfaceTest, EveryInterfaceOnEitherCardIsListedOnceWhateverItsProtocols) {
    startPrinter(kMixed);

    searchAll();

    // Text: one record on its card; binary: a record and a FOUND frame on its card; both: a
    // record and a FOUND frame on each card.
    const std::vector<ReceiveOutcome> outcomes = outcomesOfExactly(1 + 2 + 4);
    EXPECT_EQ(outcomes.size(), 7U);
    EXPECT_EQ(std::ranges::count(outcomes, ReceiveOutcome::Listed), 3);
    EXPECT_EQ(listedMacs(), macsOf(kMixed));
    for (const EthernetInterface& interface : kMixed) {
        const auto listed = search_.listed(*entryOf(interface.mac));
        EXPECT_EQ(listed->fields.addresses, interface.addresses);
        EXPECT_EQ(listed->fields.binaryProtocol, interface.protocol == EthernetProtocol::Binary);
    }
    const std::vector<UdpCardStatus> cards = transport_->cards();
    ASSERT_EQ(cards.size(), 2U);
    EXPECT_EQ(cards[0].delivered, 3);
    EXPECT_EQ(cards[1].delivered, 4);
}

TEST_F(EthernetInterfaceTest, SearchByMacListsOnlyThatInterface) {
    startPrinter(kMixed);
    search_.beginSearch();
    FillerGenerator filler(12);

    send(*buildSearchByMacRecord({"02", "4b", "52", "EE", "00", "02"}, filler));

    EXPECT_EQ(outcomesOfExactly(1), std::vector{ReceiveOutcome::Listed});
    EXPECT_EQ(listedMacs(), (std::set{kMixed[1].mac}));
}

TEST_F(EthernetInterfaceTest, SaveStoresTheAddressesOverEitherProtocol) {
    const struct {
        std::size_t interface;
        bool confirmed;  // a "21" reply comes
    } cases[] = {{0, true}, {1, false}};
    EthernetInterfaceDevice& device = startPrinter(kMixed);
    for (const auto& [interface, confirmed] : cases) {
        const std::size_t outcomesBefore = waitForOutcomes(0).size();
        searchAll();
        waitForOutcomes(outcomesBefore + 7);
        ASSERT_EQ(search_.entryCount(), kMixed.size());
        const std::size_t entry = *entryOf(kMixed[interface].mac);
        FillerGenerator filler(13);
        const std::optional<SaveRequest> save = search_.beginSave(entry, kNewAddresses, filler);
        ASSERT_TRUE(save);
        EXPECT_EQ(save->awaitsConfirmation, confirmed);
        const std::size_t requestsBefore = device.received().size();

        send(save->datagram);

        if (confirmed) {
            EXPECT_EQ(waitForOutcome(ReceiveOutcome::SaveConfirmed), 1U);
            EXPECT_TRUE(SaveConfirmed);
            EXPECT_EQ(search_.listed(entry)->fields.addresses, kNewAddresses);
        } else {
            // The save frame reaches the interface's own card only once it crossed both.
            printers_[0].endpoint->waitForReceived(requestsBefore + kCards.size(), kGenerousBound);
        }
        EXPECT_EQ(device.state()[interface].addresses, kNewAddresses) << interface;
    }
    EXPECT_EQ(device.state()[2].addresses, kMixed[2].addresses) << "the others keep theirs";
}

TEST_F(EthernetInterfaceTest, LateInterfaceIsListedBeforeTheSearchFinishes) {
    EthernetInterfaces interfaces{interfaceOf(1, EthernetProtocol::Text, "pcard0"),
                                  interfaceOf(2, EthernetProtocol::Text, "pcard0")};
    interfaces[1].lateBy = std::chrono::milliseconds(700);
    startPrinter(interfaces);

    searchAll();
    const std::int64_t sent = monotonicMilliseconds();

    EXPECT_EQ(outcomesOfExactly(2), (std::vector{ReceiveOutcome::Listed, ReceiveOutcome::Listed}));
    EXPECT_EQ(listedMacs(), macsOf(interfaces));
    EXPECT_GE(monotonicMilliseconds() - sent, 700);
    EXPECT_FALSE(searchFinished(true, sent, monotonicMilliseconds() - kSettleTime.count()));
}

TEST_F(EthernetInterfaceTest, MalformedDatagramsAreNeverListed) {
    // A sound interface answers after the faulty ones, so once it is listed every faulty datagram
    // has come.
    EthernetInterface sound = interfaceOf(9, EthernetProtocol::Text, "pcard0");
    sound.lateBy = std::chrono::milliseconds(300);
    startPrinter({sound});
    for (const DatagramFault fault :
         {DatagramFault::WrongChecksum, DatagramFault::WrongLength, DatagramFault::GarbageFields}) {
        startPrinter(kMixed, {fault, false});
    }

    searchAll();
    waitForOutcome(ReceiveOutcome::Listed);

    EXPECT_EQ(listedMacs(), (std::set{sound.mac}));
    // Wrong lengths, and FOUND frames whose marker the other two faults break, never reach the
    // search; the four records with those faults do.
    const std::vector<ReceiveOutcome> outcomes = outcomesOfExactly(1 + 2 * 4);
    EXPECT_EQ(std::ranges::count(outcomes, ReceiveOutcome::Dropped), 2 * 4);
}

TEST_F(EthernetInterfaceTest, TwoHundredAreListedAndTheRestCounted) {
    constexpr std::size_t kAnswering = kFoundListLimit + 10;
    EthernetInterfaces interfaces = vp::numberedInterfaces(kAnswering, EthernetProtocol::Text,
                                                           {10, 78, 1, 10}, {255, 255, 0, 0});
    for (std::size_t index = 0; index < interfaces.size(); ++index) {
        interfaces[index].card = kCards[0].printerName;
        // Spread out, so that no socket buffer overflows.
        interfaces[index].lateBy = std::chrono::milliseconds(index);
    }
    startPrinter(interfaces);

    searchAll();

    EXPECT_EQ(waitForOutcomes(kAnswering).size(), kAnswering);
    EXPECT_EQ(search_.entryCount(), kFoundListLimit);
    EXPECT_EQ(search_.notListedCount(), kAnswering - kFoundListLimit);
}

// Other hosts confirm saves all the time: for another interface on the card the save goes out
// on, and for the interface saved on a card it did not answer on. Only the interface saved, on
// its own card, confirms its save.
TEST_F(EthernetInterfaceTest, OnlyTheInterfaceSavedConfirmsItsSaveOnItsCard) {
    transport_.reset();  // the session brings its own
    const EthernetInterface target = interfaceOf(1, EthernetProtocol::Text, "pcard0");
    const EthernetInterface other = interfaceOf(2, EthernetProtocol::Text, "pcard0");
    const RepeatingSender sameCard(
        *printerSide_, kCards[0].printerName,
        toKorrinOn(kCards[0], {saveReplyNaming(other.mac)}, std::chrono::milliseconds(100)));
    const RepeatingSender otherCard(
        *printerSide_, kCards[1].printerName,
        toKorrinOn(kCards[1], {saveReplyNaming(target.mac)}, std::chrono::milliseconds(100)));
    const struct {
        const char* name;
        bool ignoresSaves;
    } cases[] = {{"an interface that takes no save", true}, {"the interface that saves", false}};
    for (const auto& [name, ignoresSaves] : cases) {
        printers_.clear();
        EthernetInterfaceDevice& device =
            startPrinter({target}, {DatagramFault::None, false, ignoresSaves});
        EthernetSearchSession session;
        FillerGenerator filler(14);
        korrinSide_->run([&] { session.search(buildSearchRecord(filler)); });
        ASSERT_EQ(session.run().search().entryCount(), 1U) << name;

        EXPECT_EQ(session.save(0, kNewAddresses, filler), !ignoresSaves) << name;

        EXPECT_EQ(device.state()[0].addresses == kNewAddresses, !ignoresSaves) << name;
        for (const vp::UdpDatagram& request : printers_[0].endpoint->received()) {
            if (parseInterfaceRequest(request.bytes)->kind == InterfaceRequest::Kind::Save) {
                EXPECT_EQ(request.card, kCards[0].printerName) << "only on the card it answered on";
            }
        }
    }
}

// Datagrams that cannot be an interface's pour in on one card from four threads of another host:
// the search still ends on time with the interfaces of both cards listed, and its transport
// closes at once while the flood goes on.
TEST_F(EthernetInterfaceTest, ASearchUnderAFloodEndsOnTimeWithTheInterfacesListed) {
    transport_.reset();  // the session brings its own
    const EthernetInterfaces interfaces{interfaceOf(1, EthernetProtocol::Text, "pcard0"),
                                        interfaceOf(2, EthernetProtocol::Binary, "pcard1")};
    startPrinter(interfaces);
    const RepeatingSender flood(
        *printerSide_, kCards[0].printerName,
        toKorrinOn(kCards[0],
                   {vp::Bytes(printer_record::kLength, 'x'), vp::Bytes(200, 'y'),
                    vp::Bytes(binary_frame::kFoundLength, 'z'), vp::Bytes(40, 'w')},
                   std::chrono::microseconds(0), 4));
    const auto started = std::chrono::steady_clock::now();
    std::set<MacAddress> listed;
    {
        EthernetSearchSession session;
        FillerGenerator filler(15);
        korrinSide_->run([&] { session.search(buildSearchRecord(filler)); });
        for (std::size_t index = 0; index < session.run().search().entryCount(); ++index) {
            listed.insert(session.run().search().listed(index)->fields.mac);
        }
    }
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(listed, macsOf(interfaces));
    EXPECT_GT(flood.sent(), 10000U) << "it was a flood";
}

TEST_F(EthernetInterfaceTest, TestPrintToAnInterfacePrintsExactlyItsLines) {
    vp::VirtualPrinter printer;
    printerSide_->run([&] {
        printer.attach(std::make_unique<vp::TcpEndpoint>(printer, kCards[1].printerAddress));
    });
    const TestPrintPage page{
        "024B52EE0002", {10, 78, 2, 2}, {255, 255, 255, 0}, {0, 0, 0, 0}, 9100};

    const TestPrintResult result = korrinSide_->run([&] { return printTestPage(page); });

    EXPECT_EQ(result.outcome, TestPrintOutcome::Printed) << result.cause;
    vp::Bytes expected;
    for (const std::string& line : testPrintLines(page)) {
        expected.insert(expected.end(), line.begin(), line.end());
    }
    expected.insert(expected.end(), kFeedAndCut.begin(), kFeedAndCut.end());
    EXPECT_EQ(test::receivedAtLeast(printer, expected.size()), expected);
}

TEST_F(EthernetInterfaceTest, PrinterListensOutsideLoopbackOnlyInsideANamespace) {
    vp::VirtualPrinter printer;
    EXPECT_THROW(vp::TcpEndpoint(printer, kCards[0].printerAddress), std::invalid_argument);
    EXPECT_NO_THROW(printerSide_->run([&] { vp::TcpEndpoint(printer, "0.0.0.0"); }));
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet search's UDP transport against the virtual printer's Ethernet interface, on two
// network cards made of veth pairs between two namespaces that the tests create: one for Korrin,
// one for the printer. Nothing is broadcast outside them.
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cannot_run_here.h"
#include "ethernet/udp_transport.h"
#include "network_namespaces.h"
#include "virtual_printer/udp_endpoint.h"

namespace korrin {
namespace {

using test::NamespacesUnavailable;
using test::NetworkNamespace;
using vp::Bytes;
using vp::ReplyDestination;
using vp::UdpDatagram;
using vp::UdpEndpoint;
using vp::UdpReply;

constexpr auto kGenerousBound = std::chrono::seconds(3);

using test::TestCard;
constexpr const auto& kCards = test::kTestCards;

// Bytes of the given length, each one telling where it sits and what it belongs to; at the
// lengths of a record and a found frame they carry what marks a reply (a reply code, "FOUND").
Bytes datagram(std::size_t length, std::uint8_t tag = 0) {
    Bytes bytes(length);
    for (std::size_t index = 0; index < length; ++index) {
        bytes[index] = static_cast<std::uint8_t>(index + tag);
    }
    if (length == printer_record::kLength) {
        std::ranges::copy(printer_record::kSearchReplyCode,
                          bytes.begin() + printer_record::kCode.offset);
    } else if (length == binary_frame::kFoundLength) {
        std::ranges::copy(binary_frame::kFoundMarker,
                          bytes.begin() + binary_frame::kFoundMarkerOffset);
    }
    return bytes;
}

// datagram() with byte at offset changed: no reply any more.
Bytes unmarked(std::size_t length, std::size_t offset) {
    Bytes bytes = datagram(length, static_cast<std::uint8_t>(offset));
    bytes[offset] = 'X';
    return bytes;
}

struct Delivery {
    Bytes bytes;
    std::size_t card = 0;
    bool operator==(const Delivery&) const = default;
};

// A socket that holds port 27700 on one card without SO_REUSEADDR, as another program might.
class PortHolder {
public:
    explicit PortHolder(const std::string& card) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kTextProtocolPort);
        if (fd_ < 0 ||
            ::setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, card.c_str(),
                         static_cast<socklen_t>(card.size())) != 0 ||
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("hold port 27700: " + std::string(std::strerror(errno)));
        }
    }
    ~PortHolder() { ::close(fd_); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int fd_;
};

class UdpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            korrinSide_.emplace("korrin");
            printerSide_.emplace("printer");
        } catch (const NamespacesUnavailable& unavailable) {
            KORRIN_CANNOT_RUN_HERE(unavailable.what());
        }
        test::linkTestCards(*korrinSide_, *printerSide_);
    }

    // The printer answers every request with what the responder returns.
    void startPrinter(vp::UdpResponder responder,
                      std::chrono::milliseconds replyDelay = std::chrono::milliseconds(0)) {
        printer_ = printerSide_->run(
            [&] { return std::make_unique<UdpEndpoint>(std::move(responder), replyDelay); });
    }
    void startTransport(const NetworkNamespace& side) {
        transport_ = side.run([this] {
            return std::make_unique<CUdpAsySk>(
                [this](std::span<const std::uint8_t> bytes, std::size_t card) {
                    std::lock_guard lock(deliveriesMutex_);
                    deliveries_.push_back({Bytes(bytes.begin(), bytes.end()), card});
                    delivered_.notify_all();
                });
        });
    }
    void startTransport() { startTransport(*korrinSide_); }

    std::vector<Delivery> waitForDeliveries(std::size_t count) {
        std::unique_lock lock(deliveriesMutex_);
        delivered_.wait_for(lock, kGenerousBound, [&] { return deliveries_.size() >= count; });
        return deliveries_;
    }
    // The deliveries on one card, in order.
    std::vector<Delivery> deliveriesOn(std::size_t card) {
        std::lock_guard lock(deliveriesMutex_);
        std::vector<Delivery> onCard;
        for (const Delivery& delivery : deliveries_) {
            if (delivery.card == card) {
                onCard.push_back(delivery);
            }
        }
        return onCard;
    }

    // Members in this order: the namespaces outlive the sockets made in them.
    std::optional<NetworkNamespace> korrinSide_;
    std::optional<NetworkNamespace> printerSide_;
    std::unique_ptr<UdpEndpoint> printer_;
    std::unique_ptr<CUdpAsySk> transport_;

private:
    std::mutex deliveriesMutex_;
    std::condition_variable delivered_;
    std::vector<Delivery> deliveries_;
};

std::vector<UdpReply> silence(const UdpDatagram&) {
    return {};
}

TEST_F(UdpTransportTest, EverySendGoesOutOnceOnEveryCardToThePortItsLengthSelects) {
    struct Case {
        std::size_t length;
        std::uint16_t port;
    };
    // The binary find and save frames go to 9000, text records and anything else to 27700.
    constexpr std::array kCases{Case{binary_frame::kFindRequest.size(), kBinaryProtocolPort},
                                Case{binary_frame::kSaveLength, kBinaryProtocolPort},
                                Case{printer_record::kLength, kTextProtocolPort},
                                Case{11, kTextProtocolPort}};
    startPrinter(silence);
    startTransport();

    for (std::size_t index = 0; index < kCases.size(); ++index) {
        EXPECT_TRUE(transport_->send(datagram(kCases[index].length)).empty());
    }

    const std::size_t expected = kCases.size() * kCards.size();
    const std::vector<UdpDatagram> received = printer_->waitForReceived(expected, kGenerousBound);
    ASSERT_EQ(received.size(), expected);
    std::map<std::pair<std::string, std::size_t>, int> copies;  // (card, length) -> count
    for (const UdpDatagram& request : received) {
        ++copies[{request.card, request.bytes.size()}];
        EXPECT_EQ(request.bytes, datagram(request.bytes.size()));
        EXPECT_EQ(request.senderPort, kTextProtocolPort);
        for (const TestCard& card : kCards) {
            if (request.card == card.printerName) {
                EXPECT_EQ((NetworkCard{"", request.senderAddress}.addressText()),
                          card.korrinAddress);
            }
        }
        for (const Case& sent : kCases) {
            if (sent.length == request.bytes.size()) {
                EXPECT_EQ(request.port, sent.port) << sent.length << " bytes";
            }
        }
    }
    for (const TestCard& card : kCards) {
        for (const Case& sent : kCases) {
            EXPECT_EQ((copies[{card.printerName, sent.length}]), 1)
                << sent.length << " bytes on " << card.printerName;
        }
    }
    for (const UdpCardStatus& card : transport_->cards()) {
        EXPECT_EQ(card.sent, static_cast<int>(kCases.size())) << card.name;
    }
}

TEST_F(UdpTransportTest, RepliesOnEveryCardAreDeliveredAndCountedPerCard) {
    // A text-protocol interface broadcasts its record, a binary one answers the sender.
    startPrinter([](const UdpDatagram& request) {
        const std::uint8_t tag = request.card == kCards[0].printerName ? 0 : 100;
        return std::vector<UdpReply>{
            {datagram(printer_record::kLength, tag), ReplyDestination::Broadcast},
            {datagram(binary_frame::kFoundLength, tag), ReplyDestination::Sender}};
    });
    startTransport();

    transport_->send(datagram(printer_record::kLength));

    ASSERT_EQ(waitForDeliveries(4).size(), 4U);
    for (std::size_t card = 0; card < kCards.size(); ++card) {
        const std::uint8_t tag = card == 0 ? 0 : 100;
        EXPECT_EQ(deliveriesOn(card),
                  (std::vector<Delivery>{{datagram(printer_record::kLength, tag), card},
                                         {datagram(binary_frame::kFoundLength, tag), card}}));
    }
    std::vector<UdpCardStatus> expected;
    for (const TestCard& card : kCards) {
        expected.push_back({card.korrinName, card.korrinAddress, "", 0, 1, 2});
    }
    EXPECT_EQ(transport_->cards(), expected);
    EXPECT_EQ(transport_->cardListProblem(), "");
}

// Replies of every length come from one socket in order: once the last has arrived, every
// earlier one has been delivered or dropped. Korrin's own request, broadcast back to it, is not a
// reply either, nor a record of another code or a frame without its marker.
TEST_F(UdpTransportTest, OnlyFoundFramesAndReplyRecordsAreDeliveredLongerOnesDropped) {
    const std::vector<std::size_t> replyLengths{40, 33, 35, 127, 1, 34, 200, 128};
    startPrinter([replyLengths](const UdpDatagram& request) {
        std::vector<UdpReply> replies;
        if (request.card == kCards[0].printerName) {
            for (const std::size_t offset :
                 {printer_record::kCode.offset, printer_record::kCode.offset + 1}) {
                replies.push_back({unmarked(printer_record::kLength, offset)});
            }
            for (std::size_t offset = binary_frame::kFoundMarkerOffset;
                 offset < binary_frame::kFoundMarkerOffset + binary_frame::kFoundMarker.size();
                 ++offset) {
                replies.push_back({unmarked(binary_frame::kFoundLength, offset)});
            }
            for (const std::size_t length : replyLengths) {
                replies.push_back({datagram(length, static_cast<std::uint8_t>(length))});
            }
        }
        return replies;
    });
    startTransport();

    transport_->send(datagram(printer_record::kLength));

    EXPECT_EQ(waitForDeliveries(2),
              (std::vector<Delivery>{{datagram(34, 34), 0}, {datagram(128, 128), 0}}));
}

TEST_F(UdpTransportTest, ACardWhoseBindFailsIsReportedAndTheOthersGoOn) {
    startPrinter([](const UdpDatagram&) {
        return std::vector<UdpReply>{
            {datagram(binary_frame::kFoundLength), ReplyDestination::Sender}};
    });
    const auto holder =
        korrinSide_->run([] { return std::make_unique<PortHolder>(kCards[1].korrinName); });
    startTransport();

    const std::vector<UdpCardStatus> cards = transport_->cards();
    ASSERT_EQ(cards.size(), kCards.size());
    EXPECT_TRUE(cards[0].works());
    EXPECT_FALSE(cards[1].works());
    EXPECT_EQ(cards[1].name, kCards[1].korrinName);
    EXPECT_EQ(cards[1].address, kCards[1].korrinAddress);
    EXPECT_EQ(cards[1].error, EADDRINUSE);
    EXPECT_EQ(cards[1].problem, std::string(std::strerror(EADDRINUSE)) +
                                    ": bind to port 27700 on kcard1 (10.78.2.1)");

    EXPECT_TRUE(transport_->send(datagram(printer_record::kLength)).empty());
    EXPECT_EQ(waitForDeliveries(1),
              (std::vector<Delivery>{{datagram(binary_frame::kFoundLength), 0}}));
    EXPECT_EQ(transport_->cards()[0].sent, 1);
    EXPECT_EQ(transport_->cards()[1].sent, 0);
    for (const UdpDatagram& request : printer_->received()) {
        EXPECT_EQ(request.card, kCards[0].printerName);
    }
}

// A card that is down, or up without an IPv4 address, and the loopback are no cards; a transport
// built after a card came up uses it.
TEST_F(UdpTransportTest, NoCardIsReportedAndANewTransportFindsACardThatCameUp) {
    NetworkNamespace alone("alone");
    alone.ip({"link", "add", "down0", "type", "veth", "peer", "name", "bare0"});
    alone.ip({"address", "add", "10.77.9.1/24", "dev", "down0"});
    alone.ip({"link", "set", "bare0", "up"});

    startTransport(alone);
    EXPECT_TRUE(transport_->cards().empty());
    EXPECT_EQ(transport_->cardListProblem(), "");
    EXPECT_TRUE(transport_->send(datagram(printer_record::kLength)).empty());

    alone.ip({"link", "set", "down0", "up"});
    startTransport(alone);
    const std::vector<UdpCardStatus> cards = transport_->cards();
    ASSERT_EQ(cards.size(), 1U);
    EXPECT_EQ(cards[0].name, "down0");
    EXPECT_EQ(cards[0].address, "10.77.9.1");
    EXPECT_TRUE(cards[0].works());
}

// A late printer: its replies wait, and one still waiting when it is destroyed does not hold it
// up.
TEST_F(UdpTransportTest, ThePrinterAnswersAfterItsReplyDelay) {
    constexpr auto kReplyDelay = std::chrono::milliseconds(1000);
    startPrinter(
        [](const UdpDatagram&) {
            return std::vector<UdpReply>{
                {datagram(binary_frame::kFoundLength), ReplyDestination::Sender}};
        },
        kReplyDelay);
    startTransport();

    const auto sent = std::chrono::steady_clock::now();
    transport_->send(datagram(printer_record::kLength));
    EXPECT_EQ(waitForDeliveries(kCards.size()).size(), kCards.size());
    // The endpoint's clock runs from after the send: it cannot have answered sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, kReplyDelay);

    transport_->send(datagram(printer_record::kLength));
    ASSERT_EQ(printer_->waitForReceived(2 * kCards.size(), kGenerousBound).size(),
              2 * kCards.size());
    auto destroyed = std::async(std::launch::async, [this] { printer_.reset(); });
    EXPECT_EQ(destroyed.wait_for(kGenerousBound), std::future_status::ready);
}

// A card that never runs dry: another host keeps sending records there, faster than the handler
// takes them (it takes its time over each). The other card's replies still come through, and
// close() does not wait for the stream to end.
TEST_F(UdpTransportTest, ACardThatNeverRunsDryNeitherStarvesTheOthersNorHoldsUpClose) {
    startPrinter([](const UdpDatagram& request) {
        return request.card == kCards[1].printerName
                   ? std::vector<UdpReply>{{datagram(binary_frame::kFoundLength),
                                            ReplyDestination::Sender}}
                   : std::vector<UdpReply>{};
    });
    // Shared with the transport's thread, which may outlive this scope when the test fails.
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        bool streamed = false;
        bool answered = false;
    };
    const auto seen = std::make_shared<Seen>();
    transport_ = korrinSide_->run([seen] {
        return std::make_unique<CUdpAsySk>([seen](std::span<const std::uint8_t>, std::size_t card) {
            if (card == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::lock_guard lock(seen->mutex);
            (card == 0 ? seen->streamed : seen->answered) = true;
            seen->changed.notify_all();
        });
    });
    const test::RepeatingSender stream(*printerSide_, kCards[0].printerName,
                                       {{datagram(printer_record::kLength)},
                                        kCards[0].korrinAddress,
                                        kTextProtocolPort,
                                        std::chrono::microseconds(100),
                                        1'000'000,
                                        std::chrono::seconds(30)});
    const auto waitFor = [&seen](bool Seen::*what) {
        std::unique_lock lock(seen->mutex);
        return seen->changed.wait_for(lock, kGenerousBound, [&] { return (*seen).*what; });
    };
    ASSERT_TRUE(waitFor(&Seen::streamed));

    transport_->send(datagram(printer_record::kLength));

    EXPECT_TRUE(waitFor(&Seen::answered));
    auto closed = std::async(std::launch::async, [this] { transport_->close(); });
    EXPECT_EQ(closed.wait_for(kGenerousBound), std::future_status::ready);
}

TEST_F(UdpTransportTest, CloseEndsTheWorkerAtOnceAndTheCardsStayListed) {
    startTransport();
    auto closed = std::async(std::launch::async, [this] { transport_->close(); });
    ASSERT_EQ(closed.wait_for(kGenerousBound), std::future_status::ready);

    EXPECT_TRUE(transport_->send(datagram(printer_record::kLength)).empty());
    const std::vector<UdpCardStatus> cards = transport_->cards();
    ASSERT_EQ(cards.size(), kCards.size());
    for (const UdpCardStatus& card : cards) {
        EXPECT_EQ(card.sent, 0) << card.name;
    }
}

}  // namespace
}  // namespace korrin

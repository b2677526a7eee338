// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The virtual printer's switches for testing parsers and waits: malformed replies and replies
// paced like a serial line, seen through Korrin's serial link on a pseudo-terminal.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "connection/link.h"
#include "connection/printer_queries.h"
#include "link_test_support.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::Malformation;
using vp::PrinterConfig;

const std::string kIdentityReply = "PX207 V123";
const std::string kEmulationReply = "1";
// A reply starts within this bound and ends when nothing more came for kQuietMs.
constexpr int kFirstByteBoundMs = 1500;
constexpr int kQuietMs = 300;

struct Reply {
    Bytes bytes;
    // From the query written to the reply's last byte read.
    std::chrono::duration<double> took{};
};

// A virtual printer on a pseudo-terminal that COM7 resolves to, reached through Korrin's serial
// link at the given rate. The direct-command setting keeps the handshake out of the replies.
class SwitchedPrinter : public testing::Test {
protected:
    vp::VirtualPrinter printer;
    ScopedEnvironment com7{"KORRIN_COM7", printer.serveSerial()};

    std::unique_ptr<Link> openedLink(int baudRate = 38400) {
        auto link = makeLink(ConnectionKind::Serial, {"COM7", baudRate, 0, 0, 0, 0},
                             PrinterFamily::DirectCommand);
        EXPECT_EQ(link->Open(), 0);
        return link;
    }

    // Everything that arrives after the query, until the line is quiet; nothing when no byte came
    // within 1.5 s.
    template <std::size_t N>
    static Reply replyTo(Link& link, const std::array<std::uint8_t, N>& query) {
        const auto sent = Clock::now();
        EXPECT_EQ(link.send(query), WriteStatus::Sent);
        Reply reply;
        std::array<std::uint8_t, 256> buffer{};
        for (int waitMs = kFirstByteBoundMs; link.waitReadable(waitMs); waitMs = kQuietMs) {
            const int count = link.Read(buffer.data(), static_cast<int>(buffer.size()));
            reply.bytes.insert(reply.bytes.end(), buffer.begin(), buffer.begin() + count);
            reply.took = Clock::now() - sent;
        }
        return reply;
    }
};

enum class Shape { Intact, Short, Long, Garbage };

void expectShaped(Shape shape, const std::string& text, const Bytes& arrived) {
    const Bytes original = bytesOf(text);
    switch (shape) {
        case Shape::Intact:
            EXPECT_EQ(arrived, original);
            break;
        case Shape::Short:
            EXPECT_EQ(arrived, Bytes(original.begin(), original.end() - 1));
            break;
        case Shape::Long:
            EXPECT_EQ(arrived.size(), original.size() + 1);
            EXPECT_TRUE(startsWith(arrived, original));
            break;
        case Shape::Garbage:
            ASSERT_EQ(arrived.size(), original.size());
            for (std::size_t i = 0; i < original.size(); ++i) {
                EXPECT_NE(arrived[i], original[i]) << "byte " << i;
            }
            break;
    }
}

TEST_F(SwitchedPrinter, MalformedRepliesArriveAsConfigured) {
    const Bytes identity = bytesOf(kIdentityQuery);
    const struct {
        const char* name;
        Malformation kind;
        std::vector<Bytes> commands;
        Shape identityShape;
        Shape emulationShape;
    } cases[] = {
        {"every reply short", Malformation::Short, {}, Shape::Short, Shape::Short},
        {"every reply long", Malformation::Long, {}, Shape::Long, Shape::Long},
        {"every reply garbage", Malformation::Garbage, {}, Shape::Garbage, Shape::Garbage},
        {"identity garbage", Malformation::Garbage, {identity}, Shape::Garbage, Shape::Intact},
        {"identity short", Malformation::Short, {identity}, Shape::Short, Shape::Intact},
        {"none", Malformation::None, {}, Shape::Intact, Shape::Intact},
    };
    const auto link = openedLink();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configure(printer, [&](PrinterConfig& config) { config.malformed = {c.kind, c.commands}; });
        const Reply first = replyTo(*link, kIdentityQuery);
        expectShaped(c.identityShape, kIdentityReply, first.bytes);
        expectShaped(c.emulationShape, kEmulationReply, replyTo(*link, kEmulationQuery).bytes);
        if (c.identityShape == Shape::Garbage) {
            // The same garbage each time, so that a test that meets it repeats.
            EXPECT_EQ(replyTo(*link, kIdentityQuery).bytes, first.bytes);
        }
    }
}

TEST_F(SwitchedPrinter, PacedRepliesTakeTheLineTimeAndArriveWhole) {
    const std::string longReply(60, 'K');
    const struct {
        int linkRate;                  // set by Korrin on the terminal side
        std::optional<int> pacedRate;  // given to the printer; nullopt: the terminal's
        int expectedRate;
    } cases[] = {
        {2400, std::nullopt, 2400},
        {38400, 4800, 4800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkRate);
        configure(printer, [&](PrinterConfig& config) {
            config.identityReply = longReply;
            config.pacing = {true, c.pacedRate};
        });
        const auto link = openedLink(c.linkRate);
        const Reply reply = replyTo(*link, kIdentityQuery);
        EXPECT_EQ(reply.bytes, bytesOf(longReply));
        const double lineSeconds = longReply.size() * 10.0 / c.expectedRate;
        EXPECT_GE(reply.took.count(), lineSeconds);
        EXPECT_LT(reply.took.count(), lineSeconds + 3.0);
        link->Close();
    }
}

}  // namespace
}  // namespace korrin

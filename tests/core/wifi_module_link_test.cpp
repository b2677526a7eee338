// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module's exchanges over a real serial pseudo-terminal and a USB printer on the fake
// bus, with the test playing the module: it watches for each frame and answers as the module would.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "link_test_support.h"
#include "wifi_module/wifi_module_link.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;

template <std::size_t N>
Bytes frameBytes(const std::array<std::uint8_t, N>& frame) {
    return Bytes(frame.begin(), frame.end());
}

ModuleSettingsBlock sampleBlock(std::string_view ssid) {
    ModuleSettingsBlock block;
    block.fill(' ');
    EXPECT_TRUE(writeText(block, ModuleField::Ssid, ssid));
    EXPECT_TRUE(writeText(block, ModuleField::WpaKey, "pass phrase"));
    EXPECT_TRUE(writeNumber(block, ModuleField::ModuleLevel, 3));
    EXPECT_TRUE(writeNumber(block, ModuleField::SelectedChannel, 36));
    return block;
}

// A block the exchanges must leave alone when they fail.
ModuleSettingsBlock patterned() {
    ModuleSettingsBlock block;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>('a' + i % 26);
    }
    return block;
}

Bytes replyCarrying(const ModuleSettingsBlock& block) {
    return frameBytes(blockReplyFrame(block));
}

// The progress positions an exchange reported, from whichever thread it ran on.
class ProgressSeen {
public:
    ModuleProgress callback() {
        return [this](int position) {
            const std::lock_guard lock(mutex_);
            positions_.push_back(position);
        };
    }
    std::vector<int> positions() const {
        const std::lock_guard lock(mutex_);
        return positions_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> positions_;
};

void expectProgressFromZeroTo100(const ProgressSeen& progress) {
    const std::vector<int> positions = progress.positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
    for (const int position : positions) {
        EXPECT_TRUE(position >= 0 && position <= 100) << position;
    }
}

// How the test's module answers a frame: whole, or in pieces with a pause between them.
struct Answer {
    Bytes bytes;
    std::size_t pieceSize = 0;  // 0: whole
};

class ModuleOnLink : public testing::TestWithParam<ConnectionKind> {
protected:
    void SetUp() override {
        ASSERT_EQ(link->open(), OpenOutcome::Opened);
        printer().clearTranscript();
    }
    void TearDown() override { link->Close(); }

    vp::VirtualPrinter& printer() { return device.printer(); }

    // Runs exchange on a thread of its own; once frame has arrived, sends the answer.
    template <typename Exchange>
    auto playModule(Exchange exchange, const Bytes& frame, const Answer& answer) {
        auto running = std::async(std::launch::async, exchange);
        EXPECT_TRUE(waitUntil([&] { return contains(printer().received(), frame); }));
        const std::size_t pieceSize = answer.pieceSize ? answer.pieceSize : answer.bytes.size();
        for (std::size_t at = 0; at < answer.bytes.size(); at += pieceSize) {
            const auto end = answer.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                        at + pieceSize, answer.bytes.size()));
            printer().sendUnasked(
                Bytes(answer.bytes.begin() + static_cast<std::ptrdiff_t>(at), end));
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.pieceSize ? 2 : 0));
        }
        return running.get();
    }

    PrinterOnLink device{GetParam()};
    std::unique_ptr<Link> link = makeLink(GetParam(), device.settings());
    WiFiModuleLink module{*link};
};

TEST_P(ModuleOnLink, BannersDecideWhetherSettingsModeIsEntered) {
    const Bytes enter = frameBytes(kEnterSettingsModeFrame);
    Bytes enterThenLeave = enter;
    enterThenLeave.insert(enterThenLeave.end(), kLeaveSettingsModeFrame.begin(),
                          kLeaveSettingsModeFrame.end());
    const struct {
        std::string banner;
        EnterOutcome outcome;
        Bytes sent;
    } cases[] = {
        {"Sollae Systems\r\n", EnterOutcome::Entered, enter},
        {"QUATECH", EnterOutcome::Entered, enter},
        {"INC", EnterOutcome::Entered, enter},
        {"Sollae Not_Ready\r\nmore", EnterOutcome::NotReady, enter},
        {"", EnterOutcome::Silent, enterThenLeave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        printer().clearTranscript();
        const auto start = Clock::now();
        const EnterResult result =
            playModule([this] { return module.EnterSettingsMode(); }, enter, {bytesOf(c.banner)});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.banner, c.banner);
        EXPECT_LT(elapsedMs(start), 4000);
        EXPECT_EQ(receivedAtLeast(printer(), c.sent.size() + 1, 300), c.sent);
    }
}

TEST_P(ModuleOnLink, ReadTakesTheBlockAndCleansUpItsSsid) {
    const ModuleSettingsBlock sent = sampleBlock("Cafe");
    std::string ssidField = "Cafe\r\nleft over";
    ModuleSettingsBlock dirty = sent;
    std::copy(ssidField.begin(), ssidField.end(), fieldBytes(dirty, ModuleField::Ssid).begin());
    ModuleSettingsBlock cleaned = sent;
    std::fill_n(fieldBytes(cleaned, ModuleField::Ssid).begin() + 5, 29, 0);
    Bytes badStx = replyCarrying(sent);
    badStx[0] = 0x01;
    Bytes badCrLf = replyCarrying(sent);
    badCrLf[6] = '0';
    const struct {
        const char* name;
        Answer answer;
        BlockExchangeOutcome outcome;
        std::optional<ModuleSettingsBlock> block;
    } cases[] = {
        {"whole", {replyCarrying(sent)}, BlockExchangeOutcome::Done, cleaned},
        {"stray SSID bytes", {replyCarrying(dirty)}, BlockExchangeOutcome::Done, cleaned},
        {"in 64-byte pieces", {replyCarrying(sent), 64}, BlockExchangeOutcome::Done, cleaned},
        {"bad STX", {badStx}, BlockExchangeOutcome::BadFraming, std::nullopt},
        {"bad CR LF", {badCrLf}, BlockExchangeOutcome::BadFraming, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleSettingsBlock block = patterned();
        ProgressSeen progress;
        const auto outcome =
            playModule([&] { return module.ReadSettingsBlock(block, progress.callback()); },
                       frameBytes(readRequestFrame()), c.answer);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(block, c.block.value_or(patterned()));
        expectProgressFromZeroTo100(progress);
        printer().clearTranscript();
    }
}

// What came of a reply that broke off is no block: the read fails and the block stays.
TEST_P(ModuleOnLink, AReadReplyThatBreaksOffIsAFailedRead) {
    const Bytes reply = replyCarrying(sampleBlock("Cafe"));
    const Bytes firstPart(reply.begin(), reply.begin() + 600);
    ModuleSettingsBlock block = patterned();
    const auto start = Clock::now();
    const auto outcome = playModule([&] { return module.ReadSettingsBlock(block); },
                                    frameBytes(readRequestFrame()), {firstPart, 64});
    EXPECT_EQ(outcome, BlockExchangeOutcome::CutOff);
    EXPECT_EQ(block, patterned());
    EXPECT_LT(elapsedMs(start), 9000);
}

TEST_P(ModuleOnLink, SilentModuleGivesNoReadReplyWithinItsBound) {
    ModuleSettingsBlock block = patterned();
    const auto start = Clock::now();
    EXPECT_EQ(module.ReadSettingsBlock(block), BlockExchangeOutcome::NoReply);
    EXPECT_EQ(block, patterned());
    EXPECT_GE(elapsedMs(start), 5000);
    EXPECT_LT(elapsedMs(start), 9000);
}

TEST_P(ModuleOnLink, WriteSendsTheBlockAndTakesWhatTheModuleStored) {
    const ModuleSettingsBlock sent = sampleBlock("Office");
    const ModuleSettingsBlock stored = sampleBlock("Stored");
    Bytes badStx = replyCarrying(stored);
    badStx[0] = 'X';
    const struct {
        const char* name;
        Answer answer;
        BlockExchangeOutcome outcome;
        ModuleSettingsBlock block;
    } cases[] = {
        {"whole", {replyCarrying(stored)}, BlockExchangeOutcome::Done, stored},
        {"in 64-byte pieces", {replyCarrying(stored), 64}, BlockExchangeOutcome::Done, stored},
        {"bad STX", {badStx}, BlockExchangeOutcome::BadFraming, sent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleSettingsBlock block = sent;
        ProgressSeen progress;
        const auto outcome =
            playModule([&] { return module.WriteSettingsBlock(block, progress.callback()); },
                       frameBytes(writeRequestFrame(sent)), c.answer);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(printer().received(), frameBytes(writeRequestFrame(sent)));
        if (c.outcome == BlockExchangeOutcome::Done) {
            expectProgressFromZeroTo100(progress);
        }
        printer().clearTranscript();
    }
}

TEST_P(ModuleOnLink, WpsAndFactoryResetSendTheirFrameOnce) {
    ASSERT_EQ(module.SendWpsRequest(), WriteStatus::Sent);
    EXPECT_EQ(receivedAtLeast(printer(), 5, 300), frameBytes(kWpsRequestFrame));
    printer().clearTranscript();
    ASSERT_EQ(module.SendFactoryReset(), WriteStatus::Sent);
    EXPECT_EQ(receivedAtLeast(printer(), 5, 300), frameBytes(kFactoryResetFrame));
}

// A printer unplugged while the port is open: every frame's write fails, and each exchange says
// so instead of waiting for a reply or reporting the frame sent.
TEST(ModuleOnUnpluggedLink, EveryExchangeReportsTheWriteThatFailed) {
    using Exchange = std::function<bool(WiFiModuleLink&)>;
    const struct {
        const char* name;
        Exchange failed;
    } cases[] = {
        {"enter",
         [](WiFiModuleLink& m) {
             return m.EnterSettingsMode().outcome == EnterOutcome::SendFailed;
         }},
        {"leave", [](WiFiModuleLink& m) { return m.LeaveSettingsMode() == WriteStatus::Failed; }},
        {"read",
         [](WiFiModuleLink& m) {
             ModuleSettingsBlock block = patterned();
             return m.ReadSettingsBlock(block) == BlockExchangeOutcome::SendFailed &&
                    block == patterned();
         }},
        {"write",
         [](WiFiModuleLink& m) {
             ModuleSettingsBlock block = patterned();
             return m.WriteSettingsBlock(block) == BlockExchangeOutcome::SendFailed &&
                    block == patterned();
         }},
        {"WPS", [](WiFiModuleLink& m) { return m.SendWpsRequest() == WriteStatus::Failed; }},
        {"reset", [](WiFiModuleLink& m) { return m.SendFactoryReset() == WriteStatus::Failed; }},
    };
    for (const auto& c : cases) {
        PrinterOnLink device(ConnectionKind::Usb);
        const std::unique_ptr<Link> link = makeLink(ConnectionKind::Usb, device.settings());
        ASSERT_EQ(link->open(), OpenOutcome::Opened) << c.name;
        device.usbPrinter()->unplug();
        WiFiModuleLink module(*link);
        EXPECT_TRUE(c.failed(module)) << c.name;
        EXPECT_NE(link->lastError().find("Input/output error"), std::string::npos)
            << c.name << ": " << link->lastError();
        link->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(SerialAndUsb, ModuleOnLink,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                         [](const auto& info) {
                             return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
                         });

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The virtual printer's embedded Wi-Fi module, driven through Korrin's module link over a serial
// pseudo-terminal and a USB printer on the fake bus: its banners, its stored block, writes, WPS,
// the factory reset, its wrong replies and its transcript.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"
#include "link_test_support.h"
#include "virtual_printer/virtual_printer.h"
#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_frames.h"
#include "wifi_module/wifi_module_link.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::ModuleBand;
using vp::ModuleBanner;
using vp::ModuleFactorySettings;
using vp::ModuleReplyFault;
using vp::WiFiModuleCommand;
using vp::WiFiModuleConfig;

// The bytes of the block from offset, count of them, as text.
std::string textAt(const ModuleSettingsBlock& block, std::size_t offset, std::size_t count) {
    return std::string(block.begin() + static_cast<std::ptrdiff_t>(offset),
                       block.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// The block as the link hands it over after a read: its SSID field cleaned up.
ModuleSettingsBlock asRead(ModuleSettingsBlock block) {
    cleanUpSsidField(block);
    return block;
}

// Puts text into the block at offset, as an independent writer of the layout would.
void putAt(ModuleSettingsBlock& block, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

class ModuleExchange : public testing::TestWithParam<ConnectionKind> {
protected:
    void SetUp() override {
        configureModule([](WiFiModuleConfig&) {});
        link = makeLink(GetParam(), target.settings());
        ASSERT_EQ(link->Open(), 0);
        module = std::make_unique<WiFiModuleLink>(*link);
    }
    void TearDown() override { link->Close(); }

    vp::WiFiModuleDevice& device() { return target.printer().wifiModule(); }
    // A fitted module whose transcript lines are kept, changed as given.
    template <typename Change>
    void configureModule(const Change& change) {
        WiFiModuleConfig config = device().config();
        config.fitted = true;
        config.announce = [this](const std::string& line) {
            std::lock_guard lock(announcedMutex);
            announced.push_back(line);
        };
        change(config);
        device().setConfig(config);
    }
    std::vector<std::string> transcript() {
        std::lock_guard lock(announcedMutex);
        return announced;
    }
    std::vector<WiFiModuleCommand> commandsReceived() {
        std::vector<WiFiModuleCommand> commands;
        for (const auto& command : device().received()) {
            commands.push_back(command.command);
        }
        return commands;
    }
    void enter() { ASSERT_EQ(module->EnterSettingsMode().outcome, EnterOutcome::Entered); }

    PrinterOnLink target{GetParam()};
    std::unique_ptr<Link> link;
    std::unique_ptr<WiFiModuleLink> module;
    std::mutex announcedMutex;
    std::vector<std::string> announced;
};

INSTANTIATE_TEST_SUITE_P(Links, ModuleExchange,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                         [](const auto& info) {
                             return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
                         });

TEST_P(ModuleExchange, ReadsTheFactoryBlockOfEachLevelBandAndCountry) {
    const struct {
        ModuleFactorySettings factory;
        const char* levelDigit;
        const char* bandFields;  // offsets 670 to 675: channel number, band, country
    } cases[] = {
        {{2, ModuleBand::Band24GHz, "KR"}, "2", " 062KR"},
        {{3, ModuleBand::Band5GHz, "KR"}, "3", " 367KR"},
        {{3, ModuleBand::Band5GHz, "TW"}, "3", " 567TW"},
        {{3, ModuleBand::Band5GHz, "ID"}, "3", "1497ID"},
    };
    enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bandFields);
        configureModule([&](WiFiModuleConfig& config) { config.factory = c.factory; });
        ModuleSettingsBlock block{};
        ASSERT_EQ(module->ReadSettingsBlock(block), BlockExchangeOutcome::Done);
        EXPECT_EQ(block, asRead(vp::factoryBlock(c.factory)));
        EXPECT_EQ(textAt(block, 286, 1), c.levelDigit);
        EXPECT_EQ(textAt(block, 670, 6), c.bandFields);
        EXPECT_EQ(textAt(block, 14, 13), std::string_view("Korrin-WiFi\r\0", 13));
    }
}

TEST_P(ModuleExchange, AWrittenBlockIsStoredKeptAndReadBack) {
    enter();
    ModuleSettingsBlock sent = vp::factoryBlock({});
    putAt(sent, 2, "AABBCCDDEEFF");             // the MAC address: the module keeps its own
    putAt(sent, 14, "Office\r\n   ");           // SSID
    putAt(sent, 261, "reserved bytes travel");  // not interpreted: kept as sent
    putAt(sent, 286, "7");                      // the level: the module keeps its own
    putAt(sent, 670, "1617US");
    ModuleSettingsBlock written = sent;
    ASSERT_EQ(module->WriteSettingsBlock(written), BlockExchangeOutcome::Done);

    ModuleSettingsBlock expected = sent;
    putAt(expected, 2, "024B52574601");
    putAt(expected, 286, "3");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(device().state().block, expected);

    ModuleSettingsBlock read{};
    ASSERT_EQ(module->ReadSettingsBlock(read), BlockExchangeOutcome::Done);
    EXPECT_EQ(read, asRead(expected));
    EXPECT_EQ(commandsReceived(),
              (std::vector{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::WriteBlock,
                           WiFiModuleCommand::ReadBlock}));
    EXPECT_EQ(device().received()[1].bytes, bytesOf(writeRequestFrame(sent)));
}

TEST_P(ModuleExchange, WpsStartsAndTheFactoryResetRestoresTheFactoryBlock) {
    configureModule([](WiFiModuleConfig& config) {
        config.factory = {2, ModuleBand::Band24GHz, "US"};
    });
    enter();
    ModuleSettingsBlock changed = vp::factoryBlock({});
    putAt(changed, 14, "Changed\r\n  ");
    ASSERT_EQ(module->WriteSettingsBlock(changed), BlockExchangeOutcome::Done);

    ASSERT_EQ(module->SendWpsRequest(), WriteStatus::Sent);
    ASSERT_TRUE(waitUntil([&] { return device().state().wpsStarts == 1; }));
    EXPECT_EQ(device().state().block, changed);
    ASSERT_EQ(module->SendFactoryReset(), WriteStatus::Sent);
    ASSERT_TRUE(waitUntil([&] { return device().state().factoryResets == 1; }));
    EXPECT_EQ(device().state().block, vp::factoryBlock({2, ModuleBand::Band24GHz, "US"}));
    const auto received = device().received();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[2].bytes, bytesOf(kWpsRequestFrame));
    EXPECT_EQ(received[3].bytes, bytesOf(kFactoryResetFrame));

    ModuleSettingsBlock read{};
    ASSERT_EQ(module->ReadSettingsBlock(read), BlockExchangeOutcome::Done);
    EXPECT_EQ(read, asRead(vp::factoryBlock({2, ModuleBand::Band24GHz, "US"})));
}

TEST_P(ModuleExchange, BannersDecideTheSettingsModeAndTheLeaveFrame) {
    const struct {
        const char* name;
        bool fitted;
        ModuleBanner banner;
        EnterOutcome outcome;
        const char* bannerHolds;
        bool settingsMode;
        std::vector<WiFiModuleCommand> received;
    } cases[] = {
        {"Sollae",
         true,
         ModuleBanner::Sollae,
         EnterOutcome::Entered,
         "Sollae",
         true,
         {WiFiModuleCommand::EnterSettingsMode}},
        {"QUATECH",
         true,
         ModuleBanner::Quatech,
         EnterOutcome::Entered,
         "QUATECH",
         true,
         {WiFiModuleCommand::EnterSettingsMode}},
        {"INC",
         true,
         ModuleBanner::Inc,
         EnterOutcome::Entered,
         "INC",
         true,
         {WiFiModuleCommand::EnterSettingsMode}},
        {"not ready",
         true,
         ModuleBanner::NotReady,
         EnterOutcome::NotReady,
         "Not_Ready",
         false,
         {WiFiModuleCommand::EnterSettingsMode}},
        {"silent",
         true,
         ModuleBanner::Silent,
         EnterOutcome::Silent,
         "",
         false,
         {WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::LeaveSettingsMode}},
        {"no module", false, ModuleBanner::Sollae, EnterOutcome::Silent, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configureModule([&](WiFiModuleConfig& config) {
            config.fitted = c.fitted;
            config.banner = c.banner;
        });
        device().clearReceived();
        const EnterResult result = module->EnterSettingsMode();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.banner.find(c.bannerHolds), std::string::npos) << result.banner;
        EXPECT_EQ(result.banner.empty(), std::string_view(c.bannerHolds).empty());
        ASSERT_TRUE(waitUntil([&] { return commandsReceived().size() >= c.received.size(); }));
        EXPECT_EQ(commandsReceived(), c.received);
        EXPECT_EQ(device().state().settingsMode, c.settingsMode);
        // The leave frame taken before the next case begins.
        ASSERT_EQ(module->LeaveSettingsMode(), WriteStatus::Sent);
        const std::size_t withLeave = c.received.size() + (c.fitted ? 1 : 0);
        ASSERT_TRUE(waitUntil([&] { return commandsReceived().size() == withLeave; }));
        EXPECT_FALSE(device().state().settingsMode);
    }
}

TEST_P(ModuleExchange, OutsideSettingsModeABlockRequestGetsNoReply) {
    ModuleSettingsBlock block{};
    EXPECT_EQ(module->ReadSettingsBlock(block), BlockExchangeOutcome::NoReply);
    EXPECT_EQ(block, ModuleSettingsBlock{});
    EXPECT_EQ(commandsReceived(), std::vector{WiFiModuleCommand::ReadBlock});
}

// A reply that is wrong or broke off, at each length, is a failed read: the block the caller
// holds stays as it was.
TEST_P(ModuleExchange, WrongRepliesAreToldApart) {
    const auto silentAfter = [](std::size_t count) {
        return [count](WiFiModuleConfig& config) {
            config.fault = ModuleReplyFault::SilentAfter;
            config.silentAfter = count;
        };
    };
    const auto fault = [](ModuleReplyFault kind) {
        return [kind](WiFiModuleConfig& config) { config.fault = kind; };
    };
    const struct {
        const char* name;
        std::function<void(WiFiModuleConfig&)> configure;
        BlockExchangeOutcome outcome;
    } cases[] = {
        {"bad STX", fault(ModuleReplyFault::BadStx), BlockExchangeOutcome::BadFraming},
        {"bad CR LF", fault(ModuleReplyFault::BadCrLf), BlockExchangeOutcome::BadFraming},
        {"empty", silentAfter(0), BlockExchangeOutcome::NoReply},
        {"cut inside the framing", silentAfter(5), BlockExchangeOutcome::CutOff},
        {"cut inside the block", silentAfter(500), BlockExchangeOutcome::CutOff},
        {"one byte short", silentAfter(kBlockReplyLength - 1), BlockExchangeOutcome::CutOff},
        {"never ending", fault(ModuleReplyFault::NeverEnding), BlockExchangeOutcome::CutOff},
    };
    enter();
    ModuleSettingsBlock held = vp::factoryBlock({});
    putAt(held, 14, "Held\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configureModule(c.configure);
        ModuleSettingsBlock block = held;
        const auto start = Clock::now();
        EXPECT_EQ(module->ReadSettingsBlock(block), c.outcome);
        EXPECT_EQ(block, held);
        EXPECT_LT(elapsedMs(start), 10000);
    }
}

TEST_P(ModuleExchange, TheTranscriptMasksEverySecret) {
    enter();
    ModuleSettingsBlock block = vp::factoryBlock({});
    putAt(block, 14, "Office\r\n");
    putAt(block, 87, "0123456789");                   // WEP key 1
    putAt(block, 165, "ABCDEF0123456789ABCDEF0123");  // WEP key 4
    putAt(block, 193, "TopSecretPass");               // WPA key
    putAt(block, 369, "EapSecret");                   // EAP password
    ASSERT_EQ(module->WriteSettingsBlock(block), BlockExchangeOutcome::Done);
    ASSERT_EQ(module->ReadSettingsBlock(block), BlockExchangeOutcome::Done);

    const std::vector<std::string> lines = transcript();
    for (const char* secret : {"0123456789", "ABCDEF", "TopSecret", "EapSecret"}) {
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Wi-Fi module: settings mode on, banner \"[Sollae] ISP mode\""));
    EXPECT_TRUE(has("Wi-Fi module:   SSID = Office"));
    EXPECT_TRUE(has("Wi-Fi module:   WEP key 1 = " + std::string(26, '*')));
    EXPECT_TRUE(has("Wi-Fi module:   WPA key = " + std::string(64, '*')));
    EXPECT_TRUE(has("Wi-Fi module:   EAP password = " + std::string(64, '*')));
    EXPECT_TRUE(has("Wi-Fi module: block read"));
}

// A block on a serial line paced at 19200 baud takes the time the line needs.
TEST(ModuleOnAPacedLine, ABlockTakesItsLineTime) {
    PrinterOnLink target(ConnectionKind::Serial);
    configure(target.printer(), [](vp::PrinterConfig& config) { config.pacing = {true, 19200}; });
    configure(target.printer().wifiModule(),
              [](WiFiModuleConfig& config) { config.fitted = true; });
    ConnectionSettings settings = target.settings();
    settings.baudRate = 19200;
    const auto link = makeLink(ConnectionKind::Serial, settings);
    ASSERT_EQ(link->Open(), 0);
    WiFiModuleLink module(*link);
    ASSERT_EQ(module.EnterSettingsMode().outcome, EnterOutcome::Entered);

    ModuleSettingsBlock block{};
    const auto start = Clock::now();
    ASSERT_EQ(module.ReadSettingsBlock(block), BlockExchangeOutcome::Done);
    const int lineMs = static_cast<int>(kBlockReplyLength * 10 * 1000 / 19200);
    EXPECT_GE(elapsedMs(start), lineMs);
    EXPECT_LT(elapsedMs(start), lineMs + 3000);
    link->Close();
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Bluetooth commands byte for byte, the texts in the printer's code page, and the exchanges
// against the virtual printer over serial, USB and Ethernet.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bluetooth/bluetooth_commands.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "link_test_support.h"
#include "text/code_page.h"
#include "virtual_printer/bluetooth_device.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;

// ESC "b" "t" followed by the given bytes.
Bytes escBt(std::string_view rest) {
    Bytes bytes(3 + rest.size());
    bytes[0] = 0x1B;
    bytes[1] = 0x62;
    bytes[2] = 0x74;
    std::copy(rest.begin(), rest.end(), bytes.begin() + 3);
    return bytes;
}

// The printer's note of an ESC "b" "t" command it received.
vp::BluetoothDevice::Received interfaceCommand(Bytes bytes) {
    return {vp::BluetoothCommand::Interface, std::move(bytes)};
}

// --- Commands --------------------------------------------------------------------------------

TEST(BluetoothCommandBytes, EveryCommandOfTheTable) {
    using namespace std::string_view_literals;
    const struct {
        const char* row;
        Bytes built;
        Bytes expected;
    } rows[] = {
        {"read device address", bytesOf(kAddressQuery), escBt("\x01\x0E"sv)},
        {"read discoverable mode", bytesOf(kDiscoverableQuery), escBt("\x01\x56"sv)},
        {"read device name", bytesOf(kNameQuery), escBt("\x01\x80"sv)},
        {"write device name", textFieldCommand(TextField::DeviceName, "Korrin"),
         escBt("\x07\x81Korrin"sv)},
        {"write empty device name", textFieldCommand(TextField::DeviceName, ""),
         escBt("\x01\x81"sv)},
        {"write 4-character PIN", textFieldCommand(TextField::Pin, "1234"),
         escBt("\x05\x90"
               "1234"sv)},
        {"discoverable ON", discoverableModeCommand(true), escBt("\x01\x05"sv)},
        {"discoverable OFF", discoverableModeCommand(false), escBt("\x01\x06"sv)},
        {"iOS auto connection on", iosAutoConnectionCommand(true), escBt("\x02\x0C\x01"sv)},
        {"iOS auto connection off", iosAutoConnectionCommand(false), escBt("\x02\x0C\x00"sv)},
        // Entry 0 is also "numeric comparison on", entry 1 "numeric comparison off".
        {"pairing: Numeric Comparison Mode", pairingModeCommand(PairingMode::NumericComparison),
         escBt("\x02\x9AY"sv)},
        {"pairing: Simple Pairing Mode", pairingModeCommand(PairingMode::SimplePairing),
         escBt("\x02\x9AN"sv)},
        {"pairing: Pincode Mode", pairingModeCommand(PairingMode::Pincode), escBt("\x02\x9AP"sv)},
        {"BLE on", bleCommand(true, false),
         escBt("\x02"
               "eY"sv)},
        {"BLE off", bleCommand(false, false),
         escBt("\x02"
               "eN"sv)},
        {"BLE on, direct-command printer", bleCommand(true, true),
         bytesOf("\x1B#tarvo\x02\x42\x01"sv)},
        {"BLE off, direct-command printer", bleCommand(false, true),
         bytesOf("\x1B#tarvo\x02\x42\x00"sv)},
        {"read BLE name", bytesOf(kBleNameQuery), escBt("\x01\x38"sv)},
        {"write BLE name", textFieldCommand(TextField::BleName, "BLE-1"),
         escBt("\x06\x39"
               "BLE-1"sv)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.built, row.expected) << row.row;
    }
    EXPECT_EQ(bleCommand(true, true).size(), 10u);
}

// --- Texts in the printer's code page ----------------------------------------------------------

TEST(CodePage, TextsBecomeTheBytesOfTheCodePageOrAreRefused) {
    const struct {
        const char* text;
        CodePage codePage;
        std::optional<std::string> bytes;
    } cases[] = {
        {"Korrin BT", CodePage::Cp1252, "Korrin BT"},
        {"프린터", CodePage::Cp949, "\xC7\xC1\xB8\xB0\xC5\xCD"},
        {"프린터 BT", CodePage::Cp949, "\xC7\xC1\xB8\xB0\xC5\xCD BT"},
        {"Café €", CodePage::Cp1252, "Caf\xE9 \x80"},
        {"Ω", CodePage::Cp949, "\xA5\xD8"},
        {"", CodePage::Cp1252, ""},
        // No byte form: refused, never sent as '?'.
        {"Ωmega", CodePage::Cp1252, std::nullopt},
        {"프린터", CodePage::Cp1252, std::nullopt},
        {"name 😀", CodePage::Cp949, std::nullopt},
        {"bad \xFF utf-8", CodePage::Cp1252, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCodePage(c.text, c.codePage), c.bytes) << c.text;
    }
}

TEST(CodePage, RepliesBecomeUtf8WithUndefinedBytesMarked) {
    EXPECT_EQ(fromCodePage("\xC7\xC1\xB8\xB0\xC5\xCD", CodePage::Cp949), "프린터");
    EXPECT_EQ(fromCodePage("Caf\xE9", CodePage::Cp1252), "Café");
    EXPECT_EQ(fromCodePage("a\x81z", CodePage::Cp1252), "a\uFFFDz");
    EXPECT_EQ(fromCodePage("ab\xC7", CodePage::Cp949), "ab\uFFFD");  // lead byte cut off
    EXPECT_EQ(characterCount("프린터 BT"), 6u);
}

TEST(CodePage, TheLengthByteCountsTheConvertedBytes) {
    const std::optional<std::string> name = toCodePage("프린터", CodePage::Cp949);
    ASSERT_TRUE(name);
    EXPECT_EQ(textFieldCommand(TextField::DeviceName, *name),
              escBt("\x07\x81\xC7\xC1\xB8\xB0\xC5\xCD"));
}

// --- Replies -----------------------------------------------------------------------------------

TEST(BluetoothReplies, QuotesAreRemovedFromBothEnds) {
    const struct {
        std::string_view reply;
        std::string_view text;
    } cases[] = {
        {"\"Korrin BT\"", "Korrin BT"},
        {"Korrin BT", "Korrin BT"},
        {"\"open", "open"},
        {"a\"b\"", "a\"b"},
        {"\"\"x\"\"", "x"},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutSurroundingQuotes(c.reply), c.text) << c.reply;
    }
}

TEST(BluetoothReplies, TextEndsAtNulAndAtTheLimit) {
    const Bytes reply = bytesOf(std::string_view("\"00:1A\"\0junk", 12));
    EXPECT_EQ(replyText(reply, reply.size()), "\"00:1A\"");
    const Bytes longReply(40, 'A');
    EXPECT_EQ(replyText(longReply, 31), std::string(31, 'A'));
}

// --- Exchanges against the virtual printer -----------------------------------------------------

// A virtual printer behind an open link of the test's kind: COM1 on a pseudo-terminal, or a USB
// printer on the fake bus.
class BluetoothExchange : public testing::TestWithParam<ConnectionKind> {
protected:
    void SetUp() override {
        link = makeLink(GetParam(), target.settings());
        ASSERT_EQ(link->Open(), 0);
    }
    void TearDown() override { link->Close(); }

    vp::BluetoothDevice& bluetooth() { return target.printer().bluetooth(); }
    void configure(const vp::BluetoothConfig& config) { bluetooth().setConfig(config); }
    // Waits until the printer has taken count Bluetooth commands.
    bool receivedCommands(std::size_t count) {
        return waitUntil([&] { return bluetooth().received().size() == count; });
    }
    // Runs each command once the printer has taken the one before: on a pseudo-terminal the purge
    // of a reopening Open also drops bytes the printer has not read yet.
    void sendOneByOne(const std::vector<std::function<void(Link&)>>& commands) {
        for (const auto& command : commands) {
            const std::size_t before = bluetooth().received().size();
            command(*link);
            ASSERT_TRUE(receivedCommands(before + 1));
        }
    }
    std::size_t receivedCount(const Bytes& command) {
        const auto received = bluetooth().received();
        return static_cast<std::size_t>(
            std::count(received.begin(), received.end(), interfaceCommand(command)));
    }

    PrinterOnLink target{GetParam()};
    std::unique_ptr<Link> link;
};

INSTANTIATE_TEST_SUITE_P(Links, BluetoothExchange,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                         [](const auto& info) {
                             return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
                         });

TEST_P(BluetoothExchange, ReadsAddressDiscoverableModeAndName) {
    const auto information = readBluetoothInformation(*link, CodePage::Cp1252);
    ASSERT_TRUE(information);
    EXPECT_EQ(information->address, "00:1A:2B:3C:4D:5E");
    EXPECT_TRUE(information->discoverable);
    EXPECT_EQ(information->name, "Korrin BT");
    EXPECT_EQ(bluetooth().received(), (std::vector{interfaceCommand(bytesOf(kAddressQuery)),
                                                   interfaceCommand(bytesOf(kDiscoverableQuery)),
                                                   interfaceCommand(bytesOf(kNameQuery))}));
}

TEST_P(BluetoothExchange, SavedSettingsAreReadBack) {
    const auto save = [](TextField field, const char* text) {
        return [field, text](Link& link) {
            EXPECT_TRUE(saveTextField(link, field, text, CodePage::Cp949).sent());
        };
    };
    sendOneByOne({
        save(TextField::DeviceName, "프린터-2"),
        save(TextField::Pin, "1234"),
        [](Link& link) { saveDiscoverableMode(link, false); },
        [](Link& link) { savePairingMode(link, PairingMode::Pincode); },
        [](Link& link) { switchIosAutoConnection(link, true); },
        [](Link& link) { switchBle(link, true); },
        save(TextField::BleName, "BLE 이름"),
    });

    vp::BluetoothSettings expected;
    expected.name = "\xC7\xC1\xB8\xB0\xC5\xCD-2";
    expected.pin = "1234";
    expected.discoverable = false;
    expected.pairingMode = 'P';
    expected.iosAutoConnection = true;
    expected.bleOn = true;
    expected.bleName = *toCodePage("BLE 이름", CodePage::Cp949);
    EXPECT_EQ(bluetooth().state(), expected);

    const auto information = readBluetoothInformation(*link, CodePage::Cp949);
    ASSERT_TRUE(information);
    EXPECT_FALSE(information->discoverable);
    EXPECT_EQ(information->name, "프린터-2");
    EXPECT_EQ(readBleName(*link, CodePage::Cp949), "BLE 이름");
}

TEST_P(BluetoothExchange, SwitchesAreStored) {
    sendOneByOne({
        [](Link& link) { switchBle(link, true); },
        [](Link& link) { switchIosAutoConnection(link, true); },
        [](Link& link) { savePairingMode(link, PairingMode::NumericComparison); },
    });
    vp::BluetoothSettings settings = bluetooth().state();
    EXPECT_TRUE(settings.bleOn);
    EXPECT_TRUE(settings.iosAutoConnection);
    EXPECT_EQ(settings.pairingMode, 'Y');
    sendOneByOne({
        [](Link& link) { switchBle(link, false); },
        [](Link& link) { switchIosAutoConnection(link, false); },
        [](Link& link) { saveDiscoverableMode(link, false); },
        [](Link& link) { saveDiscoverableMode(link, true); },
    });
    settings = bluetooth().state();
    EXPECT_FALSE(settings.bleOn);
    EXPECT_FALSE(settings.iosAutoConnection);
    EXPECT_TRUE(settings.discoverable);
}

TEST_P(BluetoothExchange, DirectCommandPrinterSwitchesBleWithTheMakerTagCommand) {
    link->setFamily(PrinterFamily::DirectCommand);
    switchBle(*link, true);
    ASSERT_TRUE(receivedCommands(1));
    EXPECT_EQ(bluetooth().received().back(),
              (vp::BluetoothDevice::Received{vp::BluetoothCommand::DirectBle,
                                             bytesOf("\x1B#tarvo\x02\x42\x01")}));
    EXPECT_TRUE(bluetooth().state().bleOn);
    switchBle(*link, false);
    ASSERT_TRUE(receivedCommands(2));
    EXPECT_FALSE(bluetooth().state().bleOn);
}

TEST_P(BluetoothExchange, AddressIsAskedAgainUntilItComesWhole) {
    const struct {
        int shortReplies;
        bool read;
        std::size_t addressQueries;
    } cases[] = {
        {1, true, 2},     // 17 bytes, then the quoted 19
        {10, true, 11},   // the tenth repetition still counts
        {11, false, 11},  // ten repetitions without 19 bytes: read failure
    };
    for (const auto& c : cases) {
        configure({.shortAddressReplies = c.shortReplies});
        bluetooth().clearReceived();
        const auto information = readBluetoothInformation(*link, CodePage::Cp1252);
        EXPECT_EQ(information.ok(), c.read) << c.shortReplies;
        if (information) {
            EXPECT_EQ(information->address, "00:1A:2B:3C:4D:5E");
        }
        EXPECT_EQ(receivedCount(bytesOf(kAddressQuery)), c.addressQueries) << c.shortReplies;
        EXPECT_EQ(receivedCount(bytesOf(kDiscoverableQuery)), c.read ? 1u : 0u);
    }
}

// Unplugged once it has answered the address query: every later query and command fails with the
// link's reason, and the printer keeps what it had.
TEST_P(BluetoothExchange, AnUnpluggedPrinterFailsTheReadsAndTheSavesWithTheLinksReason) {
    vp::PrinterConfig config = target.printer().config();
    config.unplugAfter = vp::UnplugTrigger{bytesOf(kAddressQuery)};
    target.printer().setConfig(config);
    const auto information = readBluetoothInformation(*link, CodePage::Cp1252);
    ASSERT_FALSE(information);
    EXPECT_EQ(information.error().failure, ParseFailure::Missing);
    EXPECT_EQ(information.error().detail.rfind("discoverable query: not sent: ", 0), 0u)
        << information.error().detail;

    const struct {
        const char* save;
        std::function<SaveResult(Link&)> run;
        SaveOutcome outcome;
    } cases[] = {
        {"device name",
         [](Link& l) { return saveTextField(l, TextField::DeviceName, "N", CodePage::Cp1252); },
         SaveOutcome::WriteFailed},
        {"PIN", [](Link& l) { return saveTextField(l, TextField::Pin, "1", CodePage::Cp1252); },
         SaveOutcome::WriteFailed},
        {"discoverable", [](Link& l) { return saveDiscoverableMode(l, false); },
         SaveOutcome::WriteFailed},
        {"iOS", [](Link& l) { return switchIosAutoConnection(l, true); },
         SaveOutcome::ReopenFailed},
        {"pairing", [](Link& l) { return savePairingMode(l, PairingMode::Pincode); },
         SaveOutcome::ReopenFailed},
        {"BLE", [](Link& l) { return switchBle(l, true); }, SaveOutcome::ReopenFailed},
        {"BLE name",
         [](Link& l) { return saveTextField(l, TextField::BleName, "B", CodePage::Cp1252); },
         SaveOutcome::ReopenFailed},
    };
    for (const auto& c : cases) {
        const SaveResult result = c.run(*link);
        EXPECT_EQ(result.outcome, c.outcome) << c.save;
        EXPECT_TRUE(result.linkFailed()) << c.save;
        EXPECT_FALSE(result.cause.empty()) << c.save;
    }
    const auto bleName = readBleName(*link, CodePage::Cp1252);
    ASSERT_FALSE(bleName);
    EXPECT_EQ(bleName.error().detail.rfind("BLE name query: not sent: ", 0), 0u)
        << bleName.error().detail;
    EXPECT_EQ(bluetooth().state(), vp::BluetoothSettings{});
    EXPECT_EQ(bluetooth().received(), std::vector{interfaceCommand(bytesOf(kAddressQuery))});
}

TEST_P(BluetoothExchange, SilentPrinterFailsTheReadsWithinTheBound) {
    configure({.silent = true});
    const auto start = Clock::now();
    EXPECT_FALSE(readBluetoothInformation(*link, CodePage::Cp1252));
    EXPECT_FALSE(readBleName(*link, CodePage::Cp1252));
    EXPECT_LT(elapsedMs(start), 2 * kBluetoothReplyBoundMs + 3000);
}

TEST_P(BluetoothExchange, TextsAreCheckedBeforeAnythingIsSent) {
    const std::string eighteen = "ABCDEFGHIJKLMNOPQR";
    const std::string eighteenKorean = "가나다라마바사아자차카타파하가나다라";
    const struct {
        TextField field;
        std::string text;
        CodePage codePage;
        SaveOutcome outcome;
    } cases[] = {
        {TextField::DeviceName, eighteen, CodePage::Cp1252, SaveOutcome::Sent},
        {TextField::DeviceName, eighteenKorean, CodePage::Cp949, SaveOutcome::Sent},
        {TextField::DeviceName, eighteen + "S", CodePage::Cp1252, SaveOutcome::TooLong},
        {TextField::DeviceName, "Ωmega", CodePage::Cp1252, SaveOutcome::NotStorable},
        {TextField::DeviceName, "Ωmega", CodePage::Cp949, SaveOutcome::Sent},
        {TextField::BleName, eighteen, CodePage::Cp1252, SaveOutcome::Sent},
        {TextField::BleName, eighteenKorean + "가", CodePage::Cp949, SaveOutcome::TooLong},
        {TextField::BleName, "한글", CodePage::Cp1252, SaveOutcome::NotStorable},
        {TextField::Pin, "12345678", CodePage::Cp1252, SaveOutcome::Sent},
        {TextField::Pin, "12é", CodePage::Cp949, SaveOutcome::NotStorable},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(saveTextField(*link, c.field, c.text, c.codePage).outcome, c.outcome) << c.text;
        if (c.outcome == SaveOutcome::Sent) {
            ++sent;
            const Bytes command = textFieldCommand(c.field, *toCodePage(c.text, c.codePage));
            EXPECT_TRUE(waitUntil([&] { return receivedCount(command) == 1; })) << c.text;
        }
        EXPECT_EQ(bluetooth().received().size(), sent) << c.text;
    }
    EXPECT_EQ(bluetooth().state().pin, "12345678");
}

// Serial shows the reopening: every Open shakes hands with the printer again.
TEST(BluetoothReopen, IosPairingAndBleCommandsFollowAFreshConnection) {
    vp::VirtualPrinter printer;
    ScopedEnvironment com1("KORRIN_COM1", printer.serveSerial());
    const std::unique_ptr<Link> link = makeLink(ConnectionKind::Serial, {.portText = "COM1"});
    ASSERT_EQ(link->Open(), 0);
    const Bytes handshake = bytesOf(kHandshakePrefix);
    const struct {
        const char* command;
        std::function<void(Link&)> send;
        bool reopened;
    } cases[] = {
        {"device name",
         [](Link& l) { saveTextField(l, TextField::DeviceName, "N", CodePage::Cp1252); }, false},
        {"PIN", [](Link& l) { saveTextField(l, TextField::Pin, "1", CodePage::Cp1252); }, false},
        {"discoverable", [](Link& l) { saveDiscoverableMode(l, true); }, false},
        {"iOS", [](Link& l) { switchIosAutoConnection(l, true); }, true},
        {"pairing", [](Link& l) { savePairingMode(l, PairingMode::Pincode); }, true},
        {"BLE", [](Link& l) { switchBle(l, true); }, true},
        {"BLE name", [](Link& l) { saveTextField(l, TextField::BleName, "B", CodePage::Cp1252); },
         true},
        {"BLE name query", [](Link& l) { readBleName(l, CodePage::Cp1252); }, true},
    };
    for (const auto& c : cases) {
        printer.clearTranscript();
        printer.bluetooth().clearReceived();
        c.send(*link);
        ASSERT_TRUE(waitUntil([&] { return printer.bluetooth().received().size() == 1; }))
            << c.command;
        const Bytes received = printer.received();
        EXPECT_EQ(
            received.size() > 0 && std::equal(handshake.begin(), handshake.end(), received.begin()),
            c.reopened)
            << c.command;
    }
    link->Close();
}

// Parallel and Ethernet carry no Bluetooth commands: the link is used as opened, nothing goes out
// and a read fails after the reply bound.
TEST(BluetoothOverEthernet, NothingIsSentAndReadsFailAfterTheBound) {
    vp::VirtualPrinter printer;
    const std::string address = "127.93.0.8";
    printer.attach(std::make_unique<vp::TcpEndpoint>(printer, address));
    const std::unique_ptr<Link> link = makeLink(ConnectionKind::Ethernet, {.portText = address});
    ASSERT_EQ(link->Open(), 0);
    const Bytes afterOpen = printer.received();

    const auto start = Clock::now();
    EXPECT_FALSE(readBluetoothInformation(*link, CodePage::Cp1252));
    const int elapsed = elapsedMs(start);
    EXPECT_GE(elapsed, kBluetoothReplyBoundMs - 100);
    EXPECT_LT(elapsed, kBluetoothReplyBoundMs + 3000);

    // Nothing to send counts as done, as the window's buttons show it.
    EXPECT_TRUE(saveTextField(*link, TextField::DeviceName, "Name", CodePage::Cp1252).sent());
    EXPECT_TRUE(saveDiscoverableMode(*link, false).sent());
    EXPECT_TRUE(switchBle(*link, true).sent());
    EXPECT_TRUE(switchIosAutoConnection(*link, true).sent());
    EXPECT_TRUE(savePairingMode(*link, PairingMode::Pincode).sent());
    // A command would have arrived by the time a reply could come back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(printer.received(), afterOpen);
    EXPECT_TRUE(printer.bluetooth().received().empty());
    EXPECT_FALSE(contains(printer.received(), bytesOf(kBluetoothCommandPrefix)));
    EXPECT_EQ(printer.bluetooth().state(), vp::BluetoothSettings{});
    link->Close();
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "connection/check_communication.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "connection/serial_port.h"
#include "link_test_support.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::HandshakeBehaviour;
using vp::PrinterConfig;

const Bytes kHandshakeStart{0x1C, 0x5E, 0x3F};

// A virtual printer on a pseudo-terminal that COM7 resolves to.
class SerialPrinter : public testing::Test {
protected:
    vp::VirtualPrinter printer;
    ScopedEnvironment com7{"KORRIN_COM7", printer.serveSerial()};
    ConnectionSettings settings{"COM7", 38400, 0, 0, 0, 0};
};

TEST_F(SerialPrinter, OpenShakesHandsWithThePrinter) {
    CSerialPort port(settings);
    EXPECT_EQ(port.Open(), 0);
    EXPECT_TRUE(contains(printer.received(), kHandshakeStart));
    port.Close();
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPrinter, FailedHandshakesReturnTwoAndLeaveThePortOpen) {
    for (const auto behaviour : kFailedHandshakes) {
        configure(printer, [&](PrinterConfig& c) { c.handshake = behaviour; });
        CSerialPort port(settings);
        EXPECT_EQ(port.Open(), 2) << static_cast<int>(behaviour);
        EXPECT_TRUE(port.isOpen());
        port.Close();
    }
}

TEST_F(SerialPrinter, DirectCommandPrinterSkipsTheHandshake) {
    configure(printer, [](PrinterConfig& c) { c.handshake = HandshakeBehaviour::Silent; });
    CSerialPort port(settings);
    port.setFamily(PrinterFamily::DirectCommand);
    EXPECT_EQ(port.Open(), 0);
    EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
}

TEST_F(SerialPrinter, IdentityQueryNamesTheModel) {
    for (const auto& c : identityCases({{"PX207 _R7WD391520", kIdentityDirectCommandModel}})) {
        configure(printer, [&](PrinterConfig& config) { config.identityReply = c.reply; });
        CSerialPort port(settings);
        EXPECT_EQ(port.OpenAndIdentify(), c.expected) << *c.reply;
        EXPECT_FALSE(contains(printer.received(), kHandshakeStart));
        port.Close();
    }
}

TEST_F(SerialPrinter, IdentityReplyGatheredFromPiecesAndLateReplies) {
    configure(printer, [](PrinterConfig& c) { c.timing = {1200, 3, 20}; });
    CSerialPort port(settings);
    EXPECT_EQ(port.OpenAndIdentify(), kIdentityPx207);
}

TEST_F(SerialPrinter, SilentPrinterGivesNoIdentityWithinAboutTwoSeconds) {
    configure(printer, [](PrinterConfig& c) { c.identityReply.reset(); });
    CSerialPort port(settings);
    const auto start = Clock::now();
    EXPECT_EQ(port.OpenAndIdentify(), kIdentityNoReply);
    EXPECT_GE(elapsedMs(start), 1900);
    EXPECT_LT(elapsedMs(start), 4000);
}

TEST_F(SerialPrinter, UnsupportedParametersFailAndLeaveThePortToBeClosed) {
    const ConnectionSettings unsupported[] = {
        {"COM7", 230400, 0, 0, 0, 0},
        {"COM7", 38400, 2, 0, 0, 0},
        {"COM7", 38400, 0, 3, 0, 0},
        {"COM7", 38400, 0, 0, 2, 0},
    };
    for (const auto& parameters : unsupported) {
        CSerialPort port(parameters);
        EXPECT_EQ(port.Open(), -1) << parameters.baudRate;
        EXPECT_TRUE(port.isOpen());
        port.Close();
    }
}

// A pseudo-terminal keeps eight data bits and no parity, so only those vary on a real port.
TEST_F(SerialPrinter, EverySupportedBaudRateAndFlowControlCarriesAReply) {
    for (const int baud : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        for (int flow = 0; flow <= 3; ++flow) {
            CSerialPort port({"COM7", baud, 0, 0, 1, flow});
            // The identity reply holds no XON or XOFF byte that Xon/Xoff would swallow.
            EXPECT_EQ(port.OpenAndIdentify(), kIdentityPx207) << baud << " flow " << flow;
        }
    }
}

TEST_F(SerialPrinter, OpenFailuresNameTheirCause) {
    ::setenv("KORRIN_COM7", "/nonexistent/ttyKORRIN", 1);
    CSerialPort missing(settings);
    EXPECT_EQ(missing.Open(), -1);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.lastError(), "No such file or directory: /nonexistent/ttyKORRIN");

    CSerialPort unknown({"COM77", 38400, 0, 0, 0, 0});
    EXPECT_EQ(unknown.Open(), -1);
    EXPECT_FALSE(unknown.lastError().empty());
}

TEST_F(SerialPrinter, APortBelongsToOneHandleAtATime) {
    CSerialPort first(settings);
    CSerialPort second(settings);
    ASSERT_EQ(first.Open(), 0);
    EXPECT_EQ(second.Open(), -1);
    EXPECT_NE(second.lastError().find(": /dev/pts/"), std::string::npos) << second.lastError();
    first.Close();
    EXPECT_EQ(second.Open(), 0);
}

TEST_F(SerialPrinter, ReadReturnsAtOnceWhenNothingWaits) {
    CSerialPort port(settings);
    ASSERT_EQ(port.Open(), 0);
    std::array<std::uint8_t, 16> buffer{};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
    EXPECT_LT(elapsedMs(start), 50);  // the read time-out is 100 ms: it was not waited for
}

TEST_F(SerialPrinter, ZeroCountWriteReturnsZeroAndClearsWaitingBytes) {
    CSerialPort port(settings);
    ASSERT_EQ(port.Open(), 0);
    printer.sendUnasked({0x12, 0x34});
    ASSERT_TRUE(port.waitReadable(1000));
    EXPECT_EQ(port.Write(nullptr, 0), 0);
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(port.Read(buffer.data(), 16), 0);
}

TEST_F(SerialPrinter, WriteDiscardsStaleBytesButKeepsTheReply) {
    CSerialPort port(settings);
    ASSERT_EQ(port.Open(), 0);
    printer.sendUnasked({'s', 't', 'a', 'l', 'e'});
    ASSERT_TRUE(port.waitReadable(1000));
    ASSERT_EQ(port.Write(kIdentityQuery.data(), 3), 1);
    std::array<std::uint8_t, 64> reply{};
    const int count = readFirstReply(port, reply.data(), 64, 2000);
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + count), "PX207 V123");
}

TEST_F(SerialPrinter, LongWritesArriveWhole) {
    CSerialPort port(settings);
    ASSERT_EQ(port.Open(), 0);
    printer.clearTranscript();
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>('A' + i % 26);  // print data, no command among it
    }
    EXPECT_EQ(port.Write(data.data(), static_cast<int>(data.size())), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int attempt = 0; attempt < 50 && printer.received().size() < data.size(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(printer.received(), data);
}

TEST_F(SerialPrinter, ClosedPortNeitherWritesNorReads) {
    CSerialPort port(settings);
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.Write(&byte, 1), 0);
    std::uint8_t buffer = 0;
    EXPECT_EQ(port.Read(&buffer, 1), 0);
    EXPECT_EQ(port.Close(), 0);
}

// Check Communication on the device side, through the serial link.
TEST_F(SerialPrinter, CheckCommunicationOutcomes) {
    const struct {
        const char* name;
        std::optional<std::string> identity;
        std::optional<std::string> emulation;
        HandshakeBehaviour handshake;
        CheckOutcome outcome;
        bool direct;
        bool handshakeSent;
        ModelCode model;  // of the session a passed check produces
    } cases[] = {
        {"command-string", "PX207 V123", "1", HandshakeBehaviour::Correct, CheckOutcome::Passed,
         false, true, ModelCode::PX207},
        {"other model", "K520 V300", std::nullopt, HandshakeBehaviour::Correct,
         CheckOutcome::Passed, false, true, ModelCode::K520},
        {"direct-command", vp::kDirectCommandIdentityReply, std::nullopt,
         HandshakeBehaviour::Silent, CheckOutcome::Passed, true, false, ModelCode::Generic},
        {"PX207 not ESC/POS", "PX207 V123", "0", HandshakeBehaviour::Correct,
         CheckOutcome::EmulationRefused, false, false, ModelCode::Generic},
        {"PX207 silent emulation", "PX207 V123", std::nullopt, HandshakeBehaviour::Correct,
         CheckOutcome::EmulationRefused, false, false, ModelCode::Generic},
        {"silent printer", std::nullopt, std::nullopt, HandshakeBehaviour::Silent,
         CheckOutcome::OpenFailed, false, true, ModelCode::Generic},
        {"wrong handshake", "K520 V300", std::nullopt, HandshakeBehaviour::Wrong,
         CheckOutcome::OpenFailed, false, true, ModelCode::Generic},
    };
    for (const auto& c : cases) {
        configure(printer, [&](PrinterConfig& config) {
            config.identityReply = c.identity;
            config.emulationReply = c.emulation;
            config.handshake = c.handshake;
        });
        printer.clearTranscript();
        CSerialPort port(settings);
        const CheckResult result = checkCommunication(port);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.session.family == PrinterFamily::DirectCommand, c.direct) << c.name;
        EXPECT_EQ(DirectCommandPrinter == 1, c.direct) << c.name;
        EXPECT_EQ(result.session.model, c.model) << c.name;
        if (c.outcome == CheckOutcome::Passed) {
            EXPECT_EQ(result.session.kind, ConnectionKind::Serial) << c.name;
            EXPECT_EQ(result.session.identityReply, *c.identity) << c.name;
        }
        EXPECT_EQ(contains(printer.received(), kHandshakeStart), c.handshakeSent) << c.name;
        EXPECT_FALSE(port.isOpen()) << c.name;
    }
}

TEST_F(SerialPrinter, CheckCommunicationReportsWhyThePortDidNotOpen) {
    ::setenv("KORRIN_COM7", "/nonexistent/ttyKORRIN", 1);
    CSerialPort port(settings);
    const CheckResult result = checkCommunication(port);
    EXPECT_EQ(result.outcome, CheckOutcome::OpenFailed);
    EXPECT_EQ(result.cause, "No such file or directory: /nonexistent/ttyKORRIN");
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The read and write sequences of the settings records against the virtual printer on a serial
// pseudo-terminal: what is sent, what is kept, and how a silent printer ends a sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "connection/link.h"
#include "connection/printer_queries.h"
#include "link_test_support.h"
#include "models/printer_models.h"
#include "record_commands.h"
#include "settings/records/change_tracking.h"
#include "settings/records/record_sequences.h"
#include "virtual_printer/settings_records.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;
using vp::RecordCommand;
using vp::RecordsConfig;

// The virtual printer on a pseudo-terminal that COM7 resolves to.
class RecordsOverSerial : public testing::Test {
protected:
    vp::VirtualPrinter printer;
    ScopedEnvironment com7{"KORRIN_COM7", printer.serveSerial()};
    std::vector<int> positions;

    vp::SettingsRecordsDevice& records() { return printer.settingsRecords(); }

    void imitate(ModelCode model, const std::function<void(RecordsConfig&)>& change = {}) {
        vp::imitateModel(printer, model);
        configure(records(), [&](RecordsConfig& config) {
            if (change) {
                change(config);
            }
        });
    }

    // Runs a sequence on a fresh serial link, noting the progress positions and starting the
    // printer's record of what it received afresh.
    template <typename Sequence>
    SequenceResult run(Sequence sequence) {
        printer.clearTranscript();
        records().clearReceived();
        positions.clear();
        const auto link = makeLink(ConnectionKind::Serial, {"COM7", 38400, 0, 0, 0, 0});
        return sequence(*link,
                        [this](ProgressStep step) { positions.push_back(progressPosition(step)); });
    }
    SequenceResult read(StoredSettings& settings, StoredSettings& asRead, bool korean) {
        return run([&](Link& link, const ProgressCallback& progress) {
            return ReadStoredSettings(link, settings, asRead, korean, progress);
        });
    }
    SequenceResult write(const StoredSettings& settings, StoredSettings& asRead, bool korean) {
        const SequenceResult result = run([&](Link& link, const ProgressCallback& progress) {
            return WriteStoredSettings(link, settings, asRead, korean, progress);
        });
        waitUntilAllArrived();
        return result;
    }
    // A write is not answered: its last bytes may still be on their way through the
    // pseudo-terminal when the sequence returns. Done once nothing new came for a while.
    void waitUntilAllArrived() {
        constexpr auto kQuiet = std::chrono::milliseconds(150);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        std::size_t count = printer.received().size();
        auto lastChange = Clock::now();
        while (Clock::now() - lastChange < kQuiet && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (const std::size_t now = printer.received().size(); now != count) {
                count = now;
                lastChange = Clock::now();
            }
        }
    }

    std::vector<RecordCommand> commandsReceived() {
        std::vector<RecordCommand> names;
        for (const auto& received : records().received()) {
            names.push_back(received.command);
        }
        return names;
    }
    std::optional<Bytes> received(RecordCommand name) {
        for (const auto& received : records().received()) {
            if (received.command == name) {
                return received.bytes;
            }
        }
        return std::nullopt;
    }
    // Korrin sent the handshake, the model query when asked, and the record commands the printer
    // recognised: not one byte more (a longer write would leave bytes the printer ignores).
    void expectNothingButRecordCommands(bool modelQuery) {
        const auto commands = records().received();
        const std::size_t recordBytes =
            std::accumulate(commands.begin(), commands.end(), std::size_t{0},
                            [](std::size_t sum, const vp::ReceivedRecordCommand& c) {
                                return sum + c.bytes.size();
                            });
        EXPECT_EQ(printer.received().size(),
                  kHandshakeCommandLength + (modelQuery ? kIdentityQuery.size() : 0) + recordBytes);
    }
};

TEST_F(RecordsOverSerial, ReadsTheRecordsOfEachModel) {
    using C = RecordCommand;
    const struct {
        ModelCode model;
        bool korean;
        std::vector<RecordCommand> commands;
        std::vector<int> positions;
        const char* firmware;
    } cases[] = {
        {ModelCode::K520,
         true,
         {C::SelectAndAskModelId, C::SerialRead, C::PrinterRead, C::WidthRead, C::KoreaRead,
          C::Option2Read, C::EthernetRead},
         {10, 25, 35, 50, 70, 70, 90, 100},
         "3.00"},
        {ModelCode::QR880,
         false,
         {C::SelectAndAskModelId, C::SerialRead, C::PrinterRead, C::WidthRead, C::Option2Read,
          C::EthernetRead},
         {10, 25, 35, 50, 70, 70, 90, 100},
         "5.10"},
        {ModelCode::PX207,
         true,
         {C::SelectAndAskModelId, C::PrinterRead, C::ExtendedBlockRead, C::EthernetRead},
         {10, 25, 35, 70, 90, 100},
         "1.23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vp::modelReplyFor(c.model));
        imitate(c.model);
        StoredSettings settings;
        StoredSettings asRead;
        ASSERT_TRUE(read(settings, asRead, c.korean).completed());
        EXPECT_EQ(commandsReceived(), c.commands);
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(settings.model, c.model);
        EXPECT_EQ(settings.firmwareVersion, c.firmware);
        EXPECT_EQ(asRead, settings);
        expectNothingButRecordCommands(true);
        EXPECT_EQ(settings.ethernetPresent, 1);
        EXPECT_EQ(settings.ipAddress, "192.168.0.100");
        EXPECT_EQ(settings.port, 9100);
        EXPECT_EQ(settings.paperReduce, 0x39);
        EXPECT_EQ(settings.barcodeHeightReduce, 3);
    }
}

// Each row's sample printer reads through: it names its row's model, is asked for the records the
// row lists (the KOREA record with a Korean interface) and no others, and has the Ethernet
// interface and OPTION2 record its row says.
TEST_F(RecordsOverSerial, EveryModelsSamplePrinterReadsThroughAsItsRowSays) {
    const std::pair<Record, std::span<const std::uint8_t>> reads[] = {
        {Record::Serial, kSerialRead},   {Record::Printer, kPrinterRead},
        {Record::Width, kWidthRead},     {Record::Korea, kKoreaRead},
        {Record::Option2, kOption2Read}, {Record::ExtendedBlock, extended_block::kReadRequest},
    };
    for (const PrinterModel& row : kPrinterModels) {
        SCOPED_TRACE(row.sample.modelReply);
        imitate(row.code);
        StoredSettings settings;
        StoredSettings asRead;
        ASSERT_TRUE(read(settings, asRead, true).completed());
        EXPECT_EQ(settings.model, row.code);
        const Bytes sent = printer.received();
        for (const auto& [record, command] : reads) {
            const bool asked =
                std::search(sent.begin(), sent.end(), command.begin(), command.end()) != sent.end();
            EXPECT_EQ(asked, row.records.has(record)) << static_cast<int>(record);
        }
        EXPECT_EQ(settings.ethernetPresent, row.sample.ethernetInterface ? 1 : 0);
        EXPECT_EQ(settings.option2Present, row.sample.option2ReplyLength ? 1 : 0);
    }
}

TEST_F(RecordsOverSerial, ReadKeepsTheValuesOfEveryRecord) {
    imitate(ModelCode::K520);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, true).completed());
    const vp::RecordsMemory memory = records().state();
    EXPECT_EQ(settings.baudIndex, memory.serial[0]);
    EXPECT_EQ(settings.stopBits, memory.serial[4]);
    EXPECT_EQ(settings.density, memory.printer[0]);
    EXPECT_EQ(settings.printerByte6, memory.printer[5]);
    EXPECT_EQ(settings.externalBuzzer, memory.printer[7]);
    EXPECT_EQ(settings.printingWidth, memory.width[0]);
    EXPECT_EQ(settings.melodyType, memory.korea[3]);
    EXPECT_EQ(settings.errorBeep, memory.option2[0]);
    EXPECT_EQ(settings.coverCloseFeed, memory.option2[8]);
    EXPECT_EQ(settings.printerReplyLength, 10);
    EXPECT_EQ(settings.option2ExtraLength, 1);
    EXPECT_EQ(settings.option2Present, 1);
}

TEST_F(RecordsOverSerial, SavedEditsAreWhatAFreshReadShows) {
    imitate(ModelCode::K520);
    // Late replies in pieces: the link gathers each reply whole.
    auto config = printer.config();
    config.timing = {60, 3, 20};  // within the time the device handshake waits
    printer.setConfig(config);

    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, true).completed());
    settings.baudIndex = 0;
    settings.codePage = 0;
    settings.externalBuzzer = 0;
    settings.emulation = 0;
    settings.ipAddress = "10.1.2.3";
    settings.port = 0;
    ASSERT_TRUE(editableFieldsDiffer(settings, asRead));

    ASSERT_TRUE(write(settings, asRead, true).completed());
    using C = RecordCommand;
    EXPECT_EQ(commandsReceived(),
              (std::vector<C>{C::SelectAndAskModelId, C::SerialWrite, C::PrinterWrite,
                              C::KoreaWrite, C::EthernetAddressRead, C::EthernetWrite}));
    // Zero values travel as 0 bytes in commands of their full length.
    EXPECT_EQ(received(C::SerialWrite), recordCommand("#SERIALW", {0, 1, 0, 2, 0}));
    EXPECT_EQ(received(C::PrinterWrite), recordCommand("#PRINTERW", {1, 1, 1, 2, 0, 7, 0, 0}));
    EXPECT_EQ(received(C::KoreaWrite), recordCommand("#KOREAW", {0, 1, 1, 1}));
    EXPECT_EQ(received(C::EthernetWrite),
              recordCommand("#ETHERNET0W",
                            {'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, '_', 10,  1, 2, 3,   '_', 255,
                             255, 255,  0,    '_',  192,  168,  0,    1,   '_', 0, 0, '_', 0}));
    expectNothingButRecordCommands(false);
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 40, 60, 80, 100}));
    EXPECT_EQ(asRead, settings);

    StoredSettings fresh;
    StoredSettings freshAsRead;
    ASSERT_TRUE(read(fresh, freshAsRead, true).completed());
    EXPECT_EQ(fresh, settings);
}

TEST_F(RecordsOverSerial, UnchangedSaveSendsOnlyTheSelectionAndTheEthernetRecord) {
    using C = RecordCommand;
    imitate(ModelCode::K520);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, true).completed());
    ASSERT_TRUE(write(settings, asRead, true).completed());
    EXPECT_EQ(commandsReceived(),
              (std::vector<C>{C::SelectAndAskModelId, C::EthernetAddressRead, C::EthernetWrite}));
    EXPECT_EQ(records().state(), vp::defaultRecordsMemory());
}

TEST_F(RecordsOverSerial, KoreaRecordOnlyForAKoreanInterface) {
    using C = RecordCommand;
    imitate(ModelCode::K520);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, false).completed());
    EXPECT_FALSE(received(C::KoreaRead));

    ASSERT_TRUE(read(settings, asRead, true).completed());
    settings.hangulCode = 0;
    StoredSettings asReadKept = asRead;
    ASSERT_TRUE(write(settings, asReadKept, false).completed());
    EXPECT_FALSE(received(C::KoreaWrite));
    ASSERT_TRUE(write(settings, asRead, true).completed());
    EXPECT_EQ(received(C::KoreaWrite), recordCommand("#KOREAW", {1, 0, 1, 1}));
}

TEST_F(RecordsOverSerial, PrinterWriteCarriesTheValuesItsReplyAnnounced) {
    const struct {
        int replyLength;
        std::optional<Bytes> write;
    } cases[] = {
        {8, recordCommand("#PRINTERW", {0, 1, 1, 2, 5, 7})},
        {9, recordCommand("#PRINTERW", {0, 1, 1, 2, 5, 7, 1})},
        {10, recordCommand("#PRINTERW", {0, 1, 1, 2, 5, 7, 1, 1})},
        {12, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replyLength);
        imitate(ModelCode::K520,
                [&](RecordsConfig& config) { config.printerReplyLength = c.replyLength; });
        records().setState(vp::defaultRecordsMemory());
        StoredSettings settings;
        StoredSettings asRead;
        const SequenceResult readResult = read(settings, asRead, false);
        if (!c.write) {
            // A length no variant has: the reply ran on, and the read fails.
            EXPECT_EQ(readResult.outcome, SequenceOutcome::MalformedReply);
            EXPECT_EQ(readResult.cause, "Bad framing: 12 bytes, not 10");
            continue;
        }
        ASSERT_TRUE(readResult.completed());
        EXPECT_EQ(settings.printerReplyLength, c.replyLength);
        settings.density = 0;
        settings.rotate180 = 1;
        settings.externalBuzzer = 1;
        ASSERT_TRUE(write(settings, asRead, false).completed());
        EXPECT_EQ(received(RecordCommand::PrinterWrite), c.write);
        expectNothingButRecordCommands(false);
    }
}

TEST_F(RecordsOverSerial, PrinterWithoutOption2NeverGetsAnOption2Write) {
    imitate(ModelCode::K70);
    StoredSettings settings;
    StoredSettings asRead;
    const auto start = Clock::now();
    ASSERT_TRUE(read(settings, asRead, false).completed());
    // Two silent bounded waits (OPTION2, ETHERNET) of about two seconds each.
    EXPECT_LT(elapsedMs(start), 2 * kBoundedReplyBoundMs + 3000);
    EXPECT_EQ(settings.option2Present, 0);
    EXPECT_EQ(settings.option2ExtraLength, -10);
    EXPECT_EQ(settings.coverCloseFeed, 2);
    EXPECT_EQ(settings.ethernetPresent, 0);
    EXPECT_EQ(settings.printerReplyLength, 8);

    settings.errorBeep = 1;
    settings.coverCloseFeed = 0;
    ASSERT_TRUE(write(settings, asRead, false).completed());
    EXPECT_EQ(commandsReceived(), std::vector<RecordCommand>{RecordCommand::SelectAndAskModelId});
    expectNothingButRecordCommands(false);
}

TEST_F(RecordsOverSerial, Px207SavesItsBlockAndWrites2400BaudAs9600) {
    using C = RecordCommand;
    imitate(ModelCode::PX207);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, false).completed());
    EXPECT_EQ(settings.macOs, 1);
    EXPECT_EQ(settings.baudIndex, 3);  // 115200 in the block
    EXPECT_EQ(settings.printLanguage, 4);
    EXPECT_EQ(settings.takenSensorLevel, 3);

    settings.baudIndex = 6;  // 2400: the block cannot carry it
    settings.melodyVolume = 0;
    ASSERT_TRUE(write(settings, asRead, false).completed());
    EXPECT_EQ(commandsReceived(),
              (std::vector<C>{C::ExtendedBlockWrite, C::EthernetAddressRead, C::EthernetWrite}));
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 80, 100}));
    const auto block = received(C::ExtendedBlockWrite);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 210u);
    EXPECT_EQ(Bytes(block->begin(), block->begin() + 10), recordCommand("#tarvo\xCAQS"));
    EXPECT_EQ(Bytes(block->begin() + 38, block->begin() + 42), (Bytes{0x80, 0x25, 0, 0}));
    EXPECT_EQ((*block)[76], 0);
    expectNothingButRecordCommands(false);

    settings.autoCutter = 0;
    ASSERT_TRUE(write(settings, asRead, false).completed());
    EXPECT_EQ(commandsReceived(), (std::vector<C>{C::PrinterWrite, C::ExtendedBlockWrite,
                                                  C::EthernetAddressRead, C::EthernetWrite}));

    StoredSettings fresh;
    StoredSettings freshAsRead;
    ASSERT_TRUE(read(fresh, freshAsRead, false).completed());
    EXPECT_EQ(fresh.baudIndex, 0);
    EXPECT_EQ(fresh.melodyVolume, 0);
    EXPECT_EQ(fresh.autoCutter, 0);
}

// A reply one byte short, one byte long or cut off is no record: the read fails with the reason
// and keeps nothing of it. The shorter variants of PRINTER and OPTION2 are what printers with
// fewer values send, and a short ETHERNET reply what printers without the interface send.
TEST_F(RecordsOverSerial, ARecordReplyThatBreaksOffOrRunsOnFailsTheRead) {
    enum class Fault { OneShort, OneLong, CutAt };
    const struct {
        const char* name;
        ModelCode model;
        bool korean;
        Bytes readCommand;
        Fault fault;
        int cutAt;                         // with CutAt
        std::optional<std::string> cause;  // nullopt: a variant, read as such
    } cases[] = {
        {"SERIAL short", ModelCode::K520, false, recordCommand("#SERIALR"), Fault::OneShort, 0,
         "Short reply: 6 of 7 bytes"},
        {"SERIAL long", ModelCode::K520, false, recordCommand("#SERIALR"), Fault::OneLong, 0,
         "Bad framing: 8 bytes, not 7"},
        {"PRINTER short: seven values", ModelCode::K310, false, recordCommand("#PRINTERR"),
         Fault::OneShort, 0, std::nullopt},
        {"PRINTER long", ModelCode::K310, false, recordCommand("#PRINTERR"), Fault::OneLong, 0,
         "Bad framing: 11 bytes, not 10"},
        {"WIDTH short", ModelCode::K520, false, recordCommand("#WIDTHR"), Fault::OneShort, 0,
         "Short reply: 2 of 3 bytes"},
        {"WIDTH long", ModelCode::K520, false, recordCommand("#WIDTHR"), Fault::OneLong, 0,
         "Bad framing: 4 bytes, not 3"},
        {"KOREA short", ModelCode::K520, true, recordCommand("#KOREAR"), Fault::OneShort, 0,
         "Short reply: 5 of 6 bytes"},
        {"KOREA long", ModelCode::K520, true, recordCommand("#KOREAR"), Fault::OneLong, 0,
         "Bad framing: 7 bytes, not 6"},
        {"OPTION2 short: eight values", ModelCode::K520, false, recordCommand("#OPTION2R"),
         Fault::OneShort, 0, std::nullopt},
        {"OPTION2 long", ModelCode::K520, false, recordCommand("#OPTION2R"), Fault::OneLong, 0,
         "Bad framing: 12 bytes, not 11"},
        {"ETHERNET short: no interface", ModelCode::K520, false, recordCommand("#ETHERNET0R"),
         Fault::OneShort, 0, std::nullopt},
        {"ETHERNET long", ModelCode::K520, false, recordCommand("#ETHERNET0R"), Fault::OneLong, 0,
         "Bad framing: 29 bytes, not 28"},
        {"ETHERNET cut: no interface", ModelCode::K520, false, recordCommand("#ETHERNET0R"),
         Fault::CutAt, 14, std::nullopt},
        {"QG short", ModelCode::PX207, false, recordCommand("#tarvo"), Fault::OneShort, 0,
         "Short reply: 209 of 210 bytes"},
        {"QG long", ModelCode::PX207, false, recordCommand("#tarvo"), Fault::OneLong, 0,
         "Bad framing: 211 bytes, not 210"},
        {"QG cut", ModelCode::PX207, false, recordCommand("#tarvo"), Fault::CutAt, 30,
         "Short reply: 30 of 210 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imitate(c.model, [&](RecordsConfig& config) {
            if (c.fault == Fault::CutAt && c.model == ModelCode::PX207) {
                config.extendedReplyLength = c.cutAt;
            } else if (c.fault == Fault::CutAt) {
                config.ethernetReplyLength = c.cutAt;
            }
        });
        configure(printer, [&](vp::PrinterConfig& config) {
            config.malformed = {c.fault == Fault::OneShort  ? vp::Malformation::Short
                                : c.fault == Fault::OneLong ? vp::Malformation::Long
                                                            : vp::Malformation::None,
                                {c.readCommand}};
        });
        StoredSettings settings;
        settings.density = 2;
        StoredSettings asRead;
        const StoredSettings before = settings;
        const SequenceResult result = read(settings, asRead, c.korean);
        if (!c.cause) {
            EXPECT_TRUE(result.completed()) << result.cause;
            continue;
        }
        EXPECT_EQ(result.outcome, SequenceOutcome::MalformedReply);
        EXPECT_EQ(result.cause, *c.cause);
        EXPECT_EQ(settings, before);
        EXPECT_EQ(asRead, StoredSettings{});
    }
}

TEST_F(RecordsOverSerial, AShortEthernetReplyMeansNoEthernet) {
    for (const int length : {27, 14, 1}) {
        SCOPED_TRACE(length);
        imitate(ModelCode::K520,
                [length](RecordsConfig& config) { config.ethernetReplyLength = length; });
        StoredSettings settings;
        StoredSettings asRead;
        ASSERT_TRUE(read(settings, asRead, false).completed());
        EXPECT_EQ(settings.ethernetPresent, 0);
        settings.port = 80;
        ASSERT_TRUE(write(settings, asRead, false).completed());
        EXPECT_EQ(commandsReceived(),
                  std::vector<RecordCommand>{RecordCommand::SelectAndAskModelId});
    }
}

// Without the interface's field no ETHERNET record can be written: an unchanged save skips it,
// but one that changes the interface's values fails instead of reporting them saved.
TEST_F(RecordsOverSerial, UnacceptedAddressReplySkipsTheEthernetWriteAndFailsAChangedOne) {
    using C = RecordCommand;
    imitate(ModelCode::K520, [](RecordsConfig& config) { config.ethernetAddressReplyLength = 7; });
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, false).completed());
    ASSERT_TRUE(write(settings, asRead, false).completed());
    EXPECT_EQ(commandsReceived(), (std::vector<C>{C::SelectAndAskModelId, C::EthernetAddressRead}));

    const StoredSettings before = asRead;
    settings.port = 80;
    const SequenceResult changed = write(settings, asRead, false);
    EXPECT_EQ(changed.outcome, SequenceOutcome::MalformedReply);
    EXPECT_EQ(changed.cause,
              "The Ethernet interface's field reply was not accepted: the Ethernet settings were "
              "not written.");
    EXPECT_EQ(asRead.port, before.port);
    EXPECT_EQ(commandsReceived(), (std::vector<C>{C::SelectAndAskModelId, C::EthernetAddressRead}));
}

TEST_F(RecordsOverSerial, InvalidAddressTextSendsNothing) {
    imitate(ModelCode::K520);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, false).completed());
    settings.gateway = "192.168.0";
    settings.density = 0;
    const StoredSettings before = asRead;
    const SequenceResult result = write(settings, asRead, false);
    EXPECT_EQ(result.outcome, SequenceOutcome::InvalidEthernetAddress);
    EXPECT_TRUE(records().received().empty());
    EXPECT_EQ(asRead, before);
}

TEST_F(RecordsOverSerial, LinkThatDoesNotOpenIsReported) {
    ::setenv("KORRIN_COM7", "/nonexistent/ttyKORRIN", 1);
    StoredSettings settings;
    StoredSettings asRead;
    const SequenceResult readResult = read(settings, asRead, false);
    EXPECT_EQ(readResult.outcome, SequenceOutcome::OpenFailed);
    EXPECT_EQ(readResult.cause, "No such file or directory: /nonexistent/ttyKORRIN");
    EXPECT_EQ(write(settings, asRead, false).outcome, SequenceOutcome::OpenFailed);
}

// A value that no control can show fails the read, naming the field; a value that shows as unknown
// is kept, and a save that does not touch it sends it back as it came.
TEST_F(RecordsOverSerial, ValuesOutsideTheirFieldsFailTheReadOrComeBackUnchanged) {
    imitate(ModelCode::K520);
    vp::RecordsMemory memory = vp::defaultRecordsMemory();
    memory.ethernet[ethernet_layout::kDhcp] = 5;
    records().setState(memory);
    StoredSettings settings;
    settings.density = 2;
    StoredSettings asRead;
    const SequenceResult refused = read(settings, asRead, false);
    EXPECT_EQ(refused.outcome, SequenceOutcome::MalformedReply);
    EXPECT_EQ(refused.cause, "Value out of range: dhcp 5 outside 0..1");
    EXPECT_EQ(settings.density, 2);

    memory = vp::defaultRecordsMemory();
    memory.printer[0] = 7;  // density
    records().setState(memory);
    ASSERT_TRUE(read(settings, asRead, false).completed());
    EXPECT_EQ(settings.density, 7);
    settings.rotate180 = 1;
    ASSERT_TRUE(write(settings, asRead, false).completed());
    EXPECT_EQ(records().state().printer[0], 7);
    EXPECT_EQ(records().state().printer[6], 1);
}

// The printer is unplugged just before one write of a save: that write fails with the link's
// reason, nothing after it is sent, and AsRead stays as read.
struct UnpluggedCase {
    const char* name;
    ModelCode model;
    bool korean;
    std::function<void(StoredSettings&)> change;
    Bytes unplugAfter;                    // the command before the write that fails
    std::vector<RecordCommand> received;  // by the printer during the save
};

void PrintTo(const UnpluggedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnpluggedPrinter : public RecordsOverSerial,
                         public testing::WithParamInterface<UnpluggedCase> {};

TEST_P(UnpluggedPrinter, TheWriteFailsAndTheSaveStopsThere) {
    using C = RecordCommand;
    const UnpluggedCase& c = GetParam();
    imitate(c.model);
    StoredSettings settings;
    StoredSettings asRead;
    ASSERT_TRUE(read(settings, asRead, c.korean).completed());
    c.change(settings);
    configure(printer, [&](vp::PrinterConfig& config) {
        config.unplugAfter = vp::UnplugTrigger{c.unplugAfter};
    });
    const StoredSettings before = asRead;
    const vp::RecordsMemory memory = records().state();
    const SequenceResult result = write(settings, asRead, c.korean);
    EXPECT_EQ(result.outcome, SequenceOutcome::WriteFailed);
    EXPECT_EQ(result.cause.rfind("Input/output error: /dev/pts/", 0), 0u) << result.cause;
    EXPECT_EQ(asRead, before);
    EXPECT_EQ(records().state(), memory);
    std::vector<C> received = commandsReceived();
    EXPECT_EQ(received, c.received);
}

const Bytes kHandshake(kHandshakePrefix.begin(), kHandshakePrefix.end());
const Bytes kSelect(kSelectAndAskModelId.begin(), kSelectAndAskModelId.end());

INSTANTIATE_TEST_SUITE_P(
    Records, UnpluggedPrinter,
    testing::Values(UnpluggedCase{"Select",
                                  ModelCode::K310,
                                  false,
                                  [](StoredSettings& s) { s.density = 0; },
                                  kHandshake,
                                  {}},
                    UnpluggedCase{"Serial",
                                  ModelCode::K310,
                                  false,
                                  [](StoredSettings& s) { s.stopBits = 1; },
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{"Printer",
                                  ModelCode::K310,
                                  false,
                                  [](StoredSettings& s) { s.density = 0; },
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{"Width",
                                  ModelCode::K520,
                                  false,
                                  [](StoredSettings& s) { s.printingWidth = 1 - s.printingWidth; },
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{"Korea",
                                  ModelCode::K520,
                                  true,
                                  [](StoredSettings& s) { s.melodyType = 1 - s.melodyType; },
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{"Option2",
                                  ModelCode::K520,
                                  false,
                                  [](StoredSettings& s) { s.macOs = 1 - s.macOs; },
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{"EthernetAddressRead",
                                  ModelCode::K520,
                                  false,
                                  [](StoredSettings&) {},
                                  kSelect,
                                  {RecordCommand::SelectAndAskModelId}},
                    UnpluggedCase{
                        "EthernetWrite",
                        ModelCode::K520,
                        false,
                        [](StoredSettings& s) { s.port = 80; },
                        recordCommand("#ETHERNET1R"),
                        {RecordCommand::SelectAndAskModelId, RecordCommand::EthernetAddressRead}},
                    UnpluggedCase{"Px207Printer",
                                  ModelCode::PX207,
                                  false,
                                  [](StoredSettings& s) { s.density = 0; },
                                  kHandshake,
                                  {}},
                    UnpluggedCase{"Px207Block",
                                  ModelCode::PX207,
                                  false,
                                  [](StoredSettings& s) { s.melodyVolume = 0; },
                                  kHandshake,
                                  {}}),
    [](const testing::TestParamInfo<UnpluggedCase>& info) { return std::string(info.param.name); });

// A printer that stops answering ends the sequence with the exchange it did not answer, within
// the patient bound, and leaves StoredSettings and AsRead as they were.
struct SilentCase {
    const char* name;
    bool writing;
    std::optional<RecordCommand> silentFrom;  // nullopt: the model query goes unanswered
    Exchange unanswered;
};

void PrintTo(const SilentCase& c, std::ostream* out) {
    *out << c.name;
}

class SilentPrinter : public RecordsOverSerial, public testing::WithParamInterface<SilentCase> {};

TEST_P(SilentPrinter, EndsTheSequenceWithTheUnansweredExchange) {
    const SilentCase& c = GetParam();
    imitate(ModelCode::K520);
    StoredSettings settings;
    StoredSettings asRead;
    if (c.writing) {
        ASSERT_TRUE(read(settings, asRead, true).completed());
        settings.density = 0;
    }
    if (c.silentFrom) {
        imitate(ModelCode::K520, [&](RecordsConfig& config) { config.silentFrom = c.silentFrom; });
    } else {
        configure(printer, [](vp::PrinterConfig& config) { config.identityReply.reset(); });
    }
    const StoredSettings settingsBefore = settings;
    const StoredSettings asReadBefore = asRead;
    const auto start = Clock::now();
    const SequenceResult result =
        c.writing ? write(settings, asRead, true) : read(settings, asRead, true);
    EXPECT_LT(elapsedMs(start), kPatientReplyBoundMs + 4000);
    EXPECT_EQ(result.outcome, SequenceOutcome::NoReply);
    EXPECT_EQ(result.unanswered, c.unanswered);
    EXPECT_EQ(settings, settingsBefore);
    EXPECT_EQ(asRead, asReadBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SilentPrinter,
    testing::Values(SilentCase{"ReadSelect", false, RecordCommand::SelectAndAskModelId,
                               Exchange::SelectPrinter},
                    SilentCase{"ReadModel", false, std::nullopt, Exchange::ModelReply},
                    SilentCase{"ReadSerial", false, RecordCommand::SerialRead,
                               Exchange::SerialRead},
                    SilentCase{"ReadKorea", false, RecordCommand::KoreaRead, Exchange::KoreaRead},
                    SilentCase{"WriteSelect", true, RecordCommand::SelectAndAskModelId,
                               Exchange::SelectPrinter},
                    SilentCase{"WriteEthernet", true, RecordCommand::EthernetAddressRead,
                               Exchange::EthernetAddressRead}),
    [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Print data capture: its commands, the length replies, the receive loop against the virtual
// printer over USB, and the saved files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connection/link.h"
#include "link_test_support.h"
#include "settings/capture/capture_files.h"
#include "settings/capture/capture_protocol.h"
#include "virtual_printer/capture_device.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;
using namespace test;  // the shared helpers of link_test_support.h
using vp::Bytes;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Bytes that differ from their neighbours, so that a lost or repeated piece shows.
Bytes patterned(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CaptureCommands, BytesAreExact) {
    const struct {
        const char* name;
        Bytes actual;
        Bytes expected;
    } cases[] = {
        {"start", bytesOf(kStartCapture), {0x1B, '#', 't', 'a', 'r', 'v', 'o', 0x01, 0x5B}},
        {"stop PX207",
         bytesOf(kStopCapturePx207),
         {0x1B, '#', 't', 'a', 'r', 'v', 'o', 0x02, 0x5D, 0x01}},
        {"stop others",
         bytesOf(kStopCapture),
         {0x1B, '#', 't', 'a', 'r', 'v', 'o', 0x02, 0x5D, 0x00}},
        {"data request",
         bytesOf(kRequestCapturedData),
         {0x1B, '#', 't', 'a', 'r', 'v', 'o', 0x02, 0x5D, 0x02}},
        {"end marker", bytesOf(kCheckEndMarker),
         concat({Bytes{'E', 'n', 'd', ' ', 'C', 'h', 'e', 'c', 'k', ' ', 'O', 'K'}, Bytes(6, 0x0A),
                 Bytes{0x1D, 0x56, 0x42, 0x00}})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(CaptureCommands, EachModelHasItsStopCommandAndSteps) {
    const struct {
        ModelCode model;
        std::uint8_t stopByte;
        bool requestsData;
        bool checksEnd;
    } cases[] = {
        {ModelCode::PX207, 0x01, true, false},   {ModelCode::K70, 0x00, false, true},
        {ModelCode::Generic, 0x00, false, true}, {ModelCode::K520, 0x00, false, true},
        {ModelCode::K310, 0x00, false, true},    {ModelCode::QR880, 0x00, false, true},
    };
    for (const auto& c : cases) {
        const CaptureFormat& format = captureFormatOf(c.model);
        ASSERT_EQ(format.stopCommand.size(), 10u);
        EXPECT_EQ(format.stopCommand.back(), c.stopByte) << static_cast<int>(c.model);
        EXPECT_EQ(format.requestsData, c.requestsData) << static_cast<int>(c.model);
        EXPECT_EQ(format.checksEnd, c.checksEnd) << static_cast<int>(c.model);
    }
}

TEST(CaptureLength, OnlyAReplyOfTheModelsSizeStatesTheLength) {
    const struct {
        ModelCode model;
        Bytes reply;
        std::optional<std::uint32_t> length;
    } cases[] = {
        {ModelCode::Generic, {0x00, 0x01, 0x00}, 256},
        {ModelCode::Generic, {0x04, 0x00, 0x00}, 0x40000},
        {ModelCode::K520, {0x12, 0x34, 0x56}, 0x123456},
        {ModelCode::Generic, {0x00, 0x00, 0x00}, 0},
        {ModelCode::Generic, {0x00, 0x01}, std::nullopt},
        {ModelCode::Generic, {0x00, 0x01, 0x00, 0x00}, std::nullopt},
        {ModelCode::Generic, {}, std::nullopt},
        {ModelCode::PX207, {0x00, 0x01, 0x00, 0x00}, 256},
        {ModelCode::PX207, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {ModelCode::PX207, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {ModelCode::PX207, {0x00, 0x01, 0x00}, std::nullopt},
        {ModelCode::PX207, {0x00, 0x01, 0x00, 0x00, 0x00}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto length = decodeCaptureLength(c.reply, captureFormatOf(c.model));
        EXPECT_EQ(length ? std::optional(*length) : std::nullopt, c.length)
            << static_cast<int>(c.model) << " reply of " << c.reply.size() << " bytes";
    }
}

TEST(CaptureFiles, TextHasSixteenValuesALine) {
    const struct {
        Bytes data;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{0x0A}, "0A"},
        {{0x00, 0xAB, 0xFF}, "00 AB FF"},
        {patterned(16), "00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69"},
        {patterned(17), "00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69\n70"},
        {Bytes(32, 0x1B),
         "1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B\n"
         "1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B 1B"},
        {Bytes(33, 0xC0),
         "C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0\n"
         "C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0 C0\nC0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captureHexText(c.data), c.text) << c.data.size() << " bytes";
    }
}

TEST(CaptureFiles, NamesOfTheTwoFiles) {
    EXPECT_EQ(captureFileName(2024, 1, 31), "DataCapture_240131.prn");
    EXPECT_EQ(captureFileName(2009, 12, 5), "DataCapture_091205.prn");
    EXPECT_EQ(captureFileName(2100, 7, 4), "DataCapture_000704.prn");

    const struct {
        const char* text;
        const char* binary;
    } cases[] = {
        {"/home/user/DataCapture_240131.prn", "/home/user/DataCapture_240131.bin"},
        {"DataCapture_240131.prn", "DataCapture_240131.bin"},
        {"/tmp/receipt.tar.prn", "/tmp/receipt.tar.bin"},
        {"/tmp/receipt.", "/tmp/receipt.bin"},
        {"/tmp/receipt", "/tmp/receipt.bin"},
        {"/tmp/v1.2/receipt", "/tmp/v1.2/receipt.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(captureBinaryPath(c.text), c.binary) << c.text;
    }
}

// A chosen name that is the binary file's own keeps the raw bytes there and puts the text beside.
TEST(CaptureFiles, TheTwoFilesNeverShareAName) {
    const struct {
        const char* chosen;
        const char* text;
        const char* binary;
    } cases[] = {
        {"/tmp/receipt.prn", "/tmp/receipt.prn", "/tmp/receipt.bin"},
        {"/tmp/receipt.bin", "/tmp/receipt.prn", "/tmp/receipt.bin"},
        {"/tmp/receipt.BIN", "/tmp/receipt.BIN", "/tmp/receipt.bin"},
        {"/tmp/receipt", "/tmp/receipt", "/tmp/receipt.bin"},
        {"/tmp/.bin", "/tmp/.prn", "/tmp/.bin"},
        {"v1.bin/receipt.bin", "v1.bin/receipt.prn", "v1.bin/receipt.bin"},
    };
    for (const auto& c : cases) {
        const CaptureFilePaths paths = captureFilePaths(c.chosen);
        EXPECT_EQ(paths.text, c.text) << c.chosen;
        EXPECT_EQ(paths.binary, c.binary) << c.chosen;
    }
    TemporaryFolder folder;
    const Bytes data = patterned(40);
    ASSERT_EQ(saveCapture((folder.path() / "x.bin").string(), data).outcome,
              CaptureSaveOutcome::Saved);
    EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"x.bin", "x.prn"}));
    EXPECT_EQ(readFile(folder.path() / "x.prn"), captureHexText(data));
    EXPECT_EQ(readFile(folder.path() / "x.bin"), textOf(data));
}

TEST(CaptureFiles, SavesTheTextAndTheBytesSideBySide) {
    for (const Bytes& data : {patterned(17), Bytes{}, patterned(kCaptureCapacity)}) {
        TemporaryFolder folder;
        const fs::path text = folder.path() / "DataCapture_240131.prn";
        const CaptureSaveResult result = saveCapture(text.string(), data);
        EXPECT_EQ(result.outcome, CaptureSaveOutcome::Saved) << result.cause;
        EXPECT_EQ(entriesOf(folder.path()),
                  (std::vector<std::string>{"DataCapture_240131.bin", "DataCapture_240131.prn"}));
        EXPECT_EQ(readFile(text), captureHexText(data));
        EXPECT_EQ(readFile(folder.path() / "DataCapture_240131.bin"), textOf(data));
    }
}

TEST(CaptureFiles, ReplacesAnEarlierSaveWhole) {
    TemporaryFolder folder;
    const fs::path text = folder.path() / "capture.prn";
    ASSERT_EQ(saveCapture(text.string(), patterned(5000)).outcome, CaptureSaveOutcome::Saved);
    ASSERT_EQ(saveCapture(text.string(), patterned(3)).outcome, CaptureSaveOutcome::Saved);
    EXPECT_EQ(readFile(text), "00 07 0E");
    EXPECT_EQ(readFile(folder.path() / "capture.bin"), textOf(patterned(3)));
}

TEST(CaptureFiles, AFailedSaveLeavesNoPartialFile) {
    TemporaryFolder folder;
    const Bytes data = patterned(100);

    // No folder: nothing is written, and the binary file is not tried.
    const CaptureSaveResult noFolder =
        saveCapture((folder.path() / "missing" / "capture.prn").string(), data);
    EXPECT_EQ(noFolder.outcome, CaptureSaveOutcome::TextFileFailed);
    EXPECT_NE(noFolder.cause.find("missing"), std::string::npos) << noFolder.cause;
    EXPECT_TRUE(entriesOf(folder.path()).empty());

    // The text file's name is taken by a folder: nothing is written.
    fs::create_directory(folder.path() / "taken.prn");
    EXPECT_EQ(saveCapture((folder.path() / "taken.prn").string(), data).outcome,
              CaptureSaveOutcome::TextFileFailed);
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"taken.prn"});
    EXPECT_TRUE(fs::is_empty(folder.path() / "taken.prn"));

    // The binary file's name is taken by a folder: the text file is whole, nothing else is left.
    fs::create_directory(folder.path() / "capture.bin");
    EXPECT_EQ(saveCapture((folder.path() / "capture.prn").string(), data).outcome,
              CaptureSaveOutcome::BinaryFileFailed);
    EXPECT_EQ(entriesOf(folder.path()),
              (std::vector<std::string>{"capture.bin", "capture.prn", "taken.prn"}));
    EXPECT_EQ(readFile(folder.path() / "capture.prn"), captureHexText(data));
    EXPECT_TRUE(fs::is_empty(folder.path() / "capture.bin"));
}

// A capturing printer on the fake USB bus and a USB link to it.
class UsbCapture : public testing::Test {
protected:
    vp::FakeUsbBus bus;
    UseBus use{bus};
    vp::VirtualUsbPrinter& device = bus.plug(0, {"0525", "a705"});
    vp::CaptureDevice& capture = device.printer().capture();
    std::unique_ptr<Link> link = makeLink(ConnectionKind::Usb, {"USB"});

    // Writes print data as another program does: through the device node, holding it alone.
    void printAsAnApplication(const Bytes& data) {
        const int fd = ::open(device.nodePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << device.nodePath();
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0)
            << "the capture steps must release the printer";
        EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ::close(fd);
    }
};

struct ReceiveCase {
    const char* name;  // also names the test
    ModelCode model;
    void (*printer)(vp::CaptureConfig& config);
    CaptureOutcome outcome;
    std::optional<std::uint32_t> statedLength;
    std::size_t kept;  // the first bytes of the printer's data that the result holds
};

const ReceiveCase kReceiveCases[] = {
    {"Complete", ModelCode::Generic, [](vp::CaptureConfig& c) { c.data = patterned(10000); },
     CaptureOutcome::Complete, 10000, 10000},
    {"CompleteInSlowPieces", ModelCode::PX207,
     [](vp::CaptureConfig& c) {
         c.data = patterned(3000);
         c.pieceSize = 700;
         c.pieceGapMs = 300;
     },
     CaptureOutcome::Complete, 3000, 3000},
    {"ExactlyTheCapacity", ModelCode::Generic,
     [](vp::CaptureConfig& c) { c.data = patterned(kCaptureCapacity); }, CaptureOutcome::Complete,
     kCaptureCapacity, kCaptureCapacity},
    {"NoLength", ModelCode::Generic, [](vp::CaptureConfig& c) { c.statesLength = false; },
     CaptureOutcome::LengthTimeout, std::nullopt, 0},
    {"NoLengthFromAPx207", ModelCode::PX207, [](vp::CaptureConfig& c) { c.statesLength = false; },
     CaptureOutcome::LengthTimeout, std::nullopt, 0},
    {"LengthZeroAndSilence", ModelCode::Generic, [](vp::CaptureConfig& c) { c.data = Bytes{}; },
     CaptureOutcome::NoData, 0, 0},
    {"ALengthAndSilence", ModelCode::PX207,
     [](vp::CaptureConfig& c) {
         c.data = patterned(500);
         c.silentAfter = 0;
     },
     CaptureOutcome::DataTimeout, 500, 0},
    {"SilenceMidTransfer", ModelCode::Generic,
     [](vp::CaptureConfig& c) {
         c.data = patterned(9000);
         c.silentAfter = 5000;
     },
     CaptureOutcome::Stalled, 9000, 5000},
};

void PrintTo(const ReceiveCase& c, std::ostream* out) {
    *out << c.name;
}

class UsbCaptureReceive : public UsbCapture, public testing::WithParamInterface<ReceiveCase> {};

TEST_P(UsbCaptureReceive, EndsAsThePrinterBehaves) {
    const ReceiveCase& c = GetParam();
    configure(capture, [&](vp::CaptureConfig& config) {
        config.model = c.model;
        c.printer(config);
    });
    std::optional<std::uint32_t> shownLength;
    int lastPercent = -1;
    const auto started = Clock::now();
    const CaptureResult result =
        DisableCaptureAndReceive(*link, c.model,
                                 {[&](std::uint32_t length) { shownLength = length; },
                                  [&](int percent) { lastPercent = percent; }});
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.statedLength, c.statedLength);
    EXPECT_EQ(shownLength, c.statedLength);
    const Bytes sent = capture.config().data.value_or(Bytes{});
    EXPECT_EQ(result.data, Bytes(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(c.kept)));
    if (c.outcome == CaptureOutcome::Complete) {
        EXPECT_EQ(lastPercent, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, UsbCaptureReceive, testing::ValuesIn(kReceiveCases),
                         [](const testing::TestParamInfo<ReceiveCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UsbCapture, StopsBeforeTheChunkThatWouldPassTheCapacity) {
    const Bytes data = patterned(kCaptureCapacity + 1);
    configure(capture, [&](vp::CaptureConfig& config) {
        config.model = ModelCode::Generic;
        config.data = data;
    });
    int lastPercent = -1;
    const CaptureResult result =
        DisableCaptureAndReceive(*link, ModelCode::Generic, {{}, [&](int p) { lastPercent = p; }});
    EXPECT_EQ(result.outcome, CaptureOutcome::CapacityReached);
    EXPECT_EQ(result.statedLength, kCaptureCapacity + 1);
    ASSERT_LE(result.data.size(), kCaptureCapacity);
    EXPECT_GT(result.data.size() + kCaptureChunkSize, kCaptureCapacity);
    EXPECT_TRUE(std::equal(result.data.begin(), result.data.end(), data.begin()));
    EXPECT_LT(lastPercent, 100);
}

// start, an application prints, (Check End,) stop and receive, save: the files hold what the
// printer captured.
TEST_F(UsbCapture, CapturesWhatAnApplicationPrintsBetweenTheSteps) {
    const Bytes printed = concat({Bytes{0x1B, 0x40}, patterned(5000), Bytes{0x1B}, Bytes{0x0A}});
    for (const ModelCode model : {ModelCode::PX207, ModelCode::K520}) {
        SCOPED_TRACE(static_cast<int>(model));
        const CaptureFormat& format = captureFormatOf(model);
        configure(capture, [&](vp::CaptureConfig& config) { config.model = model; });
        device.printer().clearTranscript();

        EXPECT_EQ(EnableCapture(*link).outcome, CaptureOutcome::CommandSent);
        printAsAnApplication(printed);
        Bytes captured = printed;
        if (format.checksEnd) {
            EXPECT_EQ(CheckEnd(*link).outcome, CaptureOutcome::CommandSent);
            captured = concat({captured, bytesOf(kCheckEndMarker)});
        }
        ASSERT_TRUE(waitUntil([&] { return capture.state().captured == captured; }, 3000));

        const CaptureResult result = DisableCaptureAndReceive(*link, model);
        EXPECT_EQ(result.outcome, CaptureOutcome::Complete);
        EXPECT_EQ(result.data, captured);

        const Bytes stop(format.stopCommand.begin(), format.stopCommand.end());
        const Bytes request = format.requestsData ? bytesOf(kRequestCapturedData) : Bytes{};
        EXPECT_TRUE(waitUntil(
            [&] {
                return device.printer().received() ==
                       concat({bytesOf(kStartCapture), captured, stop, request});
            },
            3000));

        TemporaryFolder folder;
        const fs::path text = folder.path() / "DataCapture_240131.prn";
        ASSERT_EQ(saveCapture(text.string(), result.data).outcome, CaptureSaveOutcome::Saved);
        EXPECT_EQ(readFile(folder.path() / "DataCapture_240131.bin"), textOf(captured));
        EXPECT_EQ(readFile(text), captureHexText(captured));
    }
}

// Over a serial link the steps send their commands and nothing is read back.
TEST(SerialCapture, SendsTheCommandsAndReceivesNothing) {
    vp::VirtualPrinter printer;
    ::setenv("KORRIN_COM8", printer.serveSerial().c_str(), 1);
    vp::CaptureConfig config;
    config.model = ModelCode::Generic;
    printer.capture().setConfig(config);
    const std::unique_ptr<Link> link = makeLink(ConnectionKind::Serial, {"COM8"});
    // Opening a serial port purges it; on a pseudo-terminal that also drops what the printer has
    // not read yet, which a real line has delivered by then.
    const auto printerReceived = [&printer](std::span<const std::uint8_t> command) {
        return waitUntil(
            [&] {
                const Bytes received = printer.received();
                return std::search(received.begin(), received.end(), command.begin(),
                                   command.end()) != received.end();
            },
            3000);
    };

    EXPECT_EQ(EnableCapture(*link).outcome, CaptureOutcome::CommandSent);
    EXPECT_TRUE(printerReceived(kStartCapture));
    EXPECT_EQ(CheckEnd(*link).outcome, CaptureOutcome::CommandSent);
    EXPECT_TRUE(printerReceived(kCheckEndMarker));
    const auto started = Clock::now();
    const CaptureResult result = DisableCaptureAndReceive(*link, ModelCode::Generic);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(kCaptureLengthBoundMs));
    EXPECT_TRUE(printerReceived(kStopCapture));
    ::unsetenv("KORRIN_COM8");

    EXPECT_EQ(result.outcome, CaptureOutcome::CommandSent);
    EXPECT_FALSE(result.statedLength.has_value());
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(printer.capture().state().captured, bytesOf(kCheckEndMarker));
}

}  // namespace
}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ethernet/ethernet_protocol.h"
#include "ethernet/firmware_update.h"
#include "ethernet/tcp_connect.h"
#include "link_test_support.h"
#include "loopback_network.h"
#include "virtual_printer/firmware_endpoint.h"

namespace korrin::firmware {
namespace {

using namespace test;
using vp::Bytes;
using vp::FirmwareBehaviour;

constexpr DeviceMask kTestMask{0x11, 0x22, 0x33, 0x44, 0x55};

// Bytes that are no pattern of the upload's own (not all one value, not the index).
Bytes firmwareBytes(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t value = 0x1234567;
    for (auto& byte : bytes) {
        value = value * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(value >> 16);
    }
    return bytes;
}

Bytes header(std::span<const std::uint8_t> file, const DeviceMask& mask, HeaderRandom& random) {
    const FirmwareHeader built =
        buildFirmwareHeader(firmwareFile(Bytes(file.begin(), file.end())), mask, random);
    return Bytes(built.begin(), built.end());
}

// The mask bytes 7-11 of a header carry, XOR-ed with bytes 2-6.
DeviceMask guardOf(const Bytes& header) {
    DeviceMask mask{};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        mask[i] = header[7 + i] ^ header[2 + i];
    }
    return mask;
}

TEST(FirmwareHeader, LayoutIsByteExact) {
    EXPECT_EQ(crc32Lsb(bytesOf("abc")), 0x031a73aeu);
    HeaderRandom random(7);
    const Bytes built = header(bytesOf("abc"), kTestMask, random);

    ASSERT_EQ(built.size(), 32u);
    EXPECT_EQ(built[0], 0x02);
    EXPECT_EQ(built[1], 0x20);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(built[2 + i], 0) << i;
        EXPECT_EQ(built[7 + i], built[2 + i] ^ kTestMask[i]) << i;
    }
    EXPECT_EQ(std::string(built.begin() + 12, built.begin() + 28), "00000003031a73ae");
    const std::uint32_t crc = crc32Lsb(std::span(built).first(28));
    EXPECT_EQ(Bytes(built.begin() + 28, built.end()),
              (Bytes{static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                     static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)}));
}

TEST(FirmwareHeader, RandomBytesDifferEveryUpdateAndAlwaysCarryTheMask) {
    HeaderRandom first = headerRandomFromClock();
    HeaderRandom second = headerRandomFromClock();
    const Bytes a = header(bytesOf("abc"), kTestMask, first);
    const Bytes b = header(bytesOf("abc"), kTestMask, second);
    EXPECT_NE(Bytes(a.begin() + 2, a.begin() + 7), Bytes(b.begin() + 2, b.begin() + 7));

    HeaderRandom random(1);
    std::vector<Bytes> seen;
    for (int update = 0; update < 200; ++update) {
        const Bytes built = header(bytesOf("abc"), kTestMask, random);
        EXPECT_EQ(guardOf(built), kTestMask);
        EXPECT_EQ(std::count(built.begin() + 2, built.begin() + 7, 0), 0);
        const Bytes randomPart(built.begin() + 2, built.begin() + 7);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), randomPart), 0) << update;
        seen.push_back(randomPart);
    }
}

TEST(FirmwareHeader, GuardMaskComesFromItsSettingWhenValid) {
    const std::pair<std::optional<std::string>, DeviceMask> cases[] = {
        {std::nullopt, kDefaultFirmwareGuardMask},
        {"0A1b2C3d4E", DeviceMask{0x0A, 0x1B, 0x2C, 0x3D, 0x4E}},
        {"0A1B2C3D", kDefaultFirmwareGuardMask},
        {"0A1B2C3D4G", kDefaultFirmwareGuardMask},
    };
    for (const auto& [setting, expected] : cases) {
        std::optional<ScopedEnvironment> environment;
        if (setting) {
            environment.emplace(kFirmwareGuardMaskVariable, *setting);
        }
        HeaderRandom random(3);
        EXPECT_EQ(guardOf(header(bytesOf("abc"), firmwareGuardMask(), random)), expected)
            << setting.value_or("(unset)");
    }
}

TEST(FirmwareFileRules, NameAndGenerationAsTheInterfaceNeeds) {
    struct Case {
        const char* path;
        const char* version;
        bool nameFits;
        bool generationFits;
    };
    const Case cases[] = {
        {"/fw/QMEther_v2.30.bin", " 2.30", true, true},
        {"/fw/QMEther_v1.10.bin", " 2.30", true, false},
        {"/fw/QMEther_v3.01.bin", " 2.30", true, false},
        {"/fw/QMEther_v1.10.bin", "??.??", true, true},
        {"/fw/QMEther_v2.30.bin", "??.??", true, false},
        {"/fw/QMEther_v3.01.bin", " 3.01", true, true},
        {"/fw/QMEther_v2_bin/image.dat", " 2.30", true, true},
        {"/fw/QMEther_v2.30.hex", " 2.30", false, true},
        {"/fw/qmether_v2.30.bin", " 2.30", false, true},
        {"/fw/Ether_v2.30.bin", " 2.30", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasFirmwareName(c.path), c.nameFits) << c.path;
        EXPECT_EQ(matchesGeneration(c.path, c.version), c.generationFits)
            << c.path << " for" << c.version;
    }
}

TEST(FirmwareFileRules, FileIsReadWholeOnceOrRefusedWithItsReason) {
    const TemporaryFolder folder;
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    const Bytes largest = firmwareBytes(kLargestFirmwareFile);
    const std::string fits = write("QMEther_v2.bin", largest);
    Bytes tooLarge = largest;
    tooLarge.push_back(0);
    const std::string large = write("QMEther_v2_large.bin", tooLarge);
    const std::string named = write("firmware.bin", largest);

    const auto loaded = loadFirmwareFile(fits);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->path, fits);
    EXPECT_EQ(loaded->bytes, largest);
    const std::pair<std::string, FileFailure> refused[] = {
        {large, FileFailure::TooLarge},
        {named, FileFailure::NotFirmwareName},
        {(folder.path() / "QMEther_v2_missing.bin").string(), FileFailure::CannotOpen},
    };
    for (const auto& [path, failure] : refused) {
        const auto result = loadFirmwareFile(path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().failure, failure) << path;
    }
}

// Nothing that is not a firmware image gets as far as the interface: an empty file, or a name
// that is no regular file (a FIFO would wait for a writer, a directory holds no bytes).
TEST(FirmwareFileRules, EmptyFilesAndWhatIsNoRegularFileAreRefusedAtOnce) {
    const TemporaryFolder folder;
    const std::string empty = (folder.path() / "QMEther_v2_empty.bin").string();
    std::ofstream(empty, std::ios::binary).close();
    const std::string fifo = (folder.path() / "QMEther_v2_fifo.bin").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = (folder.path() / "QMEther_v2_folder.bin").string();
    std::filesystem::create_directory(directory);
    const std::pair<std::string, FileFailure> refused[] = {
        {empty, FileFailure::Empty},
        {fifo, FileFailure::NotRegularFile},
        {directory, FileFailure::NotRegularFile},
    };
    for (const auto& [path, failure] : refused) {
        auto loading =
            std::async(std::launch::async, [target = path] { return loadFirmwareFile(target); });
        if (loading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            ADD_FAILURE() << path << " still waits";
            // A writer that comes and goes lets a reader of the FIFO end.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        }
        const auto result = loading.get();
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().failure, failure) << path;
        EXPECT_NE(result.error().detail.find(path), std::string::npos) << result.error().detail;
    }
}

// The answer as the layout gives it, typed again here.
Bytes answerBytes(std::uint8_t state, const DeviceMask& mask) {
    Bytes answer(32, 0x00);
    answer[0] = 0x02;
    answer[1] = 0x20;
    answer[6] = 0x20 ^ mask[0];
    answer[11] = state;
    return answer;
}

TEST(FirmwareAnswer, ParsesTheThreeStatesAndSaysWhatIsWrongWithOthers) {
    for (const auto state :
         {InterfaceState::Ready, InterfaceState::Accepted, InterfaceState::Failed}) {
        const auto raw = static_cast<std::uint8_t>(state);
        const FirmwareAnswer built = buildFirmwareAnswer(raw, kTestMask);
        EXPECT_EQ(Bytes(built.begin(), built.end()), answerBytes(raw, kTestMask));
        EXPECT_TRUE(parseFirmwareAnswer(answerBytes(raw, kTestMask), kTestMask) == state);
    }
    const auto changed = [](std::size_t offset, std::uint8_t value) {
        Bytes answer = answerBytes(6, kTestMask);
        answer[offset] = value;
        return answer;
    };
    Bytes shorter = answerBytes(6, kTestMask);
    shorter.pop_back();
    Bytes longer = answerBytes(6, kTestMask);
    longer.push_back(0);
    const std::pair<Bytes, ParseError> malformed[] = {
        {{}, {ParseFailure::Missing, ""}},
        {shorter, {ParseFailure::Short, "31 of 32 bytes"}},
        {longer, {ParseFailure::BadFraming, "length 33"}},
        {changed(0, 0x03), {ParseFailure::BadFraming, "byte 0"}},
        {changed(6, 0x20), {ParseFailure::BadFraming, "byte 6"}},
        {changed(1, 0x21), {ParseFailure::BadFraming, "byte 6"}},
        {changed(11, 1), {ParseFailure::Unknown, "state 1"}},
        {answerBytes(6, kDefaultFirmwareGuardMask), {ParseFailure::BadFraming, "byte 6"}},
    };
    for (const auto& [bytes, error] : malformed) {
        const auto parsed = parseFirmwareAnswer(bytes, kTestMask);
        ASSERT_FALSE(parsed.ok()) << error.detail;
        EXPECT_EQ(parsed.error(), error);
    }
}

TEST(FirmwareHeader, InterfaceTakesAGoodHeaderAndRefusesOneBadByte) {
    HeaderRandom random(5);
    const Bytes file = firmwareBytes(1000);
    const Bytes good = header(file, kTestMask, random);
    EXPECT_TRUE(parseFirmwareHeader(good, kTestMask) == (HeaderFields{1000, crc32Lsb(file)}));

    const std::pair<std::size_t, ParseFailure> badBytes[] = {
        {0, ParseFailure::BadFraming},  {1, ParseFailure::BadFraming},
        {4, ParseFailure::OutOfRange},  {9, ParseFailure::OutOfRange},
        {13, ParseFailure::OutOfRange}, {27, ParseFailure::OutOfRange},
        {29, ParseFailure::BadFraming},
    };
    for (const auto& [offset, failure] : badBytes) {
        Bytes bad = good;
        bad[offset] = offset == 13 || offset == 27 ? 'G' : static_cast<std::uint8_t>(~bad[offset]);
        const auto parsed = parseFirmwareHeader(bad, kTestMask);
        ASSERT_FALSE(parsed.ok()) << offset;
        EXPECT_EQ(parsed.error().failure, failure) << offset;
    }
    EXPECT_EQ(parseFirmwareHeader(std::span(good).first(31), kTestMask).error().failure,
              ParseFailure::Short);
    // An interface has no room for a larger file than Korrin would send.
    const Bytes tooLarge = header(firmwareBytes(kLargestFirmwareFile + 1), kTestMask, random);
    EXPECT_EQ(parseFirmwareHeader(tooLarge, kTestMask).error(),
              (ParseError{ParseFailure::OutOfRange, "file length"}));
}

// An interface's firmware endpoint on TCP 26600 of the test's own loopback address.
class FirmwareInterface : public testing::Test {
protected:
    const std::string address = loopbackAddressOfThisTest();
    vp::FirmwareEndpoint endpoint{address};
    HeaderRandom random{11};
    std::vector<std::pair<std::size_t, std::size_t>> progress;

    UploadResult upload(const Bytes& file) {
        return uploadFirmware(address, firmwareFile(file), random,
                              [this](std::size_t written, std::size_t total) {
                                  progress.emplace_back(written, total);
                              });
    }
};

TEST_F(FirmwareInterface, AcceptedUploadLeavesExactlyTheFileWithProgressInBytes) {
    const Bytes file = firmwareBytes(200'000);
    const UploadResult result = upload(file);

    EXPECT_EQ(result.outcome, UploadOutcome::Accepted) << result.cause;
    EXPECT_EQ(result.connectResult, kTcpConnected);
    EXPECT_TRUE(result.readyAnswer == InterfaceState::Ready);
    EXPECT_TRUE(result.fileSent);
    EXPECT_EQ(result.fileBytesSent, file.size());
    EXPECT_EQ(endpoint.acceptedFiles(), std::vector<Bytes>{file});
    const std::vector<std::pair<std::size_t, std::size_t>> expected{
        {65536, 200'000}, {131072, 200'000}, {196608, 200'000}, {200'000, 200'000}};
    EXPECT_EQ(progress, expected);
}

TEST_F(FirmwareInterface, GuardMaskSettingReachesBothSides) {
    const ScopedEnvironment setting(kFirmwareGuardMaskVariable, "5566778899");
    const UploadResult result = upload(firmwareBytes(100));
    EXPECT_EQ(result.outcome, UploadOutcome::Accepted) << result.cause;
    const std::vector<Bytes> headers = endpoint.headers();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(guardOf(headers[0]), (DeviceMask{0x55, 0x66, 0x77, 0x88, 0x99}));
}

TEST_F(FirmwareInterface, TooLargeFileIsRefusedBeforeAnythingIsSent) {
    const UploadResult result = upload(firmwareBytes(kLargestFirmwareFile + 1));
    EXPECT_EQ(result.outcome, UploadOutcome::TooLarge);
    EXPECT_EQ(result.connectResult, 0);
    EXPECT_EQ(endpoint.connectionCount(), 0);
    EXPECT_TRUE(progress.empty());
}

// Each way an interface may answer, and what the upload makes of it.
TEST_F(FirmwareInterface, InterfaceAnswersDecideTheOutcome) {
    struct Case {
        FirmwareBehaviour behaviour;
        UploadOutcome outcome;
        bool fileSent;
        ParseFailure readyFailure;  // Missing stands for a clean Ready
        int boundMs;
    };
    const Case cases[] = {
        // Not ready: the file stays here, and the later answer still counts.
        {FirmwareBehaviour::NotReady, UploadOutcome::Failed, false, ParseFailure::Unknown, 3000},
        // An acceptance of a file that never went out is no success.
        {FirmwareBehaviour::NotReadyYetAccepts, UploadOutcome::Failed, false, ParseFailure::Unknown,
         3000},
        {FirmwareBehaviour::Fail, UploadOutcome::Failed, true, ParseFailure::Missing, 3000},
        // Silent: the header's answer and the final one are each awaited 5 s.
        {FirmwareBehaviour::Silent, UploadOutcome::NoVerdict, false, ParseFailure::Missing, 12000},
    };
    const Bytes file = firmwareBytes(100'000);
    for (const Case& c : cases) {
        endpoint.setBehaviour(c.behaviour);
        const std::size_t before = endpoint.receivedCount();
        const auto start = Clock::now();
        const UploadResult result = upload(file);
        EXPECT_LT(elapsedMs(start), c.boundMs);
        EXPECT_EQ(result.outcome, c.outcome) << static_cast<int>(c.behaviour);
        EXPECT_EQ(result.fileSent, c.fileSent) << static_cast<int>(c.behaviour);
        const std::size_t sent = endpoint.receivedCount() - before;
        EXPECT_EQ(sent, c.fileSent ? 32 + file.size() : 32) << static_cast<int>(c.behaviour);
        if (c.behaviour == FirmwareBehaviour::Silent) {
            EXPECT_EQ(result.readyAnswer.error().failure, ParseFailure::Missing);
            EXPECT_EQ(result.finalAnswer.error().failure, ParseFailure::Missing);
        } else if (c.readyFailure == ParseFailure::Missing) {
            EXPECT_TRUE(result.readyAnswer == InterfaceState::Ready);
        } else {
            EXPECT_EQ(result.readyAnswer.error(), (ParseError{c.readyFailure, "state 1"}));
        }
    }
    EXPECT_TRUE(endpoint.acceptedFiles().empty());
}

TEST_F(FirmwareInterface, InterfaceClosingMidUploadEndsItWithTheCause) {
    endpoint.setBehaviour(FirmwareBehaviour::CloseMidUpload);
    const Bytes file = firmwareBytes(kLargestFirmwareFile);
    const auto start = Clock::now();
    const UploadResult result = upload(file);

    // Whether the reset came while the file was going out or once it lay in the socket buffers,
    // the upload ends at once with the cause.
    EXPECT_LT(elapsedMs(start), 4000);
    EXPECT_EQ(result.outcome, UploadOutcome::ConnectionLost);
    EXPECT_TRUE(result.cause.starts_with("Connection reset by peer") ||
                result.cause.starts_with("Broken pipe"))
        << result.cause;
    EXPECT_TRUE(result.finalAnswer.error().failure == ParseFailure::Missing);
    EXPECT_TRUE(endpoint.acceptedFiles().empty());
}

TEST(FirmwareUpload, ConnectionFailuresGiveTestPrintConnectCodes) {
    const std::string refusing = "127.93.0.1";
    const std::string address = loopbackAddressOfThisTest();
    const UnansweringListener unanswering(address, kFirmwareTcpPort);
    HeaderRandom random(1);
    const std::pair<std::string, int> cases[] = {{refusing, kTcpConnectFailed},
                                                 {address, kTcpTimedOut}};
    for (const auto& [target, code] : cases) {
        const auto start = Clock::now();
        const UploadResult result =
            uploadFirmware(target, firmwareFile(bytesOf("abc")), random, {});
        EXPECT_LT(elapsedMs(start), 3000);
        EXPECT_EQ(result.outcome, UploadOutcome::ConnectFailed) << target;
        EXPECT_EQ(result.connectResult, code) << target;
        EXPECT_FALSE(result.cause.empty());
    }
}

}  // namespace
}  // namespace korrin::firmware

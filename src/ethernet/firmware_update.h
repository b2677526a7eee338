// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The firmware update of an Ethernet interface over TCP: the file rules, the 32-byte header, the
// interface's answers and the upload exchange, and the interface's side of the header and answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/device_auth.h"
#include "connection/parse_result.h"

namespace korrin::firmware {

inline constexpr int kFirmwareTcpPort = 26600;
// The interface's data buffer: larger files are refused before anything is sent.
inline constexpr std::size_t kLargestFirmwareFile = 1'572'864;
// The file goes out in parts of this size, so that its progress can be shown.
inline constexpr std::size_t kUploadPartBytes = 64 * 1024;

// A firmware file's full path must contain both.
inline constexpr std::string_view kFirmwareNamePrefix = "QMEther_v";
inline constexpr std::string_view kFirmwareNameBinary = "bin";

// The guard mask of the header, which must match the interface firmware's. The environment
// variable KORRIN_FIRMWARE_GUARD_MASK (10 hexadecimal digits) replaces it at run time.
inline constexpr DeviceMask kDefaultFirmwareGuardMask{0x6D, 0x2E, 0xB4, 0x17, 0xC8};
inline constexpr const char* kFirmwareGuardMaskVariable = "KORRIN_FIRMWARE_GUARD_MASK";

inline DeviceMask firmwareGuardMask() {
    return deviceMaskFromEnvironment(kFirmwareGuardMaskVariable, kDefaultFirmwareGuardMask);
}

// The header Korrin sends first and the answers of the interface, both 32 bytes.
namespace layout {
inline constexpr std::size_t kHeaderLength = 32;
inline constexpr std::uint8_t kLead = 0x02;        // byte 0 of header and answer
inline constexpr std::uint8_t kHeaderKind = 0x20;  // byte 1 of the header
inline constexpr std::size_t kRandomOffset = 2;    // five bytes 1..255
inline constexpr std::size_t kGuardedOffset = 7;   // the same five XOR the guard mask
inline constexpr std::size_t kGuardLength = 5;
inline constexpr std::size_t kFileLengthOffset = 12;  // "%08x"
inline constexpr std::size_t kFileCrcOffset = 20;     // "%08x" of Crc32Lsb of the file
inline constexpr std::size_t kHexFieldLength = 8;
inline constexpr std::size_t kHeaderCrcOffset = 28;  // Crc32Lsb of bytes 0-27, low byte first
inline constexpr std::size_t kHeaderCrcLength = 4;
static_assert(kRandomOffset + kGuardLength == kGuardedOffset);
static_assert(kGuardedOffset + kGuardLength == kFileLengthOffset);
static_assert(kFileLengthOffset + kHexFieldLength == kFileCrcOffset);
static_assert(kFileCrcOffset + kHexFieldLength == kHeaderCrcOffset);
static_assert(kHeaderCrcOffset + kHeaderCrcLength == kHeaderLength);

inline constexpr std::size_t kAnswerLength = 32;
inline constexpr std::size_t kAnswerKindOffset = 1;
inline constexpr std::size_t kAnswerCheckOffset = 6;  // byte 1 XOR the mask's first byte
inline constexpr std::size_t kAnswerStateOffset = 11;
// An answer is read into a buffer of this size.
inline constexpr std::size_t kAnswerCapacity = 256;
}  // namespace layout

using FirmwareHeader = std::array<std::uint8_t, layout::kHeaderLength>;
using FirmwareAnswer = std::array<std::uint8_t, layout::kAnswerLength>;

// The states an answer reports.
enum class InterfaceState : std::uint8_t { Ready = 2, Accepted = 6, Failed = 21 };

// --- The file -----------------------------------------------------------------------------------

enum class FileFailure {
    NotFirmwareName,  // the path lacks the prefix or "bin"
    CannotOpen,
    NotRegularFile,  // a FIFO, a device, a directory: nothing to send, or no end to it
    Empty,
    TooLarge,  // more than kLargestFirmwareFile bytes
};

struct FileError {
    FileFailure failure = FileFailure::CannotOpen;
    std::string detail;

    bool operator==(const FileError&) const = default;
};

// The whole file, read once: these bytes are checked and sent.
struct FirmwareFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
    // Crc32Lsb of bytes, taken once when the file is read, so an update does not wait for it.
    std::uint32_t crc = 0;
};

// The file of these bytes, with its CRC.
FirmwareFile firmwareFile(std::vector<std::uint8_t> bytes, std::string path = {});

bool hasFirmwareName(std::string_view path);
// The tag the file's path must contain for an interface showing versionText: "v2" when it
// contains "2.", else "v3" when it contains "3.", else "v1" (no readable version: "??.??").
std::string_view requiredGenerationTag(std::string_view versionText);
bool matchesGeneration(std::string_view path, std::string_view versionText);

// Checks the name, then that it is a regular file that is not empty, then reads it; never more
// than one byte past the limit, and never waits for a writer.
ParseResult<FirmwareFile, FileError> loadFirmwareFile(const std::string& path);

// --- Header and answers -------------------------------------------------------------------------

// The generator of the header's random bytes; seeded from a clock for real updates.
using HeaderRandom = std::mt19937;
HeaderRandom headerRandomFromClock();

FirmwareHeader buildFirmwareHeader(const FirmwareFile& file, const DeviceMask& guardMask,
                                   HeaderRandom& random);

// An answer: Missing for nothing, Short or BadFraming ("length N") unless 32 bytes, BadFraming for
// byte 0 or a byte 6 that fails the mask check, Unknown for a state other than 2, 6, 21.
ParseResult<InterfaceState> parseFirmwareAnswer(std::span<const std::uint8_t> bytes,
                                                const DeviceMask& guardMask);

// --- The upload ---------------------------------------------------------------------------------

// Bytes of the file written so far, of all of them.
using UploadProgress = std::function<void(std::size_t written, std::size_t total)>;

enum class UploadOutcome {
    Accepted,       // the final answer reported 6
    Failed,         // the final answer reported 21, or 6 for a file that was not sent
    NoVerdict,      // no final answer, a malformed one, or another state: nothing to show
    ConnectFailed,  // connectResult says how
    TooLarge,       // refused before anything was sent
    // A write failed, or the interface reset the connection before its answer: it closed the
    // connection mid-upload, say. cause says how.
    ConnectionLost,
};

struct UploadResult {
    UploadOutcome outcome = UploadOutcome::NoVerdict;
    // TestPrintConnect's result code; 0 when no connection was tried.
    int connectResult = 0;
    // The answer to the header; anything but Ready means the file was not sent.
    ParseResult<InterfaceState> readyAnswer;
    // Every byte of the file handed to the connection.
    bool fileSent = false;
    std::size_t fileBytesSent = 0;
    ParseResult<InterfaceState> finalAnswer;
    // Why the connection was not made or was lost; empty otherwise.
    std::string cause;
};

// Connects to TCP port 26600 of the address, sends the header, and when the interface answers
// Ready sends the file in parts, reporting progress after each; then takes the final answer. A
// file that is not ready is not sent, but the final answer is still awaited. Each answer is
// waited for up to 50 polls of 100 ms. Runs on the caller's thread; progress is called there.
UploadResult uploadFirmware(const std::string& addressText, const FirmwareFile& file,
                            HeaderRandom& random, const UploadProgress& progress);

// --- The interface's side -----------------------------------------------------------------------

// What a header announces.
struct HeaderFields {
    std::uint32_t fileLength = 0;
    std::uint32_t fileCrc = 0;

    bool operator==(const HeaderFields&) const = default;
};

// A header as the interface checks it: Short, BadFraming for bytes 0-1 or a header CRC that does
// not match, OutOfRange for a random byte of 0, a guarded byte that is not its random byte XOR
// the mask, a field that is not eight lower-case hexadecimal digits, or a file length beyond the
// largest file.
ParseResult<HeaderFields> parseFirmwareHeader(std::span<const std::uint8_t> bytes,
                                              const DeviceMask& guardMask);

FirmwareAnswer buildFirmwareAnswer(std::uint8_t state, const DeviceMask& guardMask);

}  // namespace korrin::firmware

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/firmware_update.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "connection/descriptor_io.h"
#include "connection/waits.h"
#include "ethernet/ethernet_protocol.h"
#include "ethernet/tcp_connect.h"

namespace korrin::firmware {
namespace {

using namespace layout;

constexpr std::size_t kRandomByteCount = 255;  // each random byte is 1..255

// "%08x" of value at offset.
void writeHexField(FirmwareHeader& header, std::size_t offset, std::uint32_t value) {
    char digits[kHexFieldLength + 1];
    std::snprintf(digits, sizeof digits, "%08x", value);
    std::copy_n(digits, kHexFieldLength, header.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::optional<std::uint32_t> readHexField(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (const std::uint8_t digit : bytes.subspan(offset, kHexFieldLength)) {
        if (digit >= '0' && digit <= '9') {
            value = value << 4 | static_cast<std::uint32_t>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value = value << 4 | static_cast<std::uint32_t>(digit - 'a' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

std::uint32_t headerCrc(std::span<const std::uint8_t> header) {
    return crc32Lsb(header.first(kHeaderCrcOffset));
}

std::string byteName(std::size_t offset) {
    return "byte " + std::to_string(offset);
}

// An answer, or why the connection broke before one could be read.
struct AnswerRead {
    ParseResult<InterfaceState> answer;
    std::string lostCause;
};

// Waits for an answer (one wait with the bound of 50 polls of 100 ms) and reads it whole. An
// interface that reset the connection dropped bytes it had not read: the connection is lost. One
// that closed it in order sent no answer.
AnswerRead awaitAnswer(int socket, const DeviceMask& guardMask) {
    std::array<std::uint8_t, kAnswerCapacity> buffer{};
    int count = 0;
    if (pollFor(socket, POLLIN, kFirmwareAnswerBoundMs) != 0) {
        if (::recv(socket, buffer.data(), 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
            return {parseError(ParseFailure::Missing), systemError("recv")};
        }
        count = gatherReply(socket, buffer.data(), static_cast<int>(buffer.size()),
                            ReplyEnd::afterBytes(kAnswerLength));
    }
    return {
        parseFirmwareAnswer(std::span(buffer).first(static_cast<std::size_t>(count)), guardMask),
        {}};
}

// Sends the file in parts; the cause of a failed write, empty when all went out.
std::string sendInParts(int socket, std::span<const std::uint8_t> file, std::size_t& sent,
                        const UploadProgress& progress) {
    while (sent < file.size()) {
        const auto part = file.subspan(sent, std::min(kUploadPartBytes, file.size() - sent));
        const SendReport report = sendWhole(socket, part);
        sent += report.sent;
        if (!report.whole()) {
            return report.cause;
        }
        if (progress) {
            progress(sent, file.size());
        }
    }
    return {};
}

// At most one byte past the limit of what was opened, which must be a regular file: the type is
// checked on the open file, not on a name that may have changed meanwhile.
ParseResult<std::vector<std::uint8_t>, FileError> readRegularFile(int file,
                                                                  const std::string& path) {
    struct stat status {};
    if (::fstat(file, &status) != 0) {
        return FileError{FileFailure::CannotOpen, systemError("stat " + path)};
    }
    if (!S_ISREG(status.st_mode)) {
        return FileError{FileFailure::NotRegularFile, path};
    }
    std::vector<std::uint8_t> bytes(kLargestFirmwareFile + 1);
    std::size_t count = 0;
    while (count < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + count, bytes.size() - count);
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            return FileError{FileFailure::CannotOpen, systemError("read " + path)};
        }
        count += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    bytes.resize(count);
    return bytes;
}

// An interface that never got the file cannot have taken it, whatever it answers.
UploadOutcome verdictOf(const ParseResult<InterfaceState>& finalAnswer, bool fileSent) {
    if (finalAnswer == InterfaceState::Accepted) {
        return fileSent ? UploadOutcome::Accepted : UploadOutcome::Failed;
    }
    if (finalAnswer == InterfaceState::Failed) {
        return UploadOutcome::Failed;
    }
    return UploadOutcome::NoVerdict;
}

}  // namespace

bool hasFirmwareName(std::string_view path) {
    return path.find(kFirmwareNamePrefix) != std::string_view::npos &&
           path.find(kFirmwareNameBinary) != std::string_view::npos;
}

std::string_view requiredGenerationTag(std::string_view versionText) {
    if (versionText.find("2.") != std::string_view::npos) {
        return "v2";
    }
    if (versionText.find("3.") != std::string_view::npos) {
        return "v3";
    }
    return "v1";
}

bool matchesGeneration(std::string_view path, std::string_view versionText) {
    return path.find(requiredGenerationTag(versionText)) != std::string_view::npos;
}

ParseResult<FirmwareFile, FileError> loadFirmwareFile(const std::string& path) {
    if (!hasFirmwareName(path)) {
        return FileError{FileFailure::NotFirmwareName, path};
    }
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return FileError{FileFailure::CannotOpen, systemError("open " + path)};
    }
    ParseResult<std::vector<std::uint8_t>, FileError> read = readRegularFile(file, path);
    ::close(file);
    if (!read) {
        return read.error();
    }
    std::vector<std::uint8_t>& bytes = read.value();
    if (bytes.empty()) {
        return FileError{FileFailure::Empty, path};
    }
    if (bytes.size() > kLargestFirmwareFile) {
        return FileError{FileFailure::TooLarge,
                         "more than " + std::to_string(kLargestFirmwareFile) + " bytes: " + path};
    }
    return firmwareFile(std::move(bytes), path);
}

FirmwareFile firmwareFile(std::vector<std::uint8_t> bytes, std::string path) {
    const std::uint32_t crc = crc32Lsb(bytes);
    return {std::move(path), std::move(bytes), crc};
}

HeaderRandom headerRandomFromClock() {
    return HeaderRandom(static_cast<HeaderRandom::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
}

FirmwareHeader buildFirmwareHeader(const FirmwareFile& file, const DeviceMask& guardMask,
                                   HeaderRandom& random) {
    FirmwareHeader header{};
    header[0] = kLead;
    header[1] = kHeaderKind;
    for (std::size_t i = 0; i < kGuardLength; ++i) {
        const auto randomByte = static_cast<std::uint8_t>(random() % kRandomByteCount + 1);
        header[kRandomOffset + i] = randomByte;
        header[kGuardedOffset + i] = randomByte ^ guardMask[i];
    }
    writeHexField(header, kFileLengthOffset, static_cast<std::uint32_t>(file.bytes.size()));
    writeHexField(header, kFileCrcOffset, file.crc);
    const std::uint32_t crc = headerCrc(header);
    for (std::size_t i = 0; i < kHeaderCrcLength; ++i) {
        header[kHeaderCrcOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return header;
}

ParseResult<InterfaceState> parseFirmwareAnswer(std::span<const std::uint8_t> bytes,
                                                const DeviceMask& guardMask) {
    if (bytes.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (bytes.size() < kAnswerLength) {
        return shortReply(bytes.size(), kAnswerLength);
    }
    if (bytes.size() > kAnswerLength) {
        return parseError(ParseFailure::BadFraming, "length " + std::to_string(bytes.size()));
    }
    if (bytes[0] != kLead) {
        return parseError(ParseFailure::BadFraming, byteName(0));
    }
    if (bytes[kAnswerCheckOffset] != (bytes[kAnswerKindOffset] ^ guardMask[0])) {
        return parseError(ParseFailure::BadFraming, byteName(kAnswerCheckOffset));
    }
    const std::uint8_t state = bytes[kAnswerStateOffset];
    for (const auto known :
         {InterfaceState::Ready, InterfaceState::Accepted, InterfaceState::Failed}) {
        if (state == static_cast<std::uint8_t>(known)) {
            return known;
        }
    }
    return parseError(ParseFailure::Unknown, "state " + std::to_string(state));
}

UploadResult uploadFirmware(const std::string& addressText, const FirmwareFile& file,
                            HeaderRandom& random, const UploadProgress& progress) {
    UploadResult result;
    if (file.bytes.size() > kLargestFirmwareFile) {
        result.outcome = UploadOutcome::TooLarge;
        return result;
    }
    TcpConnection connection = TestPrintConnect(addressText, kFirmwareTcpPort);
    result.connectResult = connection.result;
    if (connection.result != kTcpConnected) {
        result.outcome = UploadOutcome::ConnectFailed;
        result.cause = connection.cause;
        return result;
    }
    const int socket = connection.socket.get();
    const DeviceMask guardMask = firmwareGuardMask();
    const FirmwareHeader header = buildFirmwareHeader(file, guardMask, random);
    if (const SendReport report = sendWhole(socket, header); !report.whole()) {
        result.outcome = UploadOutcome::ConnectionLost;
        result.cause = report.cause;
        return result;
    }
    AnswerRead ready = awaitAnswer(socket, guardMask);
    result.readyAnswer = ready.answer;
    result.cause = ready.lostCause;
    if (result.cause.empty() && result.readyAnswer == InterfaceState::Ready) {
        result.cause = sendInParts(socket, file.bytes, result.fileBytesSent, progress);
        result.fileSent = result.cause.empty();
    }
    if (!result.cause.empty()) {
        result.outcome = UploadOutcome::ConnectionLost;
        return result;
    }
    AnswerRead final = awaitAnswer(socket, guardMask);
    result.finalAnswer = final.answer;
    result.cause = final.lostCause;
    result.outcome = result.cause.empty() ? verdictOf(result.finalAnswer, result.fileSent)
                                          : UploadOutcome::ConnectionLost;
    return result;
}

ParseResult<HeaderFields> parseFirmwareHeader(std::span<const std::uint8_t> bytes,
                                              const DeviceMask& guardMask) {
    if (bytes.size() < kHeaderLength) {
        return shortReply(bytes.size(), kHeaderLength);
    }
    if (bytes[0] != kLead || bytes[1] != kHeaderKind) {
        return parseError(ParseFailure::BadFraming, "bytes 0-1");
    }
    for (std::size_t i = 0; i < kGuardLength; ++i) {
        const std::uint8_t randomByte = bytes[kRandomOffset + i];
        if (randomByte == 0 || bytes[kGuardedOffset + i] != (randomByte ^ guardMask[i])) {
            return parseError(ParseFailure::OutOfRange, byteName(kGuardedOffset + i));
        }
    }
    const auto fileLength = readHexField(bytes, kFileLengthOffset);
    const auto fileCrc = readHexField(bytes, kFileCrcOffset);
    if (!fileLength || !fileCrc) {
        return parseError(ParseFailure::OutOfRange, "hexadecimal fields");
    }
    if (*fileLength > kLargestFirmwareFile) {
        return parseError(ParseFailure::OutOfRange, "file length");
    }
    std::uint32_t announcedCrc = 0;
    for (std::size_t i = 0; i < kHeaderCrcLength; ++i) {
        announcedCrc |= static_cast<std::uint32_t>(bytes[kHeaderCrcOffset + i]) << (8 * i);
    }
    if (announcedCrc != headerCrc(bytes)) {
        return parseError(ParseFailure::BadFraming, "header CRC");
    }
    return HeaderFields{*fileLength, *fileCrc};
}

FirmwareAnswer buildFirmwareAnswer(std::uint8_t state, const DeviceMask& guardMask) {
    FirmwareAnswer answer{};
    answer[0] = kLead;
    answer[kAnswerKindOffset] = kHeaderKind;
    answer[kAnswerCheckOffset] = kHeaderKind ^ guardMask[0];
    answer[kAnswerStateOffset] = state;
    return answer;
}

}  // namespace korrin::firmware

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/capture/capture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "connection/descriptor_io.h"

namespace korrin {
namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kBinaryExtension = ".bin";
constexpr std::string_view kTextExtension = ".prn";
// Temporary names that already exist (left by another writer) are skipped this many times.
constexpr int kTemporaryNameAttempts = 100;

std::string temporaryPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// A new file that nobody else writes to: its descriptor, or -1 with errno set.
int createTemporaryFile(const std::string& path, std::string& temporaryPath) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporaryPath = temporaryPathFor(path);
        // The mode follows the umask, as a file created in place would.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result > 0) {
            written += static_cast<std::size_t>(result);
        } else if (result < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Writes and flushes the temporary file; false with errno set when any of it failed.
bool fillAndClose(int fd, std::span<const std::uint8_t> bytes) {
    const bool filled = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!filled) {
        errno = error;
    }
    return filled && closed;
}

// The path without what follows the last "." of its file name, that "." included.
std::string stemOf(const std::string& path) {
    const std::size_t nameStart = path.find_last_of('/') + 1;  // 0 without a folder
    const std::size_t dot = path.find_last_of('.');
    return path.substr(0, dot != std::string::npos && dot >= nameStart ? dot : path.size());
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string captureFileName(int year, int month, int day) {
    char name[32];
    std::snprintf(name, sizeof name, "DataCapture_%02d%02d%02d.prn", year % 100, month, day);
    return name;
}

std::string captureHexText(std::span<const std::uint8_t> data) {
    std::string text;
    text.reserve(data.size() * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            text += i % kBytesPerLine == 0 ? '\n' : ' ';
        }
        text += kHexDigits[data[i] >> 4];
        text += kHexDigits[data[i] & 0x0F];
    }
    return text;
}

std::string captureBinaryPath(const std::string& textPath) {
    return stemOf(textPath) + std::string(kBinaryExtension);
}

CaptureFilePaths captureFilePaths(const std::string& chosenPath) {
    std::string binary = captureBinaryPath(chosenPath);
    if (binary == chosenPath) {
        return {stemOf(chosenPath) + std::string(kTextExtension), std::move(binary)};
    }
    return {chosenPath, std::move(binary)};
}

bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& cause) {
    std::string temporaryPath;
    const int fd = createTemporaryFile(path, temporaryPath);
    if (fd < 0) {
        cause = systemError(path);
        return false;
    }
    if (!fillAndClose(fd, bytes) || ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        cause = systemError(path);
        ::unlink(temporaryPath.c_str());
        return false;
    }
    return true;
}

CaptureSaveResult saveCapture(const std::string& chosenPath, std::span<const std::uint8_t> data) {
    const CaptureFilePaths paths = captureFilePaths(chosenPath);
    CaptureSaveResult result;
    if (!writeFileWhole(paths.text, bytesOf(captureHexText(data)), result.cause)) {
        result.outcome = CaptureSaveOutcome::TextFileFailed;
    } else if (!writeFileWhole(paths.binary, data, result.cause)) {
        result.outcome = CaptureSaveOutcome::BinaryFileFailed;
    }
    return result;
}

}  // namespace korrin

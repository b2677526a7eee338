// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A capture is saved twice: as hexadecimal text (".prn") and, beside it, as the raw bytes
// (".bin"). Each file is written completely or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korrin {

// "DataCapture_YYMMDD.prn" for a capture saved on the given local date.
std::string captureFileName(int year, int month, int day);

// Each byte as two upper-case hexadecimal digits; a space between two bytes, except that a line
// break follows every sixteenth byte; nothing after the last.
std::string captureHexText(std::span<const std::uint8_t> data);

// The text file's path with everything from the last "." of its file name replaced by ".bin"
// (".bin" appended when the file name has no ".").
std::string captureBinaryPath(const std::string& textPath);

struct CaptureFilePaths {
    std::string text;
    std::string binary;
};

// The two files of a capture saved under the chosen path: the text file is the chosen path and
// the binary file captureBinaryPath of it, except that a chosen name ending in ".bin" is the
// binary file itself and the text file takes ".prn" in its place, so neither overwrites the other.
CaptureFilePaths captureFilePaths(const std::string& chosenPath);

// Writes bytes to path through a temporary file in the same folder that is renamed into place, so
// that path ends up complete or as it was. On failure, cause says why.
bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& cause);

enum class CaptureSaveOutcome {
    Saved,
    TextFileFailed,    // nothing was written
    BinaryFileFailed,  // the text file was written
};

struct CaptureSaveResult {
    CaptureSaveOutcome outcome = CaptureSaveOutcome::Saved;
    std::string cause;
};

// Writes the text file, then the binary file, of captureFilePaths(chosenPath).
CaptureSaveResult saveCapture(const std::string& chosenPath, std::span<const std::uint8_t> data);

}  // namespace korrin

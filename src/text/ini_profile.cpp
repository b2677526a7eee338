// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "text/ini_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "text/code_page.h"

namespace korrin {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The name of a "[name]" line; nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    const std::string_view text = trimmed(line);
    const std::size_t close = text.find(']');
    if (!text.starts_with('[') || close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(text.substr(1, close - 1));
}

// The key of a "key=value" line; nullopt for comments and other lines.
std::optional<std::string_view> keyName(std::string_view line) {
    const std::string_view text = trimmed(line);
    const std::size_t equals = text.find('=');
    if (text.starts_with(';') || equals == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(text.substr(0, equals));
}

std::string entryLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

std::optional<std::string> readWhole(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

bool writeWhole(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

std::optional<std::string> readExistingFile(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text = readWhole(descriptor);
    ::close(descriptor);
    return text;
}

// The temporary file is made owner-only from the start, so the keys are never readable by others.
bool replaceFile(const std::filesystem::path& file, std::string_view text) {
    std::string temporary = file.string() + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool written = ::fchmod(descriptor, kOwnerOnly) == 0 && writeWhole(descriptor, text) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

IniProfile::IniProfile(std::string_view text) {
    bool endingKnown = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            lines_.push_back({std::string(text), ""});
            break;
        }
        std::string_view content = text.substr(0, newline);
        std::string ending = "\n";
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
            ending = "\r\n";
        }
        if (!endingKnown) {
            lineEnding_ = ending;
            endingKnown = true;
        }
        lines_.push_back({std::string(content), ending});
        text.remove_prefix(newline + 1);
    }
}

bool IniProfile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (holdsControlCharacter(section) || holdsControlCharacter(key) ||
        holdsControlCharacter(value)) {
        return false;
    }
    const auto header = std::ranges::find_if(lines_, [section](const Line& line) {
        const auto name = sectionName(line.content);
        return name && sameName(*name, section);
    });
    if (header == lines_.end()) {
        if (!lines_.empty() && lines_.back().ending.empty()) {
            lines_.back().ending = lineEnding_;
        }
        lines_.push_back({"[" + std::string(section) + "]", lineEnding_});
        lines_.push_back({entryLine(key, value), lineEnding_});
        return true;
    }
    auto insertAfter = header;
    for (auto line = std::next(header); line != lines_.end() && !sectionName(line->content);
         ++line) {
        const auto name = keyName(line->content);
        if (name && sameName(*name, key)) {
            line->content = entryLine(key, value);
            return true;
        }
        if (name) {
            insertAfter = line;
        }
    }
    // A last line without an ending keeps that: the new line takes its place as the last one.
    std::string ending = lineEnding_;
    if (insertAfter->ending.empty()) {
        insertAfter->ending = lineEnding_;
        ending.clear();
    }
    lines_.insert(std::next(insertAfter), {entryLine(key, value), ending});
    return true;
}

std::string IniProfile::text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.content;
        text += line.ending;
    }
    return text;
}

IniFileOutcome updateIniFile(const std::filesystem::path& file, std::string_view section,
                             std::span<const IniEntry> entries) {
    const std::optional<std::string> existing = readExistingFile(file);
    if (!existing) {
        return IniFileOutcome::NoFile;
    }
    IniProfile profile(*existing);
    for (const IniEntry& entry : entries) {
        if (!profile.setValue(section, entry.key, entry.value)) {
            return IniFileOutcome::Refused;
        }
    }
    return replaceFile(file, profile.text()) ? IniFileOutcome::Written : IniFileOutcome::Failed;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// INI files changed the way the classic profile-string writer changes them: a key is updated in
// place, a missing key or section is appended, and every other line stays as it was.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korrin {

// An INI file's text. Sections and keys match without regard to case or surrounding blanks;
// the first section and the first key of a name are the ones changed.
class IniProfile {
public:
    explicit IniProfile(std::string_view text);

    // Updates key in section, or adds it after the section's last key, or adds the section with
    // it at the end of the text. False, and the text unchanged, when one of them holds a control
    // character: a line break would add lines of its own.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // The text with the changes. Each line keeps its ending; new lines take the first line's
    // (LF when there is none).
    std::string text() const;

private:
    struct Line {
        std::string content;  // without its line ending
        std::string ending;   // "\n", "\r\n", or none for a last line without one
    };
    std::vector<Line> lines_;
    std::string lineEnding_ = "\n";
};

struct IniEntry {
    std::string key;
    std::string value;
    bool operator==(const IniEntry&) const = default;
};

enum class IniFileOutcome {
    Written,
    NoFile,   // the file does not exist or cannot be read: nothing is written, nothing created
    Failed,   // the new text could not be written; the file is as it was
    Refused,  // an entry holds a control character: nothing is written
};

// Sets the entries, in order, in section of an existing file; an entry that setValue refuses
// leaves the whole file as it was. The new text goes to a temporary
// file beside it, which is renamed over it: the file never holds half of it. The file ends up
// readable and writable by its owner only, whatever its mode was, because it may hold keys.
IniFileOutcome updateIniFile(const std::filesystem::path& file, std::string_view section,
                             std::span<const IniEntry> entries);

}  // namespace korrin

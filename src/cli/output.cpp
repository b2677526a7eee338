// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/output.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/texts.h"

namespace korrin::cli {
namespace {

// Strings hold outside bytes as they came; the JSON library refuses to write those that are not
// UTF-8 unless told to replace them.
std::string jsonText(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string textOf(const Json& value) {
    if (value.is_string()) {
        return printable(value.get<std::string>());
    }
    if (value.is_null()) {
        return "-";
    }
    if (value.is_array() && std::all_of(value.begin(), value.end(),
                                        [](const Json& item) { return item.is_primitive(); })) {
        std::string joined;
        for (const Json& item : value) {
            joined += (joined.empty() ? "" : ", ") + textOf(item);
        }
        return joined;
    }
    return printable(jsonText(value));
}

// The East Asian wide ranges that Korrin's texts use: Hangul, CJK and full-width forms.
bool isWide(char32_t codePoint) {
    constexpr std::pair<char32_t, char32_t> kWideRanges[] = {
        {0x1100, 0x115F}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
    };
    return std::any_of(std::begin(kWideRanges), std::end(kWideRanges), [&](const auto& range) {
        return codePoint >= range.first && codePoint <= range.second;
    });
}

// Cells on a terminal: columns line up although a Hangul syllable takes two.
std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        width += isWide(codePoint) ? 2 : 1;
        at += length;
    }
    return width;
}

void padTo(std::ostream& out, const std::string& text, std::size_t width) {
    out << text << std::string(width - std::min(width, displayWidth(text)), ' ');
}

bool isTable(const Json& result) {
    return result.is_array() && !result.empty() &&
           std::all_of(result.begin(), result.end(),
                       [](const Json& row) { return row.is_object(); });
}

void printTable(std::ostream& out, const Json& rows) {
    std::vector<std::string> keys;
    for (const Json& row : rows) {
        for (const auto& [key, value] : row.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
    }
    std::vector<std::size_t> widths;
    for (const std::string& key : keys) {
        std::size_t width = displayWidth(key);
        for (const Json& row : rows) {
            width = std::max(width, displayWidth(textOf(row.value(key, Json()))));
        }
        widths.push_back(width);
    }
    const auto printRow = [&](auto cellOf) {
        for (std::size_t column = 0; column < keys.size(); ++column) {
            const std::string cell = cellOf(column);
            if (column + 1 < keys.size()) {
                padTo(out, cell, widths[column] + 2);
            } else {
                out << cell;
            }
        }
        out << '\n';
    };
    printRow([&](std::size_t column) { return keys[column]; });
    for (const Json& row : rows) {
        printRow([&](std::size_t column) { return textOf(row.value(keys[column], Json())); });
    }
}

void flatten(const Json& object, const std::string& prefix,
             std::vector<std::pair<std::string, std::string>>& lines) {
    for (const auto& [key, value] : object.items()) {
        const std::string name = prefix.empty() ? key : prefix + "." + key;
        if (value.is_object()) {
            flatten(value, name, lines);
        } else {
            lines.emplace_back(name, textOf(value));
        }
    }
}

void printObject(std::ostream& out, const Json& object) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<std::pair<std::string, Json>> tables;
    for (const auto& [key, value] : object.items()) {
        if (isTable(value)) {
            tables.emplace_back(key, value);
        } else if (value.is_object()) {
            flatten(value, key, lines);
        } else {
            lines.emplace_back(key, textOf(value));
        }
    }
    std::size_t width = 0;
    for (const auto& line : lines) {
        width = std::max(width, displayWidth(line.first));
    }
    for (const auto& [name, value] : lines) {
        padTo(out, name + ":", width + 2);
        out << value << '\n';
    }
    for (const auto& [name, rows] : tables) {
        out << '\n' << name << ":\n";
        printTable(out, rows);
    }
}

}  // namespace

void Output::addTo(CLI::App& command) {
    command.add_flag("--json", json_, "Print the result as JSON");
}

void Output::print(const Json& result) const {
    if (json_) {
        printJson(std::cout, result);
    } else {
        printReadable(std::cout, result);
    }
}

void printJson(std::ostream& out, const Json& result) {
    out << jsonText(result, 2) << '\n';
}

void printReadable(std::ostream& out, const Json& result) {
    if (isTable(result)) {
        printTable(out, result);
    } else if (result.is_object()) {
        printObject(out, result);
    } else {
        out << textOf(result) << '\n';
    }
}

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
//
// Build tool: turns the Korean translation file into a C++ table, so that the command-line
// program, which links no Qt, speaks the windows' Korean texts.
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Entry {
    std::string context;
    std::string source;
    std::string translation;
};

// Every byte outside printable ASCII as a three-digit octal escape, which no following digit can
// extend.
std::string cppLiteral(const std::string& text) {
    std::string literal = "\"";
    for (const unsigned char byte : text) {
        if (byte == '"' || byte == '\\') {
            literal += '\\';
            literal += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += static_cast<char>(byte);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    return literal + "\"";
}

std::vector<Entry> readEntries(QXmlStreamReader& reader) {
    std::vector<Entry> entries;
    std::string context;
    Entry entry;
    bool finished = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        const auto name = reader.name();
        if (name == u"name") {
            context = reader.readElementText().toStdString();
        } else if (name == u"message") {
            entry = Entry{context, {}, {}};
            finished = false;
        } else if (name == u"source") {
            entry.source = reader.readElementText().toStdString();
        } else if (name == u"translation") {
            // Unfinished translations fall back to English, as they do in the windows.
            finished = reader.attributes().value(QStringLiteral("type")).isEmpty();
            entry.translation = reader.readElementText().toStdString();
            if (finished && !entry.translation.empty()) {
                entries.push_back(entry);
            }
        }
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korrin-text-table TS-FILE OUTPUT\n");
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QXmlStreamReader reader(&input);
    std::vector<Entry> entries = readEntries(reader);
    if (reader.hasError()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const auto key = [](const Entry& entry) { return std::tie(entry.context, entry.source); };
    std::sort(entries.begin(), entries.end(),
              [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [&](const Entry& a, const Entry& b) { return key(a) == key(b); }),
                  entries.end());
    std::FILE* output = std::fopen(argv[2], "w");
    if (output == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(output, "// Generated from %s; sorted by context, then source.\n", argv[1]);
    for (const Entry& entry : entries) {
        std::fprintf(output, "{%s, %s, %s},\n", cppLiteral(entry.context).c_str(),
                     cppLiteral(entry.source).c_str(), cppLiteral(entry.translation).c_str());
    }
    return std::fclose(output) == 0 ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
//
// Build tool: turns the Korean translation file into a C++ table, so that the command-line
// program, which links no Qt, speaks the windows' Korean texts. It reads only the handful of
// forms a translation file uses, and stops with the file and line at anything else, so that a
// change to the file never drops texts unnoticed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

struct Entry {
    std::string context;
    std::string source;
    std::string translation;
};

// A fault in the file, at a line.
struct ReadError : std::runtime_error {
    ReadError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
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

std::string utf8Of(unsigned long code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

// The character a reference names ("amp", "#233", "#xE9").
std::string referenced(std::string_view name, int line) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [known, character] : kNamed) {
        if (name == known) {
            return std::string(1, character);
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string digits(name.substr(hex ? 2 : 1));
        const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
        if (!digits.empty() && digits.size() <= 6 &&
            digits.find_first_not_of(allowed) == std::string::npos) {
            const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                return utf8Of(code);
            }
        }
    }
    throw ReadError(line, "unknown character reference &" + std::string(name) + ";");
}

// A tag: its name, whether it closes or is empty, and its attributes.
struct Tag {
    std::string name;
    bool closing = false;
    bool empty = false;
    std::vector<std::pair<std::string, std::string>> attributes;

    std::optional<std::string> attribute(std::string_view wanted) const {
        for (const auto& [key, value] : attributes) {
            if (key == wanted) {
                return value;
            }
        }
        return std::nullopt;
    }
};

class TsReader {
public:
    explicit TsReader(std::string text) : text_(std::move(text)) {}

    std::vector<Entry> entries() {
        skipProlog();
        expectOpen("TS");
        std::vector<Entry> entries;
        for (std::optional<Tag> tag = nextTag(); !tag || !(tag->closing && tag->name == "TS");
             tag = nextTag()) {
            require(tag && tag->name == "context" && !tag->closing && !tag->empty,
                    "<context> or </TS> expected");
            readContext(entries);
        }
        skipSpace();
        require(at_ == text_.size(), "text after </TS>");
        return entries;
    }

    int line() const {
        return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + at_, '\n'));
    }

private:
    void require(bool condition, const std::string& what) const {
        if (!condition) {
            throw ReadError(line(), what);
        }
    }

    bool startsWith(std::string_view prefix) const {
        return std::string_view(text_).substr(at_).starts_with(prefix);
    }

    void skipSpace() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }

    // Skips past the end marker, which must come.
    void skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, at_);
        require(found != std::string::npos, "no " + std::string(end));
        at_ = found + end.size();
    }

    // The XML declaration and the document type, which say nothing the table needs.
    void skipProlog() {
        skipSpace();
        if (startsWith("<?xml")) {
            skipPast("?>");
            skipSpace();
        }
        if (startsWith("<!DOCTYPE TS>")) {
            skipPast(">");
        }
    }

    std::string name() {
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                text_[at_] == '-' || text_[at_] == ':')) {
            ++at_;
        }
        require(at_ > start, "a name expected");
        return text_.substr(start, at_ - start);
    }

    // Text up to the next '<' (or the given quote), with references decoded.
    std::string characters(char end) {
        std::string decoded;
        while (at_ < text_.size() && text_[at_] != end) {
            if (text_[at_] == '&') {
                const std::size_t semicolon = text_.find(';', at_);
                require(semicolon != std::string::npos && semicolon - at_ <= 10,
                        "unterminated character reference");
                decoded += referenced(std::string_view(text_).substr(at_ + 1, semicolon - at_ - 1),
                                      line());
                at_ = semicolon + 1;
            } else {
                require(end == '<' || text_[at_] != '<', "'<' in an attribute");
                decoded += text_[at_++];
            }
        }
        require(at_ < text_.size(), "unexpected end of file");
        return decoded;
    }

    Tag tag() {
        require(startsWith("<"), "a tag expected");
        require(!startsWith("<!") && !startsWith("<?"),
                "comments, sections and instructions are not read");
        ++at_;
        Tag tag;
        if (startsWith("/")) {
            tag.closing = true;
            ++at_;
        }
        tag.name = name();
        for (skipSpace(); !startsWith(">") && !startsWith("/>"); skipSpace()) {
            require(!tag.closing, "attributes on a closing tag");
            std::string key = name();
            skipSpace();
            require(startsWith("="), "'=' expected after " + key);
            ++at_;
            skipSpace();
            require(startsWith("\"") || startsWith("'"), "a quoted value expected for " + key);
            const char quote = text_[at_++];
            std::string value = characters(quote);
            ++at_;
            tag.attributes.emplace_back(std::move(key), std::move(value));
        }
        tag.empty = startsWith("/>");
        require(!(tag.empty && tag.closing), "'/>' on a closing tag");
        at_ += tag.empty ? 2 : 1;
        return tag;
    }

    // The next tag after white space; nothing at the end of the file.
    std::optional<Tag> nextTag() {
        skipSpace();
        if (at_ == text_.size()) {
            return std::nullopt;
        }
        require(startsWith("<"), "text outside an element");
        return tag();
    }

    void expectOpen(std::string_view wanted) {
        const std::optional<Tag> found = nextTag();
        require(found && found->name == wanted && !found->closing && !found->empty,
                "<" + std::string(wanted) + "> expected");
    }

    // The text of an element whose opening tag was just read, up to its closing tag.
    std::string elementText(const Tag& open) {
        if (open.empty) {
            return {};
        }
        std::string content = characters('<');
        const Tag close = tag();
        require(close.closing && close.name == open.name,
                "</" + open.name + "> expected: <" + open.name + "> holds text only");
        return content;
    }

    void readContext(std::vector<Entry>& entries) {
        std::optional<std::string> context;
        for (std::optional<Tag> tag = nextTag(); tag; tag = nextTag()) {
            if (tag->closing) {
                require(tag->name == "context", "</context> expected");
                return;
            }
            if (tag->name == "name") {
                require(!context, "a second <name> in a context");
                context = elementText(*tag);
            } else if (tag->name == "message") {
                require(context.has_value(), "<message> before the context's <name>");
                require(!tag->empty && !tag->attribute("numerus"), "plural messages are not read");
                readMessage(*context, entries);
            } else {
                throw ReadError(line(), "<" + tag->name + "> in a context is not read");
            }
        }
        require(false, "unexpected end of file");
    }

    void readMessage(const std::string& context, std::vector<Entry>& entries) {
        static const std::set<std::string> kIgnored{
            "location", "comment", "extracomment", "translatorcomment", "oldsource", "oldcomment"};
        std::optional<std::string> source;
        for (std::optional<Tag> tag = nextTag(); tag; tag = nextTag()) {
            if (tag->closing) {
                require(tag->name == "message", "</message> expected");
                return;
            }
            if (tag->name == "source") {
                source = elementText(*tag);
            } else if (tag->name == "translation") {
                require(source.has_value(), "<translation> before <source>");
                // Unfinished translations fall back to English, as they do in the windows.
                const bool finished = tag->attribute("type").value_or("").empty();
                std::string translation = elementText(*tag);
                if (finished && !translation.empty()) {
                    entries.push_back(Entry{context, *source, std::move(translation)});
                }
            } else if (kIgnored.contains(tag->name)) {
                elementText(*tag);
            } else {
                throw ReadError(line(), "<" + tag->name + "> in a message is not read");
            }
        }
        require(false, "unexpected end of file");
    }

    std::string text_;
    std::size_t at_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korrin-text-table TS-FILE OUTPUT\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    TsReader reader{std::string(std::istreambuf_iterator<char>(input), {})};
    std::vector<Entry> entries;
    try {
        entries = reader.entries();
    } catch (const ReadError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], error.line, error.what());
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

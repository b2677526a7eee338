// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

// The files are written by hand or by "get": a few KB at most.
constexpr std::size_t kSizeBounds[] = {
    64 * 1024,  // SettingsProfile
    64 * 1024,  // WiFiProfile
    16 * 1024,  // WiFiSecrets
    64 * 1024,  // DirectSettings
};

[[noreturn]] void failCannotRead(const std::string& path) {
    const std::string reason = std::strerror(errno);
    failBadInput(withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "Cannot read %1.")), {path}),
                 reason);
}

[[noreturn]] void failTooLarge(const std::string& source, JsonFileKind kind) {
    failBadInput(withArguments(
        text(QT_TRANSLATE_NOOP("korrin::cli",
                               "%1 is too large: a file of its kind holds at most %2 bytes.")),
        {source, std::to_string(sizeBound(kind))}));
}

// Thrown from the parser's callback to stop it at once.
struct DepthExceeded {};
struct NamesExceeded {};

// What the parser wanted where it stopped, from the token it names in its reason; its own text
// is not shown, as it may quote a secret.
std::string expectedText(std::string_view reason) {
    struct Expectation {
        std::string_view said;
        const char* text;
    };
    static constexpr Expectation kExpected[] = {
        {"; expected string literal",
         QT_TRANSLATE_NOOP("korrin::cli", "a name in double quotes was expected.")},
        {"; expected ':'", QT_TRANSLATE_NOOP("korrin::cli", "\":\" was expected.")},
        {"; expected '}'", QT_TRANSLATE_NOOP("korrin::cli", "\",\" or \"}\" was expected.")},
        {"; expected ']'", QT_TRANSLATE_NOOP("korrin::cli", "\",\" or \"]\" was expected.")},
        {"; expected end of input",
         QT_TRANSLATE_NOOP("korrin::cli", "the end of the text was expected.")},
        {"invalid string", QT_TRANSLATE_NOOP("korrin::cli",
                                             "a text in double quotes, in UTF-8 and without "
                                             "control characters, was expected.")},
        {"invalid number", QT_TRANSLATE_NOOP("korrin::cli", "a number was expected.")},
    };
    for (const Expectation& expected : kExpected) {
        if (reason.find(expected.said) != std::string_view::npos) {
            return text(expected.text);
        }
    }
    return text(QT_TRANSLATE_NOOP("korrin::cli",
                                  "a value was expected: a text in double quotes, a number, true, "
                                  "false, null, an object or a list."));
}

// "SOURCE:LINE:COLUMN: " of the byte the parser stopped at (counted from 1, columns in bytes).
std::string placeOf(const std::string& source, std::string_view document, std::size_t byte) {
    const std::string_view before = document.substr(0, std::min(byte, document.size() + 1) - 1);
    const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 is 0
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    return source + ':' + std::to_string(line) + ':' +
           std::to_string(before.size() - lineStart + 1) + ": ";
}

Json parsedJson(std::string_view document, const std::string& source) {
    std::size_t names = 0;
    const auto bounded = [&names](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kJsonDepthBound) {
            throw DepthExceeded{};
        }
        if (event == Json::parse_event_t::key && ++names > kJsonNameBound) {
            throw NamesExceeded{};
        }
        return true;
    };
    try {
        return Json::parse(document, bounded);
    } catch (const DepthExceeded&) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1: the JSON is nested deeper than %2 levels.")),
            {source, std::to_string(kJsonDepthBound)}));
    } catch (const NamesExceeded&) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1: the JSON holds more than %2 names.")),
            {source, std::to_string(kJsonNameBound)}));
    } catch (const Json::parse_error& error) {
        failBadInput(placeOf(source, document, error.byte) + expectedText(error.what()));
    } catch (const Json::out_of_range&) {
        // A number too large for a double; the parser's text would quote it.
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1: the text is no JSON.")),
                          {source}),
            text(QT_TRANSLATE_NOOP("korrin::cli", "It holds a number too large to read.")));
    }
}

// At most bound + 1 bytes of in: one more than a file may hold tells it is too large.
std::string boundedText(std::istream& in, std::size_t bound) {
    std::string read(bound + 1, '\0');
    in.read(read.data(), static_cast<std::streamsize>(read.size()));
    read.resize(static_cast<std::size_t>(in.gcount()));
    return read;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The whole regular file, or a refusal; a FIFO or a device is never waited on.
std::string boundedFileText(const std::string& path, JsonFileKind kind) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        failCannotRead(path);
    }
    if (!S_ISREG(status.st_mode)) {
        failBadInput(withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 is no regular file.")),
                                   {path}));
    }
    const std::size_t bound = sizeBound(kind);
    if (static_cast<std::size_t>(status.st_size) > bound) {
        failTooLarge(path, kind);
    }
    // The file may have grown since: read one byte more than it may hold.
    std::string read(bound + 1, '\0');
    std::size_t held = 0;
    while (held < read.size()) {
        const ssize_t got = ::read(file.get(), read.data() + held, read.size() - held);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failCannotRead(path);
        }
        if (got == 0) {
            break;
        }
        held += static_cast<std::size_t>(got);
    }
    read.resize(held);
    return read;
}

Json boundedJson(const std::string& document, const std::string& source, JsonFileKind kind) {
    if (document.size() > sizeBound(kind)) {
        failTooLarge(source, kind);
    }
    return parsedJson(document, source);
}

}  // namespace

std::ifstream openInputFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        failCannotRead(path);
    }
    return file;
}

std::size_t sizeBound(JsonFileKind kind) {
    return kSizeBounds[static_cast<std::size_t>(kind)];
}

Json readJson(std::istream& in, const std::string& source, JsonFileKind kind) {
    return boundedJson(boundedText(in, sizeBound(kind)), source, kind);
}

Json readJsonFile(const std::string& path, JsonFileKind kind) {
    return boundedJson(boundedFileText(path, kind), path, kind);
}

}  // namespace korrin::cli

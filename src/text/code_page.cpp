// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "text/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace korrin {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion; a sequence it cannot convert is handed to onInvalid, which either skips
// it (and may append a stand-in) or ends the conversion.
class Conversion {
public:
    Conversion(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Conversion() {
        if (usable()) {
            iconv_close(m_handle);
        }
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool usable() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    void reset() {
        if (usable()) {
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        }
    }

    // false when onInvalid ended the conversion.
    template <typename OnInvalid>
    bool run(std::string_view input, std::string& output, OnInvalid onInvalid) {
        char* in = const_cast<char*>(input.data());  // iconv takes char** but does not write
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL (an incomplete sequence at the end): one byte cannot be taken.
            if (!onInvalid(output)) {
                return false;
            }
            // glibc's CP949 can report an invalid pair at the end after taking both of its bytes.
            if (inLeft > 0) {
                ++in;
                --inLeft;
            }
        }
        return true;
    }

private:
    iconv_t m_handle;
};

// Opening a conversion loads its tables, which costs far more than converting a short text: each
// thread keeps the ones it used, and every use starts from the initial shift state.
Conversion& conversionOf(CodePage codePage, bool intoCodePage) {
    thread_local Conversion intoCp949("CP949", "UTF-8"), intoCp1252("CP1252", "UTF-8"),
        fromCp949("UTF-8", "CP949"), fromCp1252("UTF-8", "CP1252");
    const bool korean = codePage == CodePage::Cp949;
    Conversion& conversion =
        intoCodePage ? (korean ? intoCp949 : intoCp1252) : (korean ? fromCp949 : fromCp1252);
    conversion.reset();
    return conversion;
}

}  // namespace

std::optional<std::string> toCodePage(std::string_view utf8, CodePage codePage) {
    Conversion& conversion = conversionOf(codePage, true);
    std::string bytes;
    if (!conversion.usable() || !conversion.run(utf8, bytes, [](std::string&) { return false; })) {
        return std::nullopt;
    }
    return bytes;
}

std::string fromCodePage(std::string_view bytes, CodePage codePage) {
    Conversion& conversion = conversionOf(codePage, false);
    std::string text;
    if (!conversion.usable()) {
        return text;
    }
    conversion.run(bytes, text, [](std::string& output) {
        output.append(kReplacementCharacter);
        return true;
    });
    return text;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

bool holdsControlCharacter(std::string_view text) {
    return std::ranges::any_of(text,
                               [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Texts inside the program are UTF-8; the printers store 8-bit texts in the legacy code page of
// the interface language.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korrin {

enum class CodePage { Cp949, Cp1252 };

// Korean interfaces talk to the printer in CP949, all others in CP1252.
constexpr CodePage deviceCodePage(bool korean) {
    return korean ? CodePage::Cp949 : CodePage::Cp1252;
}

// The bytes of utf8 in the code page; nullopt when a character has no byte form there or utf8 is
// not valid UTF-8. A character is never replaced by '?'.
std::optional<std::string> toCodePage(std::string_view utf8, CodePage codePage);

// The UTF-8 form of bytes in the code page; a byte sequence the code page does not define becomes
// U+FFFD, so a reply never turns into text it does not hold.
std::string fromCodePage(std::string_view bytes, CodePage codePage);

// The number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);

// Whether the text holds a control character (00-1F, 7F): a line break, a NUL, a tab. Such a
// byte ends or splits a value in the files and fields Korrin writes. The same in UTF-8 and in
// the code pages, whose multi-byte characters use no byte below 40.
bool holdsControlCharacter(std::string_view text);

}  // namespace korrin

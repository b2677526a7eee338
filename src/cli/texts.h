// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/translatable.h"

#include "text/translatable.h"

// The translation tools find the program's own texts through this marker, as they find the
// windows' texts; it leaves the text as it is.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace korrin::cli {

// The context of the program's own texts in the translation file.
inline constexpr std::string_view kTextContext = "korrin::cli";

// Korean under a Korean locale, English otherwise; fixed for the run at start-up.
void useLanguageOfLocale();
void useKorean(bool korean);
// Whether the texts are Korean: the windows then run their Korean interface, and the printer's
// texts travel in its Korean code page.
bool koreanInUse();

// A window's text (context is the window's class, "korrin::CVelcorDlg"), in the language in use:
// the same words the window shows.
std::string windowText(std::string_view context, std::string_view source);
// A text of the core's with its values filled in, in the language in use.
std::string windowText(const TextWithArguments& text);

// One of the program's own texts, marked with QT_TRANSLATE_NOOP("korrin::cli", ...).
std::string text(std::string_view source);

// "%1" ... "%9" replaced by the values in order, as the windows fill their texts.
std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string withArguments(std::string_view pattern, std::span<const std::string> values);

// Outside text (a printer's reply, a file's name or contents, an argument) as it may be shown on a
// terminal: bytes that are not UTF-8 become U+FFFD, as in the JSON output, and control characters
// other than the line break become \xHH (their code point), so that none reaches the terminal.
std::string printable(std::string_view outside);

// A bad value as an error message quotes it: on one line, at most its first kQuotedCharacters
// characters, then "…".
inline constexpr std::size_t kQuotedCharacters = 40;
std::string quotedValue(std::string_view value);

// A text of a core table in the language in use, its arguments filled in.
std::string windowText(const TranslatableText& text, std::span<const std::string> arguments = {});

}  // namespace korrin::cli

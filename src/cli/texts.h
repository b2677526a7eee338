// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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
// The language in use is Korean: the printer's texts then travel in its Korean code page.
bool usesKorean();

// A window's text (context is the window's class, "korrin::CVelcorDlg"), in the language in use:
// the same words the window shows.
std::string windowText(std::string_view context, std::string_view source);

// One of the program's own texts, marked with QT_TRANSLATE_NOOP("korrin::cli", ...).
std::string text(std::string_view source);

// "%1" ... "%9" replaced by the values in order, as the windows fill their texts.
std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace korrin::cli

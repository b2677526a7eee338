// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>

#include "text/translatable.h"

namespace korrin {

enum class UiLanguage { English, Korean };

// Korean when the language of the active locale (LC_ALL, else LC_MESSAGES, else LANG) is "ko";
// English for every other locale.
UiLanguage uiLanguageFromEnvironment();

// The language every window uses; fixed for a run by the application, switchable by tests before
// they create windows. Installs or removes the Korean translation accordingly.
void setUiLanguage(UiLanguage language);
UiLanguage uiLanguage();
inline bool isKorean() {
    return uiLanguage() == UiLanguage::Korean;
}

// A text of the core's, in the user-interface language.
QString translated(const TranslatableText& text);
// The same with its values filled in.
QString translated(const TextWithArguments& text);

}  // namespace korrin

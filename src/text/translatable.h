// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

// Marks a text for the translation tools and leaves it as it is; the windows and the
// command-line program each translate it where they show it, so both say the same words.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

#include <string>
#include <string_view>
#include <vector>

namespace korrin {

// A text as the translation file holds it: the context it is filed under, and its English.
struct TranslatableText {
    const char* context;
    const char* source;
};

// A text whose "%1" ... "%9" take these values once it is translated.
struct TextWithArguments {
    TranslatableText text;
    std::vector<std::string> arguments;
};

// "%1" ... "%9" replaced by the values in order, in one pass, so that a value holding "%2" stays
// as it is.
std::string withArguments(std::string_view pattern, const std::vector<std::string_view>& values);

}  // namespace korrin

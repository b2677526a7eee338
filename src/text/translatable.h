// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

// Marks a text for the translation tools and leaves it as it is; the windows and the
// command-line program each translate it where they show it, so both say the same words.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace korrin {

// A text as the translation file holds it: the context it is filed under, and its English.
struct TranslatableText {
    const char* context;
    const char* source;
};

}  // namespace korrin

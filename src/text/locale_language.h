// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

namespace korrin {

// Whether the language of the active locale (LC_ALL, else LC_MESSAGES, else LANG) is Korean
// ("ko"); Korrin speaks English under every other locale.
bool koreanLocaleFromEnvironment();

}  // namespace korrin

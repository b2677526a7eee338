// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "settings/direct/xprt_page.h"

namespace korrin {

// The printer options page: code page, cutter, melody, density, paper width, paper saving, font
// replacement, beep time and the on/off options. Its lists start at fixed defaults, since the
// printer reports nothing; each button sends its own list's value only.
class CXprtConfig : public XprtPage {
    Q_OBJECT

public:
    explicit CXprtConfig(QWidget* parent = nullptr);
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "settings/command_string/settings_page.h"

namespace korrin {

// The PX207's extended fields: paper width, back feed, taken sensor and its level, melody volume,
// print language and cut mode.
class CPrinterTabExtendedOption : public SettingsPage {
    Q_OBJECT

public:
    explicit CPrinterTabExtendedOption(StoredSettings& settings, QWidget* parent = nullptr);
};

}  // namespace korrin

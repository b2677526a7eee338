// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QPixmap>

#include "settings/command_string/settings_page.h"

namespace korrin {

// The picture of the Korean extension page: a receipt printer sounding its melody.
QPixmap koreanExtensionPicture();

// The KOREA record: emulation, Hangul code, automatic melody and the melody's source. Shown only
// in the Korean user interface.
class CPrinterTabKorean : public SettingsPage {
    Q_OBJECT

public:
    explicit CPrinterTabKorean(StoredSettings& settings, QWidget* parent = nullptr);

private:
    QWidget* createEmulationGroup();
    QWidget* createHangulGroup();
};

}  // namespace korrin

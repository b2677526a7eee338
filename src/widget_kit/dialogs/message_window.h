// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>

namespace korrin {

// The modal notice that the Wi-Fi module was reset to its factory settings.
class CMessage : public QDialog {
    Q_OBJECT

public:
    explicit CMessage(QWidget* parent = nullptr);
};

}  // namespace korrin

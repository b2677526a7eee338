// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QLineEdit>

namespace korrin {

// The edit of the Wi-Fi module window's security fields: it passes every typed character on, so it
// is a plain line edit under the name those windows use.
class CEditorCheck : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

}  // namespace korrin

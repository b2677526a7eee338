// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>

class QDialog;
class QVBoxLayout;

namespace korrin {

class CCeButtonST;

// Adds the message windows' OK button (control 1: the OK icon, framed, accepting dialog) centred
// in a row at the end of layout.
CCeButtonST* addOkButton(QDialog* dialog, QVBoxLayout* layout, const QString& caption);

}  // namespace korrin

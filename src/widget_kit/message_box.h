// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace korrin {

// Opens a message box, object name "message", window-modal over parent and returns at once; the
// box deletes itself when it closes. detail (why something failed, as the system said it) goes
// into the box's detailed text, so the fixed text stays exactly the product's wording.
QMessageBox* showMessage(QWidget* parent, const QString& caption, const QString& text,
                         const QString& detail = {});

}  // namespace korrin

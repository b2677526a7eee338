// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/message_box.h"

#include <QMessageBox>

namespace korrin {

QMessageBox* showMessage(QWidget* parent, const QString& caption, const QString& text,
                         const QString& detail) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("message"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDetailedText(detail);
    box->open();
    return box;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/page.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace korrin {

void Page::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString Page::translated(const char* text) const {
    return QCoreApplication::translate(metaObject()->className(), text);
}

}  // namespace korrin

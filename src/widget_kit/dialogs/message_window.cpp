// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/dialogs/message_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widget_kit/dialogs/ok_button.h"

namespace korrin {

// Builds a modal notice whose word-wrapped, centred text takes the spare height of the layout,
// while the row from addOkButton below it keeps its own height and lets the user accept the
// dialog.
CMessage::CMessage(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(tr("Factory settting completed"));
    auto* text = new QLabel(tr("Printer is reset to factory settings."), this);
    text->setObjectName(QStringLiteral("1303"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    addOkButton(this, layout, tr("OK"));
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/dialogs/ok_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"

namespace korrin {
namespace {

// Builds a fixed-size OK button that accepts its dialog, and appends it to the caller's layout.
// The dialog is the button's parent and deletes it, so callers use the returned pointer without
// owning it.
constexpr QSize kOkButtonSize(110, 42);

}  // namespace

CCeButtonST* addOkButton(QDialog* dialog, QVBoxLayout* layout, const QString& caption) {
    auto* ok = new CCeButtonST(caption, dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->SetIcon(korrinIcon(KorrinIcon::Ok), 32, 32);
    ok->SetFlat(false, false);
    ok->setFixedSize(kOkButtonSize);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);

    auto* row = new QHBoxLayout;
    // Equal stretches on both sides keep the button centred at any width.
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    return ok;
}

}  // namespace korrin

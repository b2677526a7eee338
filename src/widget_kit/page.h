// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <QWidget>

namespace korrin {

// A tab page of a settings window: the Escape key does nothing on it, and its texts are
// translated in its own class's context.
class Page : public QWidget {
protected:
    explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}

    void keyPressEvent(QKeyEvent* event) override;
    QString translated(const char* text) const;
};

}  // namespace korrin

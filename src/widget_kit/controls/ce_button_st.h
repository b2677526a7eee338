// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QIcon>
#include <QPushButton>
#include <QTimer>

#include "widget_kit/controls/icons.h"

namespace korrin {

// Where a button draws its icon and its caption inside area.
struct ButtonContentLayout {
    QRect icon;     // empty when the button has no icon
    QRect caption;  // the caption is centred and word-wrapped here; empty without a caption
};

// Icon alignment: 0 icon at the left, caption to its right; 1 icon centred above the caption;
// 2 icon at the right. Other values act as 0. An empty iconSize means the button has no icon.
ButtonContentLayout buttonContentLayout(const QRect& area, const QSize& iconSize, bool hasCaption,
                                        int iconAlignment, bool pressed);

// A push button drawn by the program: 3D edges, an icon beside the caption, and for flat buttons a
// hot state while the pointer is over it.
class CCeButtonST : public QPushButton {
    Q_OBJECT

public:
    explicit CCeButtonST(QWidget* parent = nullptr);
    explicit CCeButtonST(const QString& caption, QWidget* parent = nullptr);

    // The pointer-over and disabled icons are optional; the normal one stands in for them.
    void SetIcon(const QIcon& normal, int width, int height, const QIcon& pointerOver = QIcon(),
                 int pointerOverWidth = 0, int pointerOverHeight = 0,
                 const QIcon& disabled = QIcon(), int disabledWidth = 0, int disabledHeight = 0);
    void SetFlat(bool flat, bool repaintNow = true);
    void SetAlign(int iconAlignment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct SizedIcon {
        QIcon icon;
        QSize size;
    };

    SizedIcon currentIcon() const;
    void drawEdge(QPainter& painter, const QRect& area, bool pressed) const;
    void leaveHotStateIfPointerLeft();

    SizedIcon m_pointerOverIcon;
    SizedIcon m_disabledIcon;
    int m_iconAlignment = 0;
    bool m_hot = false;
    QTimer m_hoverTimer;
};

// The windows' raised buttons: id as object name, caption, and the icon at the size they all show.
CCeButtonST* makeIconButton(const char* id, const QString& caption, KorrinIcon icon,
                            QWidget* parent = nullptr);
void setButtonIcon(CCeButtonST* button, KorrinIcon icon);

}  // namespace korrin

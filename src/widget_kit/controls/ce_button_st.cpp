// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/controls/ce_button_st.h"

#include <qdrawutil.h>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "widget_kit/control_id.h"

namespace korrin {
namespace {

constexpr int kIconMargin = 3;
constexpr int kHoverCheckMs = 50;

QRect centredIn(const QRect& area, const QSize& size) {
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

ButtonContentLayout iconAndCaption(const QRect& area, const QSize& iconSize, int iconAlignment) {
    QRect icon = centredIn(area, iconSize);
    QRect caption = area;
    switch (iconAlignment) {
        case 1:
            icon.moveTop(area.top() + kIconMargin);
            caption.setTop(icon.bottom() + 1);
            break;
        case 2:
            icon.moveRight(area.right() - kIconMargin);
            caption.setRight(icon.left() - 1);
            break;
        default:
            icon.moveLeft(area.left() + kIconMargin);
            caption.setLeft(icon.right() + 1);
            break;
    }
    return {icon, caption};
}

}  // namespace

ButtonContentLayout buttonContentLayout(const QRect& area, const QSize& iconSize, bool hasCaption,
                                        int iconAlignment, bool pressed) {
    ButtonContentLayout layout;
    if (iconSize.isEmpty()) {
        layout.caption = hasCaption ? area : QRect();
    } else if (!hasCaption) {
        layout.icon = centredIn(area, iconSize);
    } else {
        layout = iconAndCaption(area, iconSize, iconAlignment);
    }
    if (pressed) {
        for (QRect* part : {&layout.icon, &layout.caption}) {
            if (!part->isNull()) {
                part->translate(1, 1);
            }
        }
    }
    return layout;
}

CCeButtonST::CCeButtonST(QWidget* parent) : CCeButtonST(QString(), parent) {}

CCeButtonST::CCeButtonST(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setFlat(true);
    setMouseTracking(true);
    m_hoverTimer.setInterval(kHoverCheckMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CCeButtonST::leaveHotStateIfPointerLeft);
}

void CCeButtonST::SetIcon(const QIcon& normal, int width, int height, const QIcon& pointerOver,
                          int pointerOverWidth, int pointerOverHeight, const QIcon& disabled,
                          int disabledWidth, int disabledHeight) {
    setIcon(normal);
    setIconSize(QSize(width, height));
    m_pointerOverIcon = {pointerOver, QSize(pointerOverWidth, pointerOverHeight)};
    m_disabledIcon = {disabled, QSize(disabledWidth, disabledHeight)};
    update();
}

void CCeButtonST::SetFlat(bool flat, bool repaintNow) {
    setFlat(flat);
    m_hot = false;
    m_hoverTimer.stop();
    if (repaintNow) {
        repaint();
    }
}

void CCeButtonST::SetAlign(int iconAlignment) {
    m_iconAlignment = iconAlignment;
    update();
}

CCeButtonST::SizedIcon CCeButtonST::currentIcon() const {
    if (!isEnabled() && !m_disabledIcon.icon.isNull()) {
        return m_disabledIcon;
    }
    if (m_hot && !m_pointerOverIcon.icon.isNull()) {
        return m_pointerOverIcon;
    }
    return {icon(), icon().isNull() ? QSize() : iconSize()};
}

void CCeButtonST::drawEdge(QPainter& painter, const QRect& area, bool pressed) const {
    if (pressed) {
        qDrawShadeRect(&painter, area, palette(), true);
    } else if (m_hot || !isFlat()) {
        qDrawShadeRect(&painter, area, palette(), false);
    }
}

void CCeButtonST::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    QRect area = rect();
    if (!isFlat() && (hasFocus() || isDefault())) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    // The hot colour is a shade lighter than the button face so the pointer-over state shows.
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(area, m_hot || pressed ? face.lighter(110) : face);
    drawEdge(painter, area, pressed);

    const SizedIcon shown = currentIcon();
    const ButtonContentLayout layout =
        buttonContentLayout(area, shown.size, !text().isEmpty(), m_iconAlignment, pressed);
    if (!layout.icon.isEmpty()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        shown.icon.paint(&painter, layout.icon, Qt::AlignCenter, mode);
    }
    if (!layout.caption.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(layout.caption, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         text());
    }
}

void CCeButtonST::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    if (isFlat() && !m_hot && window()->isActiveWindow()) {
        m_hot = true;
        update();
        m_hoverTimer.start();
    }
}

void CCeButtonST::leaveHotStateIfPointerLeft() {
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        return;
    }
    m_hoverTimer.stop();
    m_hot = false;
    update();
}

CCeButtonST* makeIconButton(const char* id, const QString& caption, KorrinIcon icon,
                            QWidget* parent) {
    auto* button = withId<CCeButtonST>(id, caption, parent);
    setButtonIcon(button, icon);
    button->SetFlat(false);
    return button;
}

void setButtonIcon(CCeButtonST* button, KorrinIcon icon) {
    constexpr int kIconSize = 32;
    button->SetIcon(korrinIcon(icon), kIconSize, kIconSize);
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/controls/wnd_image.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korrin {
namespace {

// Works out where a bitmap lands in a client area and paints it there. imageDestination combines a
// size chosen by mode with an offset chosen by alignment on each axis. The widget stores those
// inputs; its setters request a repaint, and paintEvent computes the rectangle afresh. Attach lets
// the widget stand in for one already placed in a window.
QSize scaled(QSize size, double factorX, double factorY) {
    return QSize(static_cast<int>(std::lround(size.width() * factorX)),
                 static_cast<int>(std::lround(size.height() * factorY)));
}

// A 200 x 100 bitmap in a 100 x 100 client has ratios 0.5 and 1.0: mode 6 takes the smaller and
// gives 100 x 50, mode 7 the larger and gives 200 x 100.
QSize destinationSize(QSize client, QSize bitmap, int mode, double zoomX, double zoomY) {
    const double widthRatio = double(client.width()) / bitmap.width();
    const double heightRatio = double(client.height()) / bitmap.height();
    switch (mode) {
        case kImageZoomed:
            return scaled(bitmap, zoomX, zoomY);
        case kImageStretched:
        case kImageWholeClient:
            return client;
        case kImageFitWidth:
            return scaled(bitmap, widthRatio, widthRatio);
        case kImageFitHeight:
            return scaled(bitmap, heightRatio, heightRatio);
        case kImageFitWhole: {
            const double ratio = std::min(widthRatio, heightRatio);
            return scaled(bitmap, ratio, ratio);
        }
        case kImageFillClient: {
            const double ratio = std::max(widthRatio, heightRatio);
            return scaled(bitmap, ratio, ratio);
        }
        default:
            return bitmap;
    }
}

// A length beyond the client's gives a negative offset: 200 in 100 starts at -50 when centred and
// at -100 when aligned to the end.
int alignedOffset(int clientLength, int length, int alignment) {
    switch (alignment) {
        case kImageAlignCentre:
            return (clientLength - length) / 2;
        case kImageAlignEnd:
            return clientLength - length;
        default:
            return 0;
    }
}

bool isAlignment(int value) {
    return value >= kImageAlignStart && value <= kImageAlignEnd;
}

}  // namespace

QRect imageDestination(QSize client, QSize bitmap, int mode, int hAlign, int vAlign, double zoomX,
                       double zoomY) {
    // Also keeps the ratios in destinationSize from dividing by zero.
    if (client.isEmpty() || bitmap.isEmpty()) {
        return QRect();
    }
    if (mode == kImageWholeClient) {
        return QRect(QPoint(0, 0), client);
    }
    const QSize size = destinationSize(client, bitmap, mode, zoomX, zoomY);
    return QRect(QPoint(alignedOffset(client.width(), size.width(), hAlign),
                        alignedOffset(client.height(), size.height(), vAlign)),
                 size);
}

CWndImage::CWndImage(QWidget* parent) : QWidget(parent) {}

void CWndImage::Attach(QWidget* placeholder) {
    QWidget* parent = placeholder->parentWidget();
    setParent(parent);
    if (parent != nullptr && parent->layout() != nullptr) {
        // replaceWidget hands back the layout item that held the placeholder, and the caller has
        // to delete it; the placeholder itself survives until the end of this method.
        delete parent->layout()->replaceWidget(placeholder, this, Qt::FindChildrenRecursively);
    }
    setGeometry(placeholder->geometry());
    setObjectName(placeholder->objectName());
    // setParent hides a widget, so it must be shown again to match a visible placeholder.
    if (placeholder->isVisible()) {
        show();
    }
    // Has to happen before the placeholder, which holds the pixmap, is deleted.
    if (const auto* label = qobject_cast<QLabel*>(placeholder)) {
        m_bitmap = label->pixmap();
    }
    delete placeholder;
    m_mode = kImageFitWhole;
    update();
}

void CWndImage::SetBitmap(const QPixmap& bitmap) {
    m_bitmap = bitmap;
    update();
}

void CWndImage::SetMode(int mode) {
    const int accepted = mode >= kImageZoomed && mode <= kImageWholeClient ? mode : kImageNatural;
    if (accepted == m_mode) {
        return;
    }
    m_mode = accepted;
    update();
}

// Each axis is judged alone: from (2, 2), the call (9, 4) leaves the horizontal value at 2 and
// still sets the vertical one to 4.
void CWndImage::SetAlignment(int horizontal, int vertical) {
    const bool horizontalChanges = isAlignment(horizontal) && horizontal != m_hAlign;
    const bool verticalChanges = isAlignment(vertical) && vertical != m_vAlign;
    if (horizontalChanges) {
        m_hAlign = horizontal;
    }
    if (verticalChanges) {
        m_vAlign = vertical;
    }
    if (horizontalChanges || verticalChanges) {
        update();
    }
}

void CWndImage::SetZoom(double zoomX, double zoomY) {
    m_zoomX = zoomX;
    m_zoomY = zoomY;
    update();
}

QRect CWndImage::destination() const {
    return imageDestination(size(), m_bitmap.size(), m_mode, m_hAlign, m_vAlign, m_zoomX, m_zoomY);
}

void CWndImage::paintEvent(QPaintEvent*) {
    const QRect target = destination();
    // Besides an empty widget or bitmap, a zoom of zero or less in mode 1 ends here.
    if (target.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_bitmap);
}

}  // namespace korrin

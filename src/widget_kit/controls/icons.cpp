// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/controls/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korrin {
namespace {

constexpr int kIconSize = 32;

QPen outline(const QColor& color, qreal width = 2.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A D-shaped connector shell with rows of pins, as on serial and parallel cables.
void drawConnector(QPainter& painter, const QColor& shell, int pinsTop, int pinsBottom) {
    const qreal left = 3.0;
    const qreal right = 29.0;
    QPainterPath shape;
    shape.moveTo(left, 9);
    shape.lineTo(right, 9);
    shape.lineTo(right - 4, 23);
    shape.lineTo(left + 4, 23);
    shape.closeSubpath();
    painter.setPen(outline(shell.darker(160)));
    painter.setBrush(shell);
    painter.drawPath(shape);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const auto drawRow = [&](int count, qreal y) {
        const qreal span = (right - left - 10) / (count - 1);
        for (int pin = 0; pin < count; ++pin) {
            painter.drawEllipse(QPointF(left + 5 + pin * span, y), 1.3, 1.3);
        }
    };
    drawRow(pinsTop, 13.5);
    drawRow(pinsBottom, 18.5);
}

void drawSerial(QPainter& painter) {
    drawConnector(painter, QColor(70, 90, 120), 5, 4);
}

void drawParallel(QPainter& painter) {
    drawConnector(painter, QColor(140, 80, 160), 9, 8);
}

void drawUsb(QPainter& painter) {
    const QColor color(30, 30, 30);
    painter.setPen(outline(color, 2.2));
    painter.drawLine(QPointF(16, 5), QPointF(16, 27));
    painter.drawLine(QPointF(16, 20), QPointF(8, 14));
    painter.drawLine(QPointF(8, 14), QPointF(8, 11));
    painter.drawLine(QPointF(16, 17), QPointF(24, 11));
    painter.drawLine(QPointF(24, 11), QPointF(24, 9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(12, 8), QPointF(20, 8)}));
    painter.drawEllipse(QPointF(8, 10), 2.5, 2.5);
    painter.drawRect(QRectF(22, 5, 4.5, 4.5));
    painter.drawEllipse(QPointF(16, 27), 3.0, 3.0);
}

void drawEthernet(QPainter& painter) {
    const QColor color(40, 140, 70);
    QPainterPath jack;
    jack.addRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
    QPainterPath latch;
    latch.moveTo(11, 26);
    latch.lineTo(11, 22);
    latch.lineTo(21, 22);
    latch.lineTo(21, 26);
    latch.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(jack.subtracted(latch));
    painter.setBrush(QColor(250, 210, 60));
    for (int contact = 0; contact < 8; ++contact) {
        painter.drawRect(QRectF(7.5 + contact * 2.2, 9, 1.3, 6));
    }
}

void drawReadSettings(QPainter& painter) {
    painter.setPen(outline(QColor(90, 90, 90), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4, 3, 17, 23));
    painter.setPen(outline(QColor(160, 160, 160), 1.5));
    for (qreal y = 8; y < 24; y += 4) {
        painter.drawLine(QPointF(7, y), QPointF(18, y));
    }
    const QColor arrow(30, 110, 210);
    painter.setPen(outline(arrow, 3.0));
    painter.drawLine(QPointF(24, 12), QPointF(24, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrow);
    painter.drawPolygon(QPolygonF({QPointF(18, 22), QPointF(30, 22), QPointF(24, 30)}));
}

void drawEthernetConfig(QPainter& painter) {
    const QColor line(60, 60, 60);
    const QColor node(0, 130, 150);
    const QPointF hub(16, 16);
    const QPointF ends[] = {QPointF(6, 6), QPointF(26, 6), QPointF(6, 26), QPointF(26, 26)};
    painter.setPen(outline(line, 2.0));
    for (const QPointF& end : ends) {
        painter.drawLine(hub, end);
    }
    painter.setPen(outline(node.darker(150), 1.2));
    painter.setBrush(node);
    painter.drawRect(QRectF(11, 11, 10, 10));
    for (const QPointF& end : ends) {
        painter.drawEllipse(end, 4, 4);
    }
}

void drawBluetooth(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 90, 200));
    painter.drawRoundedRect(QRectF(5, 1, 22, 30), 10, 10);
    painter.setPen(outline(Qt::white, 2.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(10, 10), QPointF(21, 21), QPointF(16, 26),
                                    QPointF(16, 6), QPointF(21, 11), QPointF(10, 22)}));
}

void drawWiFi(QPainter& painter) {
    const QColor color(20, 120, 200);
    painter.setPen(outline(color, 3.0));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre(16, 26);
    for (qreal radius : {8.0, 14.0, 20.0}) {
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                        45 * 16, 90 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, 2.8, 2.8);
}

void drawExit(QPainter& painter) {
    const QColor color(200, 40, 40);
    painter.setPen(outline(color, 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(5, 6, 22, 22), 125 * 16, 290 * 16);
    painter.drawLine(QPointF(16, 3), QPointF(16, 15));
}

void drawOk(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 160, 60));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(outline(Qt::white, 3.5));
    painter.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
}

// A receipt printer with a slip coming out of its slot.
void drawApplication(QPainter& painter) {
    painter.setPen(outline(QColor(120, 120, 120), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 2, 14, 14));
    painter.setPen(outline(QColor(150, 150, 150), 1.2));
    for (qreal y = 5; y < 14; y += 3) {
        painter.drawLine(QPointF(11, y), QPointF(21, y));
    }
    painter.setPen(outline(QColor(40, 40, 40), 1.2));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRoundedRect(QRectF(3, 14, 26, 15), 3, 3);
    painter.setPen(outline(QColor(20, 20, 20), 2.0));
    painter.drawLine(QPointF(8, 18), QPointF(24, 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 200, 90));
    painter.drawEllipse(QPointF(24, 24), 1.8, 1.8);
}

using IconPainter = void (*)(QPainter&);

IconPainter painterFor(KorrinIcon icon) {
    switch (icon) {
        case KorrinIcon::Serial:
            return drawSerial;
        case KorrinIcon::Parallel:
            return drawParallel;
        case KorrinIcon::Usb:
            return drawUsb;
        case KorrinIcon::Ethernet:
            return drawEthernet;
        case KorrinIcon::ReadSettings:
            return drawReadSettings;
        case KorrinIcon::EthernetConfig:
            return drawEthernetConfig;
        case KorrinIcon::Bluetooth:
            return drawBluetooth;
        case KorrinIcon::WiFi:
            return drawWiFi;
        case KorrinIcon::Exit:
            return drawExit;
        case KorrinIcon::Ok:
            return drawOk;
        case KorrinIcon::Application:
            return drawApplication;
    }
    return drawApplication;
}

}  // namespace

QIcon korrinIcon(KorrinIcon icon) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painterFor(icon)(painter);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace korrin

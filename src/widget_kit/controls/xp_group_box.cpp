// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/controls/xp_group_box.h"

#include <QPainter>

namespace korrin {
namespace {

// Paints a group box with its own frame and caption in place of QGroupBox's drawing. The setters
// store colours, alignment or font properties and request a repaint. paintEvent resolves the font,
// measures the title with it, gets both rectangles from groupBoxGeometry and draws the frame
// before the caption.
constexpr int kCaptionInset = 10;
constexpr qreal kCornerRadius = 10.0;

// For a box 200 wide and a caption 60 wide the left edge is 10, 70 or 130 for alignments 0, 1 and
// 2. Nothing is clamped, so a caption wider than the box starts at a negative position when
// centred.
int captionLeft(int boxWidth, int captionWidth, int alignment) {
    switch (alignment) {
        case 1:
            return (boxWidth - captionWidth) / 2;
        case 2:
            return boxWidth - kCaptionInset - captionWidth;
        default:
            return kCaptionInset;
    }
}

}  // namespace

GroupBoxGeometry groupBoxGeometry(const QSize& box, const QSize& caption, int alignment) {
    // With a caption 16 high in a box 100 high, the frame starts at 8 and is 92 high, so it still
    // ends at the bottom of the box.
    const int frameTop = caption.height() / 2;
    return {QRect(0, frameTop, box.width(), box.height() - frameTop),
            QRect(QPoint(captionLeft(box.width(), caption.width(), alignment), 0), caption)};
}

CXPGroupBox::CXPGroupBox(QWidget* parent) : CXPGroupBox(QString(), parent) {}

// The colours are copied from the palette once, here; a later palette change does not alter them.
CXPGroupBox::CXPGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent),
      m_borderColor(palette().color(QPalette::Dark)),
      m_captionTextColor(palette().color(QPalette::WindowText)),
      m_captionBackground(palette().color(QPalette::Button)),
      m_clientBackground(palette().color(QPalette::Button)) {}

void CXPGroupBox::SetBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void CXPGroupBox::SetCaptionTextColor(const QColor& color) {
    m_captionTextColor = color;
    update();
}

void CXPGroupBox::SetBackgroundColor(const QColor& captionAndClient) {
    SetBackgroundColor(captionAndClient, captionAndClient);
}

void CXPGroupBox::SetBackgroundColor(const QColor& caption, const QColor& client) {
    m_captionBackground = caption;
    m_clientBackground = client;
    update();
}

void CXPGroupBox::SetCaptionAlignment(int alignment) {
    m_captionAlignment = alignment;
    update();
}

// Setting one property marks only that one as set in m_captionFont, which is what lets
// captionFont() fill in the others.
void CXPGroupBox::SetBold(bool bold) {
    m_captionFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    update();
}

void CXPGroupBox::SetItalic(bool italic) {
    m_captionFont.setItalic(italic);
    update();
}

void CXPGroupBox::SetUnderline(bool underline) {
    m_captionFont.setUnderline(underline);
    update();
}

void CXPGroupBox::SetFontFace(const QString& family) {
    m_captionFont.setFamilies({family});
    update();
}

void CXPGroupBox::SetFontSize(int points) {
    m_captionFont.setPointSize(points);
    update();
}

// Replaces the whole font, so properties set earlier through the single setters are lost.
void CXPGroupBox::SetCaptionFont(const QFont& font) {
    m_captionFont = font;
    update();
}

// Properties set in m_captionFont win and the rest come from the widget's font: after
// SetBold(true) alone, the caption is bold in the widget's family and size.
QFont CXPGroupBox::captionFont() const {
    return m_captionFont.resolve(font());
}

void CXPGroupBox::paintEvent(QPaintEvent*) {
    const QFont font = captionFont();
    const QFontMetrics metrics(font);
    const QSize captionSize(metrics.horizontalAdvance(title()), metrics.height());
    const GroupBoxGeometry geometry = groupBoxGeometry(size(), captionSize, m_captionAlignment);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_borderColor);
    painter.setBrush(m_clientBackground);
    // Half-pixel inset keeps the one-pixel line inside the widget.
    painter.drawRoundedRect(QRectF(geometry.frame).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);
    // Without a title the frame still starts half a line down, because the caption height comes
    // from the font and not from the text.
    if (title().isEmpty()) {
        return;
    }
    // Painted over the frame, so the border line does not run through the text.
    painter.fillRect(geometry.caption, m_captionBackground);
    painter.setFont(font);
    painter.setPen(m_captionTextColor);
    painter.drawText(geometry.caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

}  // namespace korrin

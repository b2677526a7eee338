// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>

namespace korrin {

// Where a group box draws its rounded frame and its caption.
struct GroupBoxGeometry {
    QRect frame;
    QRect caption;
};

// The frame starts half a caption height below the top; the caption sits on the frame line 10 px
// from the left (alignment 0), centred (1) or ending 10 px from the right (2); other values act as
// 0.
GroupBoxGeometry groupBoxGeometry(const QSize& box, const QSize& caption, int alignment);

// A group box with a rounded frame and a caption in colours and a font of its own.
class CXPGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit CXPGroupBox(QWidget* parent = nullptr);
    explicit CXPGroupBox(const QString& caption, QWidget* parent = nullptr);

    void SetBorderColor(const QColor& color);
    void SetCaptionTextColor(const QColor& color);
    void SetBackgroundColor(const QColor& captionAndClient);
    void SetBackgroundColor(const QColor& caption, const QColor& client);
    void SetCaptionAlignment(int alignment);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);
    void SetFontFace(const QString& family);
    void SetFontSize(int points);
    // Properties that font leaves unset still follow the dialog's font.
    void SetCaptionFont(const QFont& font);

    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_borderColor;
    QColor m_captionTextColor;
    QColor m_captionBackground;
    QColor m_clientBackground;
    int m_captionAlignment = 0;
    QFont m_captionFont;
};

}  // namespace korrin

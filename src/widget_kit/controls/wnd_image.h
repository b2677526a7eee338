// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QPixmap>
#include <QWidget>

namespace korrin {

// Display modes of CWndImage.
enum ImageMode {
    kImageZoomed = 1,       // bitmap size times the two zoom factors
    kImageNatural = 2,      // bitmap size
    kImageStretched = 3,    // client size
    kImageFitWidth = 4,     // scaled by client width / bitmap width on both axes
    kImageFitHeight = 5,    // scaled by client height / bitmap height on both axes
    kImageFitWhole = 6,     // the whole bitmap visible, proportions kept
    kImageFillClient = 7,   // the client area filled, proportions kept
    kImageWholeClient = 8,  // the whole client area
};

// Alignments of CWndImage, on each axis.
enum ImageAlignment {
    kImageAlignStart = 2,   // left or top
    kImageAlignCentre = 3,  // centred
    kImageAlignEnd = 4,     // right or bottom
};

// Where a bitmap of the given size is drawn inside a client area; empty when either is empty.
QRect imageDestination(QSize client, QSize bitmap, int mode, int hAlign, int vAlign, double zoomX,
                       double zoomY);

// A window that shows a bitmap scaled into its area.
class CWndImage : public QWidget {
    Q_OBJECT

public:
    explicit CWndImage(QWidget* parent = nullptr);

    // Takes the place of placeholder (parent, geometry, layout slot, object name) and the pixmap it
    // showed when it is a QLabel, in mode 6. The placeholder is deleted.
    void Attach(QWidget* placeholder);

    void SetBitmap(const QPixmap& bitmap);
    // n outside 1 to 8 becomes 2.
    void SetMode(int mode);
    // Each value above 4, below 2 or equal to the current one is ignored.
    void SetAlignment(int horizontal, int vertical);
    void SetZoom(double zoomX, double zoomY);

    int mode() const { return m_mode; }
    int horizontalAlignment() const { return m_hAlign; }
    int verticalAlignment() const { return m_vAlign; }
    const QPixmap& bitmap() const { return m_bitmap; }
    // Recomputed from the current size, so it follows every resize.
    QRect destination() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
    int m_mode = kImageNatural;
    int m_hAlign = kImageAlignStart;
    int m_vAlign = kImageAlignStart;
    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
};

}  // namespace korrin

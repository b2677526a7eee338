// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_korean.h"

#include <QGridLayout>
#include <QPainter>

#include "settings/records/named_settings.h"
#include "widget_kit/controls/wnd_image.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

namespace words = setting_words;

// Builds the page for the Korean settings: an emulation list, three radio rows and a picture drawn
// in code instead of loaded from a file. The rows come from tables that point at StoredSettings
// members, and the base class creates their controls. The constructor builds both groups and
// places the picture beside them.
const ComboRow kEmulationRow{nullptr, nullptr, "1071", &StoredSettings::emulation,
                             words::kEmulation};

// The number in each pair is the field's value, not the button's position; the melody type below
// lists value 1 before value 0.
constexpr RadioChoice kHangulCodeChoices[] = {{"1074", 0}, {"1075", 1}};
constexpr RadioChoice kAutoMelodyChoices[] = {{"1076", 0}, {"1077", 1}};
// The internal melody comes first.
constexpr RadioChoice kMelodyTypeChoices[] = {{"1304", 1}, {"1305", 0}};

const RadioRow kHangulRows[] = {
    {"1078", QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Hangul Code"),
     &StoredSettings::hangulCode, kHangulCodeChoices, words::kHangulCode},
    {"1079", QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Auto Melody"),
     &StoredSettings::autoMelody, kAutoMelodyChoices, words::kDisableEnable, false},
    {"1307", QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Melody Type"),
     &StoredSettings::melodyType, kMelodyTypeChoices, words::kMelodyType, false},
};

// Serves as both the size of the drawn pixmap and the minimum size of its widget. The drawing uses
// fixed coordinates, so a smaller size would cut it off.
constexpr QSize kPictureSize(160, 120);

}  // namespace

// Needs a running QGuiApplication, as every QPixmap does. Shapes drawn later cover earlier ones,
// so the order of the calls is part of the picture.
QPixmap koreanExtensionPicture() {
    QPixmap picture(kPictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The printer's body, its paper slot and the receipt coming out.
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(QColor(70, 80, 95));
    painter.drawRoundedRect(QRectF(20, 55, 90, 50), 8, 8);
    painter.setBrush(Qt::white);
    // The paper reaches from y 25 to 57 and the body starts at 55, so drawing the paper second
    // lets it overlap the body's top edge.
    painter.drawRect(QRectF(40, 25, 50, 32));
    painter.setPen(QPen(Qt::lightGray, 2));
    // The three text lines fall at y 33, 40 and 47, all inside the paper.
    for (int line = 0; line < 3; ++line) {
        painter.drawLine(QPointF(46, 33 + 7 * line), QPointF(84, 33 + 7 * line));
    }
    // Two notes of the melody.
    painter.setPen(QPen(QColor(16, 140, 231), 3));
    painter.setBrush(QColor(16, 140, 231));
    // Each stem starts at the right edge of its head, 6 to the right of the centre, and rises by
    // 30. The head at (125, 70) gives a stem from (131, 70) to (131, 40), and the one at (145, 60)
    // ends at (151, 30).
    for (const QPointF& head : {QPointF(125, 70), QPointF(145, 60)}) {
        painter.drawEllipse(head, 6, 5);
        painter.drawLine(head + QPointF(6, 0), head + QPointF(6, -30));
    }
    // Joins the tops of the two stems, so these points must change whenever the heads or the stem
    // length do.
    painter.drawLine(QPointF(131, 40), QPointF(151, 30));
    return picture;
}

CPrinterTabKorean::CPrinterTabKorean(StoredSettings& settings, QWidget* parent)
    : SettingsPage(settings, parent) {
    auto* picture = new CWndImage(this);
    picture->setObjectName(QStringLiteral("1103"));
    picture->SetBitmap(koreanExtensionPicture());
    picture->SetMode(kImageFitWhole);
    picture->setMinimumSize(kPictureSize);

    auto* layout = new QGridLayout(this);
    layout->addWidget(createEmulationGroup(), 0, 0);
    layout->addWidget(createHangulGroup(), 1, 0);
    // The picture spans the rows of both groups. Row 2 holds no widget and takes the spare height,
    // which keeps everything at the top.
    layout->addWidget(picture, 0, 1, 2, 1);
    layout->setRowStretch(2, 1);
}

QWidget* CPrinterTabKorean::createEmulationGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Emulation")), this);
    group->setObjectName(QStringLiteral("1070"));
    auto* grid = new QGridLayout(group);
    // This row has no label id and no caption, because the group's title already names the list.
    storeSelections(addComboRow(grid, 0, kEmulationRow), kEmulationRow.field);
    return group;
}

QWidget* CPrinterTabKorean::createHangulGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabKorean", "Hangul Code and Auto Melody")),
        this);
    group->setObjectName(QStringLiteral("1080"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const RadioRow& described : kHangulRows) {
        addRadioRow(grid, row++, described);
    }
    return group;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_nv.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "settings/logo/logo_download.h"
#include "settings/logo/logo_preview.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {

// A frame that draws one picture stretched into a rectangle of it, on white.
class LogoView : public QWidget {
public:
    explicit LogoView(QSize frame) { setFixedSize(frame); }

    void setPicture(QImage picture, const logo::PreviewRect& place) {
        m_picture = std::move(picture);
        m_place = QRect(place.left, place.top, place.width, place.height);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::lightGray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!m_picture.isNull() && !m_place.isEmpty()) {
            painter.drawImage(m_place, m_picture);
        }
    }

private:
    QImage m_picture;
    QRect m_place;
};

namespace {

// The original's frame holds the largest preview; the dots get room to show more at one pixel a
// dot.
constexpr QSize kOriginalFrame(logo::kPreviewMaxWidth + 20, logo::kPreviewMaxHeight + 20);
constexpr QSize kDotsFrame(320, 240);

struct ModeButton {
    const char* id;
    const char* caption;
};

// In print mode order, 0 to 3.
constexpr ModeButton kModeButtons[] = {
    {"1360", QT_TRANSLATE_NOOP("korrin::CXprtNV", "Normal")},
    {"1361", QT_TRANSLATE_NOOP("korrin::CXprtNV", "Width X2")},
    {"1362", QT_TRANSLATE_NOOP("korrin::CXprtNV", "Height X2")},
    {"1364", QT_TRANSLATE_NOOP("korrin::CXprtNV", "Width&&Height X2")},
};
static_assert(std::size(kModeButtons) == direct::kNvLogoPrintModes);

QString chooseWithOpenDialog(QWidget* parent) {
    // File names are case-sensitive here, so both spellings of the extension are offered.
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("BMP Files (*.BMP *.bmp)"));
}

QString pixelText(int pixels) {
    return QStringLiteral("%1 pixel").arg(pixels);
}

// Drawn from Korrin's own reading of the file, so the preview shows what is converted.
QImage originalPicture(const logo::BitmapImage& image) {
    QImage picture(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const logo::Rgb colour = image.colourAt(x, y);
            line[x] = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    return picture;
}

QImage dotsPicture(const logo::LogoRaster& raster) {
    QImage picture(raster.paddedWidth, raster.paddedHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < raster.paddedHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < raster.paddedWidth; ++x) {
            if (raster.dot(x, y)) {
                line[x] = qRgb(0, 0, 0);
            }
        }
    }
    return picture;
}

}  // namespace

CXprtNV::CXprtNV(QWidget* parent)
    : XprtPage(parent), m_chooseOpenFile([this] { return chooseWithOpenDialog(this); }) {
    auto* left = new QVBoxLayout;
    left->addWidget(createPreviews());
    auto* files = new QHBoxLayout;
    files->addWidget(createFileColumn(), 1);
    files->addWidget(createSizeGroup());
    left->addLayout(files, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(createPrintGroup());
    right->addStretch();
    right->addWidget(createStoreButtons());
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

void CXprtNV::setOpenFileChooser(OpenFileChooser chooser) {
    m_chooseOpenFile = std::move(chooser);
}

QWidget* CXprtNV::createPreviews() {
    m_original = withId<LogoView>("1370", kOriginalFrame);
    m_dots = withId<LogoView>("dots", kDotsFrame);
    auto* previews = new QWidget;
    auto* grid = new QGridLayout(previews);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(makeLabel("dotsCaption", QT_TR_NOOP("Dots the printer will print")), 0, 1);
    grid->addWidget(m_original, 1, 0, Qt::AlignTop);
    grid->addWidget(m_dots, 1, 1, Qt::AlignTop);
    return previews;
}

QWidget* CXprtNV::createFileColumn() {
    m_files = withId<QListWidget>("1367");
    m_openButton = makeButton("1359", QT_TR_NOOP("File Open"));
    connect(m_openButton, &QPushButton::clicked, this, &CXprtNV::openFile);
    connect(m_files, &QListWidget::currentRowChanged, this, &CXprtNV::showEntry);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_files, 1);
    layout->addWidget(m_openButton);
    return column;
}

QWidget* CXprtNV::createSizeGroup() {
    m_width = withId<QLabel>("1371", pixelText(0));
    m_height = withId<QLabel>("1372", pixelText(0));
    // Room for the widest size from the start, so a new file does not squeeze its text.
    for (QLabel* value : {m_width, m_height}) {
        value->setMinimumWidth(
            value->fontMetrics().horizontalAdvance(pixelText(logo::kMaxImageSide)));
    }
    CXPGroupBox* group = makeGroup("1415", QT_TR_NOOP("IMAGE SIZE"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(makeLabel("1416", QT_TR_NOOP("Width")), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(makeLabel("1417", QT_TR_NOOP("Height")), 1, 0);
    grid->addWidget(m_height, 1, 1);
    return group;
}

QWidget* CXprtNV::createPrintGroup() {
    CXPGroupBox* group = makeGroup("1414", QT_TR_NOOP("PRINT"));
    auto* column = new QVBoxLayout(group);
    m_modes = new QButtonGroup(this);
    int mode = 0;
    for (const ModeButton& button : kModeButtons) {
        auto* radio = withId<QRadioButton>(button.id, translated(button.caption));
        m_modes->addButton(radio, mode++);
        column->addWidget(radio);
    }
    m_modes->button(0)->setChecked(true);
    QStringList numbers;
    for (int number = 1; number <= direct::kNvLogoCount; ++number) {
        numbers << QString::number(number);
    }
    m_logoNumber = makeList("1373", numbers, 0);
    QPushButton* print = makeButton("1365", QT_TR_NOOP("NV Logo Print"));
    sendOnClick(print, [this] {
        return direct::printNvLogoCommand(m_logoNumber->currentIndex() + 1, m_modes->checkedId());
    });
    column->addWidget(m_logoNumber);
    column->addWidget(print);
    return group;
}

QWidget* CXprtNV::createStoreButtons() {
    QPushButton* download = makeButton("1368", QT_TR_NOOP("Download"));
    QPushButton* deleteAll = makeButton("1369", QT_TR_NOOP("Delete All NV"));
    connect(download, &QPushButton::clicked, this, &CXprtNV::download);
    // The printer replaces every stored logo by one blank image; the list stays as it is.
    sendOnClick(deleteAll, [] { return direct::deleteAllNvLogosCommand(); });
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(download);
    column->addWidget(deleteAll);
    return buttons;
}

void CXprtNV::openFile() {
    const QString path = m_chooseOpenFile();
    if (path.isEmpty()) {
        return;
    }
    logo::BitmapResult<logo::BitmapImage> read =
        logo::readLogoFile(QFile::encodeName(path).toStdString());
    if (!read) {
        showRefusal(read.error());
        return;
    }
    m_images.push_back(std::move(read.value()));
    m_files->addItem(QFileInfo(path).fileName());
    m_files->setCurrentRow(m_files->count() - 1);
    if (m_files->count() >= direct::kNvLogoCount) {
        m_openButton->setEnabled(false);
    }
}

void CXprtNV::showRefusal(const logo::BitmapError& error) {
    QString text = tr(logo::refusalText(error.refusal).source);
    // Only the size refusal names the limits.
    if (error.refusal == logo::BitmapRefusal::TooLarge) {
        text = text.arg(logo::kMaxImageSide).arg(logo::kRasterCapacity);
    }
    showError(kErrorCaption, text, QString::fromStdString(logo::describe(error)));
}

void CXprtNV::showEntry(int row) {
    if (row < 0) {
        return;
    }
    const logo::BitmapImage& image = m_images[static_cast<std::size_t>(row)];
    m_width->setText(pixelText(image.width()));
    m_height->setText(pixelText(image.height()));
    m_original->setPicture(originalPicture(image),
                           logo::previewRect(image.width(), image.height(), kOriginalFrame.width(),
                                             kOriginalFrame.height()));
    const logo::LogoRaster dots = m_converter.convert(image);
    m_dots->setPicture(dotsPicture(dots), logo::dotsRect(dots.paddedWidth, dots.paddedHeight,
                                                         kDotsFrame.width(), kDotsFrame.height()));
}

void CXprtNV::download() {
    if (m_images.empty()) {
        return;
    }
    std::vector<logo::LogoRaster> logos;
    logos.reserve(m_images.size());
    for (const logo::BitmapImage& image : m_images) {
        logos.push_back(m_converter.convert(image));
    }
    if (const auto overflow = logo::logoMemoryOverflow(logos)) {
        showMemoryOverflow(*overflow);
        return;
    }
    emit downloadRequested(logos);
}

void CXprtNV::showMemoryOverflow(const logo::LogoMemoryOverflow& overflow) {
    QStringList names;
    for (const std::size_t number : overflow.logos) {
        names << m_files->item(static_cast<int>(number) - 1)->text();
    }
    showError(kErrorCaption, tr(logo::logoMemoryOverflowText().source)
                                 .arg(overflow.needed)
                                 .arg(logo::kRasterCapacity)
                                 .arg(names.join(QStringLiteral(", "))));
}

}  // namespace korrin

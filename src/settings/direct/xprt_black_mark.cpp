// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_black_mark.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "settings/direct/black_mark.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

using namespace direct;

constexpr int kDefaultSensitivityIndex = 11;  // "12"
// The caution stands out in red, in a small Arial.
constexpr QColor kCautionColour(0xED, 0x1C, 0x24);
constexpr int kCautionFontPixels = 10;

QString cutPositionHint(int printPositionMm) {
    return QStringLiteral("%1 ~ %2mm")
        .arg(kCutPositionMinMm)
        .arg(printPositionMm - kPrintToCutGapMm);
}

}  // namespace

CXprtBlackMark::CXprtBlackMark(QWidget* parent) : XprtPage(parent) {
    auto* left = new QVBoxLayout;
    left->addWidget(createUseGroup());
    left->addWidget(createSensitivityGroup());
    left->addWidget(createTestGroup());
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(createSettingsGroup(), 1);
}

QWidget* CXprtBlackMark::createUseGroup() {
    QPushButton* enable = makeButton("1375", QT_TR_NOOP("ENABLE"));
    QPushButton* disable = makeButton("1376", QT_TR_NOOP("DISABLE"));
    sendOnClick(enable, [] { return blackMarkUseCommand(true); });
    sendOnClick(disable, [] { return blackMarkUseCommand(false); });
    CXPGroupBox* group = makeGroup("1387", QT_TR_NOOP("Using BlackMark"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(enable);
    row->addWidget(disable);
    return group;
}

QWidget* CXprtBlackMark::createSensitivityGroup() {
    QStringList steps;
    for (int step = 1; step <= kSensitivitySteps; ++step) {
        steps << QString::number(step);
    }
    m_sensitivity = makeList("1381", steps, kDefaultSensitivityIndex);
    QPushButton* low = makeButton("1383", "Set L");
    QPushButton* high = makeButton("1384", "Set H");
    for (const auto& [button, side] :
         {std::pair{low, SensitivitySide::Low}, std::pair{high, SensitivitySide::High}}) {
        sendOnClick(button, [this, side] {
            return sensitivityCommand(side, m_sensitivity->currentIndex() + 1);
        });
    }
    CXPGroupBox* group = makeGroup("1388", QT_TR_NOOP("Sensitivity"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_sensitivity);
    row->addWidget(low);
    row->addWidget(high);
    return group;
}

QWidget* CXprtBlackMark::createTestGroup() {
    QPushButton* sample = makeButton("1377", QT_TR_NOOP("Print Sample"));
    QPushButton* feed = makeButton("1378", QT_TR_NOOP("Feed to next cut position"));
    sendOnClick(sample, [] { return sampleReceipt(); });
    connect(feed, &QPushButton::clicked, this, [this] {
        // The text goes out as print data first, then the feed, each with its own send.
        if (const std::optional<CommandBytes> feedCommand = feedToNextCutCommand()) {
            emit sendRequested(
                {CommandBytes(kFeedToNextCutText.begin(), kFeedToNextCutText.end()), *feedCommand},
                AfterSend::StayOpen);
        }
    });
    CXPGroupBox* group = makeGroup("1389", QT_TR_NOOP("Test BlackMark"));
    auto* column = new QVBoxLayout(group);
    column->addWidget(sample);
    column->addWidget(feed);
    return group;
}

QWidget* CXprtBlackMark::createSettingsGroup() {
    m_distance = withId<QLineEdit>("1382", QStringLiteral("300"));
    m_cutPosition = withId<QLineEdit>("1166", QStringLiteral("0"));
    m_printPosition = withId<QLineEdit>("1167", QStringLiteral("13"));
    m_cutPositionHint = withId<QLabel>("1419", cutPositionHint(kPrintPositionMinMm));
    QPushButton* setDistance = makeButton("1379", QT_TR_NOOP("Set distance between BlackMarks"));
    QPushButton* setCut = makeButton("1386", QT_TR_NOOP("Set cutting position from BlackMark = F"));
    QPushButton* setPrint =
        makeButton("1380", QT_TR_NOOP("Set print position from cutting position = E"));
    connect(setDistance, &QPushButton::clicked, this, &CXprtBlackMark::setDistance);
    connect(setCut, &QPushButton::clicked, this, &CXprtBlackMark::setCutPosition);
    connect(setPrint, &QPushButton::clicked, this, &CXprtBlackMark::setPrintPosition);

    auto* caution = makeLabel(
        "1421", QT_TR_NOOP("*CAUTION: F <= E -13\nIf the conditions are not met, it may not "
                           "operate properly."));
    QPalette palette = caution->palette();
    palette.setColor(QPalette::WindowText, kCautionColour);
    caution->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kCautionFontPixels);
    caution->setFont(font);

    CXPGroupBox* group = makeGroup("1390", QT_TR_NOOP("BlackMark"));
    auto* grid = new QGridLayout(group);
    const std::tuple<QLineEdit*, QLabel*, QPushButton*> rows[] = {
        {m_distance, withId<QLabel>("1418", QStringLiteral("1 ~ 1000mm")), setDistance},
        {m_cutPosition, m_cutPositionHint, setCut},
        {m_printPosition, withId<QLabel>("1420", QStringLiteral("13 ~ 100mm")), setPrint},
    };
    int row = 0;
    for (const auto& [edit, hint, button] : rows) {
        grid->addWidget(edit, row, 0);
        grid->addWidget(hint, row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    }
    grid->addWidget(caution, row, 0, 1, 3);
    return group;
}

void CXprtBlackMark::setDistance() {
    sendInput(distanceInput(m_distance->text().toStdString()));
}

void CXprtBlackMark::setPrintPosition() {
    const BlackMarkInput input = printPositionInput(m_printPosition->text().toStdString());
    if (input.accepted()) {
        m_cutPositionHint->setText(cutPositionHint(input.millimetres));
    }
    sendInput(input);
}

void CXprtBlackMark::setCutPosition() {
    sendInput(cutPositionInput(m_cutPosition->text().toStdString(),
                               m_printPosition->text().toStdString()));
}

void CXprtBlackMark::sendInput(const BlackMarkInput& input) {
    if (input.refusal) {
        const BlackMarkRefusalText message = refusalText(*input.refusal);
        showError(message.upperCaseCaption ? kErrorUpperCaption : kErrorCaption,
                  tr(message.text.source));
        return;
    }
    send(input.command);
}

}  // namespace korrin

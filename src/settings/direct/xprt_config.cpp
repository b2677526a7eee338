// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_config.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <span>

#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

using namespace direct;

constexpr int kGroupColumns = 3;

QString translatedText(const char* text) {
    return QCoreApplication::translate("korrin::CXprtConfig", text);
}

QString fromName(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// A pair of ON and OFF buttons that switch one option.
struct SwitchButtons {
    const char* onId;
    const char* offId;
    OnOffSetting setting;
};

// A list (with its label, when labelId is set) and the SET button that sends its selection.
struct ListSetting {
    const char* labelId;
    const char* label;
    const char* listId;
    const char* setId;
    QStringList (*items)();
    int (*selected)();
    std::optional<CommandBytes> (*build)(int index);
};

struct ConfigGroup {
    const char* id;
    const char* caption;
    std::optional<SwitchButtons> switches;
    std::span<const ListSetting> lists;
};

template <std::size_t Size>
QStringList namesOf(const std::array<NamedValue, Size>& table) {
    QStringList items;
    for (const NamedValue& row : table) {
        items << fromName(row.name);
    }
    return items;
}

template <int Index>
int fixed() {
    return Index;
}

int codePagePc437() {
    constexpr std::uint16_t kPc437 = 4;
    const auto* row = std::ranges::find(kCodePages, kPc437, &NamedValue::value);
    return static_cast<int>(row - kCodePages.begin());
}

QStringList cutTypeItems() {
    return {QStringLiteral("Partial Cut"), QStringLiteral("Full Cut"),
            QStringLiteral("Command Cut")};
}

QStringList melodyItems() {
    return {translatedText(QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Melody A")),
            translatedText(QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Melody B")),
            translatedText(QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Melody C"))};
}

QStringList densityItems() {
    QStringList items;
    const int steps = isKorean() ? kDensityStepsKorean : kDensityStepsEnglish;
    for (int step = 1; step <= steps; ++step) {
        items << translatedText(QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Density - %1")).arg(step);
    }
    return items;
}

QStringList reductionItems() {
    QStringList items;
    for (const NamedValue& row : kReductions) {
        items << (row.value == 0 ? QStringLiteral("Normal") : QStringLiteral("%1%").arg(row.value));
    }
    return items;
}

QStringList beepTimeItems() {
    QStringList items{QStringLiteral("OFF")};
    for (int seconds = 1; seconds < static_cast<int>(kBeepTimes.size()); ++seconds) {
        items << translatedText(QT_TRANSLATE_NOOP("korrin::CXprtConfig", "%1 second")).arg(seconds);
    }
    return items;
}

std::optional<CommandBytes> reduction(ReductionTarget target, int index) {
    return reductionCommand(target, kReductions.at(static_cast<std::size_t>(index)).value);
}

constexpr const char* kTypeLabel = QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Type");

constexpr ListSetting kCodePage[] = {
    {nullptr, nullptr, "1319", "1318", [] { return namesOf(kCodePages); }, codePagePc437,
     [](int index) {
         return codePageCommand(kCodePages.at(static_cast<std::size_t>(index)).value);
     }},
};
constexpr ListSetting kCutType[] = {
    {"1393", kTypeLabel, "1322", "1323", cutTypeItems, fixed<0>,
     [](int index) { return cutTypeCommand(static_cast<CutType>(index)); }},
};
constexpr ListSetting kMelodyType[] = {
    {"1395", kTypeLabel, "1326", "1327", melodyItems, fixed<0>,
     [](int index) { return melodyTypeCommand(static_cast<MelodyType>(index)); }},
};
constexpr ListSetting kDensity[] = {
    {nullptr, nullptr, "1328", "1329", densityItems, fixed<4>,
     [](int index) { return printDensityCommand(index + 1); }},
};
constexpr ListSetting kPaperWidth[] = {
    {nullptr, nullptr, "1351", "1352", [] { return namesOf(kPaperWidths); }, fixed<1>,
     [](int index) {
         return paperWidthCommand(kPaperWidths.at(static_cast<std::size_t>(index)).value);
     }},
};
constexpr ListSetting kEcoMode[] = {
    {"1399", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Line Space"), "1342", "1343", reductionItems,
     fixed<0>, [](int index) { return reduction(ReductionTarget::LineSpace, index); }},
    {"1400", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Line Feed"), "1344", "1345", reductionItems,
     fixed<0>, [](int index) { return reduction(ReductionTarget::LineFeed, index); }},
    {"1401", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "1D Barcode"), "1346", "1347", reductionItems,
     fixed<0>, [](int index) { return reduction(ReductionTarget::BarcodeHeight, index); }},
};
constexpr ListSetting kFontReplacement[] = {
    {nullptr, nullptr, "1350", "1333", [] { return namesOf(kFontReplacements); }, fixed<1>,
     fontReplacementCommand},
};
constexpr ListSetting kBeepTime[] = {
    {nullptr, nullptr, "1338", "1339", beepTimeItems, fixed<0>, beepTimeCommand},
};

// In the order the page shows them.
constexpr ConfigGroup kGroups[] = {
    {"1391", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Code Page"), std::nullopt, kCodePage},
    {"1392", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Cut"),
     SwitchButtons{"1320", "1321", OnOffSetting::AutoCutter}, kCutType},
    {"1394", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Melody"),
     SwitchButtons{"1324", "1325", OnOffSetting::Melody}, kMelodyType},
    {"1396", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Density"), std::nullopt, kDensity},
    {"1404",
     QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Paper Width / Char Per Line (Based on Font A)"),
     std::nullopt, kPaperWidth},
    {"1398", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "ECO Mode"), std::nullopt, kEcoMode},
    {"1402", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Font Replace"), std::nullopt,
     kFontReplacement},
    {"1397", QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Beep Time After Cut"), std::nullopt,
     kBeepTime},
    {"1403",
     QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Buzzer"),
     SwitchButtons{"1330", "1331", OnOffSetting::Buzzer},
     {}},
    {"1405",
     QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Cash Drawer When Cut"),
     SwitchButtons{"1336", "1337", OnOffSetting::CashDrawerOnCut},
     {}},
    {"1406",
     QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Cover Close Cut"),
     SwitchButtons{"1340", "1341", OnOffSetting::CoverCloseCut},
     {}},
    {"1407",
     QT_TRANSLATE_NOOP("korrin::CXprtConfig", "Near End Sensor"),
     SwitchButtons{"1348", "1349", OnOffSetting::NearEndSensor},
     {}},
};

}  // namespace

CXprtConfig::CXprtConfig(QWidget* parent) : XprtPage(parent) {
    auto* grid = new QGridLayout(this);
    int position = 0;
    for (const ConfigGroup& described : kGroups) {
        CXPGroupBox* group = makeGroup(described.id, described.caption);
        auto* rows = new QGridLayout(group);
        int row = 0;
        if (described.switches) {
            const SwitchButtons switches = *described.switches;
            QPushButton* on = makeButton(switches.onId, "ON");
            QPushButton* off = makeButton(switches.offId, "OFF");
            sendOnClick(on, [setting = switches.setting] { return onOffCommand(setting, true); });
            sendOnClick(off, [setting = switches.setting] { return onOffCommand(setting, false); });
            rows->addWidget(on, row, 1);
            rows->addWidget(off, row, 2);
            ++row;
        }
        for (const ListSetting& setting : described.lists) {
            if (setting.labelId != nullptr) {
                rows->addWidget(makeLabel(setting.labelId, setting.label), row, 0);
            }
            QComboBox* list = makeList(setting.listId, setting.items(), setting.selected());
            QPushButton* set = makeButton(setting.setId, QT_TR_NOOP("SET"));
            sendOnClick(set, [list, build = setting.build] { return build(list->currentIndex()); });
            rows->addWidget(list, row, 1);
            rows->addWidget(set, row, 2);
            ++row;
        }
        grid->addWidget(group, position / kGroupColumns, position % kGroupColumns);
        ++position;
    }
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_extended_option.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "settings/records/named_settings.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

namespace words = setting_words;

// Builds the page of extended options from two tables, one for radio rows and one for drop-down
// lists. A table row joins the control ids and the caption to a pointer to the StoredSettings
// member it edits, so the constructor needs no code for single fields. A new option of either kind
// is therefore a new table row. In the choice arrays, each pair gives a button's id and the value
// that button stands for.
constexpr RadioChoice kPaperWidthChoices[] = {{"1424", 0}, {"1425", 1}};
constexpr RadioChoice kBackFeedChoices[] = {{"1427", 0}, {"1428", 1}};
constexpr RadioChoice kTakenSensorChoices[] = {{"1436", 0}, {"1437", 1}};

const RadioRow kRadioRows[] = {
    {"1423", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Paper Width"),
     &StoredSettings::paperWidth, kPaperWidthChoices, words::kPaperWidth},
    {"1426", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Back Feed"),
     &StoredSettings::backFeed, kBackFeedChoices, words::kExtendedDisableEnable},
    {"1439", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Taken Sensor"),
     &StoredSettings::takenSensor, kTakenSensorChoices, words::kExtendedDisableEnable},
};

// Label and list ids cannot be derived from each other: Cut Mode pairs label 1458 with list 1435.
// Each row therefore spells out both.
const ComboRow kComboRows[] = {
    {"1460", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Taken Sensor Detect Level"),
     "1461", &StoredSettings::takenSensorLevel, words::kSensorLevel},
    {"1430", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Internal Melody Volume Level"),
     "1431", &StoredSettings::melodyVolume, words::kMelodyVolume},
    {"1432", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Print Language"), "1433",
     &StoredSettings::printLanguage, words::kPrintLanguage},
    {"1458", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Cut Mode"), "1435",
     &StoredSettings::cutMode, words::kCutMode},
};

}  // namespace

CPrinterTabExtendedOption::CPrinterTabExtendedOption(StoredSettings& settings, QWidget* parent)
    : SettingsPage(settings, parent) {
    auto* group =
        new CXPGroupBox(translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption",
                                                     "Printer's Extended Options Settings")),
                        this);
    group->setObjectName(QStringLiteral("1422"));
    auto* grid = new QGridLayout(group);
    // One counter runs through both loops, so the three radio rows take grid rows 0 to 2 and the
    // four lists rows 3 to 6. Reordering a table moves its rows on the page.
    int row = 0;
    for (const RadioRow& described : kRadioRows) {
        addRadioRow(grid, row++, described);
    }
    for (const ComboRow& described : kComboRows) {
        // Creating a list and tying it to its field are separate calls; the list that addComboRow
        // returns goes straight on to storeSelections.
        storeSelections(addComboRow(grid, row++, described), described.field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

}  // namespace korrin

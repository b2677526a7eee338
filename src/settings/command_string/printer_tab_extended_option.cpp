// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_extended_option.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

constexpr RadioChoice kPaperWidthChoices[] = {{"1424", "80mm", 0}, {"1425", "83mm", 1}};
constexpr RadioChoice kBackFeedChoices[] = {
    {"1427", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Disable"), 0},
    {"1428", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Enable"), 1}};
constexpr RadioChoice kTakenSensorChoices[] = {
    {"1436", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Disable"), 0},
    {"1437", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Enable"), 1}};

const RadioRow kRadioRows[] = {
    {"1423", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Paper Width"),
     &StoredSettings::paperWidth, kPaperWidthChoices},
    {"1426", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Back Feed"),
     &StoredSettings::backFeed, kBackFeedChoices},
    {"1439", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Taken Sensor"),
     &StoredSettings::takenSensor, kTakenSensorChoices},
};

constexpr const char* kSensorLevels[] = {"0.6V", "1.0V", "1.4V", "1.8V"};
constexpr const char* kMelodyVolumes[] = {"LOW", "MIDDLE", "HIGH", "MAX"};
constexpr const char* kPrintLanguages[] = {"ENGLISH", "KOREAN", "SHIFT-JIS", "GB2312", "BIG5"};
constexpr const char* kCutModes[] = {"Command Cut", "Forced Cut", "No Cut"};

const ComboRow kComboRows[] = {
    {"1460", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Taken Sensor Detect Level"),
     "1461", &StoredSettings::takenSensorLevel, kSensorLevels},
    {"1430", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Internal Melody Volume Level"),
     "1431", &StoredSettings::melodyVolume, kMelodyVolumes},
    {"1432", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Print Language"), "1433",
     &StoredSettings::printLanguage, kPrintLanguages},
    {"1458", QT_TRANSLATE_NOOP("korrin::CPrinterTabExtendedOption", "Cut Mode"), "1435",
     &StoredSettings::cutMode, kCutModes},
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
    int row = 0;
    for (const RadioRow& described : kRadioRows) {
        addRadioRow(grid, row++, described);
    }
    for (const ComboRow& described : kComboRows) {
        storeSelections(addComboRow(grid, row++, described), described.field);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_options.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "models/printer_models.h"
#include "settings/records/named_settings.h"
#include "settings/records/record_codec.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin {
namespace {

namespace words = setting_words;

// Shows the printer's options as radio rows and drop-down lists built from tables, then locks or
// hides those that the model or its records do not offer. Paper reduce has no settings field of
// its own and is linked to three reduction lists: switching it off clears them, and clearing the
// last of them switches it off. A change to any of these four lists writes all three reduction
// fields and emits changed() once. The constructor has to create every control first, because the
// later steps read the lists and find controls by name.
constexpr RadioChoice kDensityChoices[] = {{"1045", 0}, {"1046", 1}, {"1047", 2}};
constexpr RadioChoice kPaperLowSensorChoices[] = {{"1048", 0}, {"1049", 1}};
constexpr RadioChoice kAutoCutterChoices[] = {{"1050", 0}, {"1051", 1}};
constexpr RadioChoice kBeepAfterCutChoices[] = {{"1052", 0}, {"1053", 1}, {"1054", 2}, {"1055", 3}};
constexpr RadioChoice kPrintingWidthChoices[] = {{"1064", 0}, {"1065", 1}};
constexpr RadioChoice kRotateChoices[] = {{"1062", 0}, {"1063", 1}};
constexpr RadioChoice kExternalBuzzerChoices[] = {
    {"1066", 0}, {"1067", 1}, {"1068", 2}, {"1069", 3}};

const RadioRow kRadioRows[] = {
    {"1056", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Density"), &StoredSettings::density,
     kDensityChoices, words::kDensity, false},
    {"1057", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Paper Low Sensor"),
     &StoredSettings::paperLowSensor, kPaperLowSensorChoices, words::kPaperLowSensor},
    {"1058", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Auto Cutter"),
     &StoredSettings::autoCutter, kAutoCutterChoices, words::kAutoCutter},
    {"1059", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Beep time after cut"),
     &StoredSettings::beepAfterCut, kBeepAfterCutChoices, words::kSeconds},
    {"1061", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Printing width"),
     &StoredSettings::printingWidth, kPrintingWidthChoices, words::kPrintingWidth},
    {"1060", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "180-Rotate Printing"),
     &StoredSettings::rotate180, kRotateChoices, words::kDisableEnable, false},
    {"1070", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "External Buzzer Setting"),
     &StoredSettings::externalBuzzer, kExternalBuzzerChoices, words::kSeconds},
};

// Item 0 of "Paper reduce" and of the three reduction lists.
constexpr int kDisabledItem = 0;
// These are positions in a list, so words::kDisabledEnabled has to keep "Disabled" first and
// "Enabled" second.
constexpr int kEnabledItem = 1;

const ComboRow kStoringRows[] = {
    {"1294", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Error beep "), "1302",
     &StoredSettings::errorBeep, words::kOnOff},
    {"1295", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Cut melody "), "1303",
     &StoredSettings::cutMelody, words::kDisabledEnabled, words::kExtendedBlockCutMelody},
    {"1296", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Melody kind "), "1304",
     &StoredSettings::melodyKind, words::kMelodyKind},
    {"1297", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Cutting when cover close "), "1305",
     &StoredSettings::cutOnCoverClose, words::kDisabledEnabled},
    {"1298", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Font replace "), "1306",
     &StoredSettings::fontReplace, words::kFontReplace},
    {"1299", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Mac OS "), "1307",
     &StoredSettings::macOs, words::kDisabledEnabled},
    {"1300", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Re-stick paper "), "1308",
     &StoredSettings::reStickPaper, words::kDisabledEnabled},
};
// Shown as "Disabled" while no reduction is set; its selection drives the three lists below.
const ComboRow kPaperReduceRow{"1301",
                               QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Paper reduce "),
                               "1309", nullptr, words::kDisabledEnabled};
// The order is tied to m_reduceLists: entry i describes list i, both when the lists are created
// and when their selections are stored. Swapping two rows here swaps them on the page and keeps
// each field with its list.
const ComboRow kReduceRows[] = {
    {"1310", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Line space reduce "), "1313",
     &StoredSettings::lineSpaceReduce, words::kReduce},
    {"1311", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Line feed reduce "), "1314",
     &StoredSettings::lineFeedReduce, words::kReduce},
    {"1312", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Barcode height reduce "), "1315",
     &StoredSettings::barcodeHeightReduce, words::kReduce},
};
// Kept out of the tables above because it follows the reduction lists on the page.
const ComboRow kCoverCloseFeedRow{
    "1316", QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Feeding length when cover close "),
    "1317", &StoredSettings::coverCloseFeed, words::kCoverCloseFeed};

// The lists of the OPTION2 record, unusable when the printer has none.
constexpr const char* kOption2Lists[] = {"1302", "1303", "1304", "1305", "1306", "1307",
                                         "1308", "1309", "1313", "1314", "1315", "1317"};
// Only the nine-value OPTION2 record carries the feeding length.
constexpr const char* kCoverCloseFeedControls[] = {"1316", "1317"};
// The buttons and lists of the fields that a model with fixed options does not let the user edit.
std::vector<const char*> fixedOptionControls() {
    // Compares pointers to members, so a row counts as fixed when the field it edits is listed in
    // kFixedOptionFields, whatever its ids or caption.
    const auto fixed = [](SettingsField field) {
        return std::find(kFixedOptionFields.begin(), kFixedOptionFields.end(), field) !=
               kFixedOptionFields.end();
    };
    std::vector<const char*> ids;
    // A radio row gives the ids of all its buttons, a drop-down row only that of its list, so the
    // captions keep their normal look. Paper reduce and the reduction lists are not searched.
    for (const RadioRow& row : kRadioRows) {
        if (fixed(row.field)) {
            for (const RadioChoice& choice : row.choices) {
                ids.push_back(choice.id);
            }
        }
    }
    for (const ComboRow& row : kStoringRows) {
        if (fixed(row.field)) {
            ids.push_back(row.comboId);
        }
    }
    return ids;
}

}  // namespace

CPrinterTabOptions::CPrinterTabOptions(StoredSettings& settings, QWidget* parent)
    : SettingsPage(settings, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(createRadioGroup());
    layout->addWidget(createListGroup());
    // The order of these two calls matters: showPaperReduce may enable the reduction lists, and
    // applyModelRules must be able to disable them again afterwards.
    showPaperReduce();
    applyModelRules();
}

QWidget* CPrinterTabOptions::createRadioGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions", "Printer's Options Settings")),
        this);
    group->setObjectName(QStringLiteral("1033"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const RadioRow& described : kRadioRows) {
        addRadioRow(grid, row++, described);
    }
    return group;
}

QWidget* CPrinterTabOptions::createListGroup() {
    auto* group = new CXPGroupBox(translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabOptions",
                                                               "Printer's Options Settings #2")),
                                  this);
    group->setObjectName(QStringLiteral("1035"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const ComboRow& described : kStoringRows) {
        storeSelections(addComboRow(grid, row++, described), described.field);
    }
    // The row's field is null, so storeSelections is not called for it. Its selection goes through
    // onPaperReduceSelected instead.
    m_paperReduce = addComboRow(grid, row++, kPaperReduceRow);
    connect(m_paperReduce, &QComboBox::currentIndexChanged, this,
            &CPrinterTabOptions::onPaperReduceSelected);
    // The connection follows addComboRow, so nothing done while a list is being filled reaches the
    // slot. The slot takes no index, because it looks at all three lists together.
    for (std::size_t i = 0; i < m_reduceLists.size(); ++i) {
        m_reduceLists[i] = addComboRow(grid, row++, kReduceRows[i]);
        connect(m_reduceLists[i], &QComboBox::currentIndexChanged, this,
                &CPrinterTabOptions::onReduceListSelected);
    }
    // The seven storing rows take grid rows 0 to 6, Paper reduce row 7 and the reductions rows 8
    // to 10, which leaves row 11 for this list.
    storeSelections(addComboRow(grid, row, kCoverCloseFeedRow), kCoverCloseFeedRow.field);
    return group;
}

// One list away from item 0 is enough: selections 0, 2, 0 give true, and 0, 0, 0 give false.
bool CPrinterTabOptions::anyReductionSelected() const {
    return std::any_of(m_reduceLists.begin(), m_reduceLists.end(),
                       [](const QComboBox* list) { return list->currentIndex() != kDisabledItem; });
}

// Derives the Paper reduce selection from the three lists. With 0, 2, 0 it shows "Enabled" and all
// three can be used; with 0, 0, 0 it shows "Disabled" and they are locked.
void CPrinterTabOptions::showPaperReduce() {
    const bool reducing = anyReductionSelected();
    // Without the blocker, setting the index would run onPaperReduceSelected, which writes the
    // settings and emits changed() although the user has changed nothing.
    const QSignalBlocker blocker(m_paperReduce);
    m_paperReduce->setCurrentIndex(reducing ? kEnabledItem : kDisabledItem);
    for (QComboBox* list : m_reduceLists) {
        list->setEnabled(reducing);
    }
}

// Runs once, at the end of construction, and goes from the model's own limits to what the stored
// settings say about OPTION2.
void CPrinterTabOptions::applyModelRules() {
    const PrinterModel& model = printerModel(m_settings.model);
    if (model.fixedOptions) {
        enableControls(fixedOptionControls(), false);
    }
    // The return also skips the option2Present test below; otherwise a zero there would lock lists
    // that such a model fills from another record.
    if (!model.records.has(Record::Option2)) {
        // The options come from the ExtendedBlock, which has no feeding length.
        showControls(kCoverCloseFeedControls, false);
        return;
    }
    // The list includes Paper reduce and the reductions, so this overrides whatever
    // showPaperReduce enabled.
    if (m_settings.option2Present == 0) {
        enableControls(kOption2Lists, false);
    }
    // Both the caption and the list are hidden unless option2ExtraLength is exactly 1.
    showControls(kCoverCloseFeedControls, m_settings.option2ExtraLength == 1);
}

// Finds each control by its object name, at any depth below the page. Every id must belong to an
// existing control, since the result is used directly; an id changed in a row table must change in
// these id lists too.
void CPrinterTabOptions::enableControls(std::span<const char* const> ids, bool enabled) {
    for (const char* id : ids) {
        findChild<QWidget*>(QString::fromLatin1(id))->setEnabled(enabled);
    }
}

void CPrinterTabOptions::showControls(std::span<const char* const> ids, bool visible) {
    for (const char* id : ids) {
        findChild<QWidget*>(QString::fromLatin1(id))->setVisible(visible);
    }
}

// Choosing "Enabled" only unlocks the lists and leaves their selections alone, so no reduction is
// set until the user picks one. Choosing "Disabled" puts all three back to item 0 and locks them:
// 1, 2, 0 becomes 0, 0, 0.
void CPrinterTabOptions::onPaperReduceSelected(int index) {
    const bool reducing = index == kEnabledItem;
    for (QComboBox* list : m_reduceLists) {
        if (!reducing) {
            // Each reset would otherwise call onReduceListSelected and store a half-cleared state.
            // The blocker ends with this block, so the list reports the user's later choices
            // again.
            const QSignalBlocker blocker(list);
            list->setCurrentIndex(kDisabledItem);
        }
        list->setEnabled(reducing);
    }
    storeReduceSelections();
}

void CPrinterTabOptions::onReduceListSelected() {
    if (!anyReductionSelected()) {
        // Keeps onPaperReduceSelected from running, which would lock the lists and store the same
        // values a second time.
        const QSignalBlocker blocker(m_paperReduce);
        m_paperReduce->setCurrentIndex(kDisabledItem);
    }
    storeReduceSelections();
}

// Writes all three fields, whichever list changed. The item's index is itself the stored value, so
// words::kReduce must list its words in value order.
void CPrinterTabOptions::storeReduceSelections() {
    for (std::size_t i = 0; i < m_reduceLists.size(); ++i) {
        m_settings.*kReduceRows[i].field = m_reduceLists[i]->currentIndex();
    }
    // Must follow the loop, so that it works on the new values of all three fields, and come
    // before changed(), so that listeners find the settings complete.
    recomputePaperReduce(m_settings);
    emit changed();
}

}  // namespace korrin

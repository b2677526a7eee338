// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QWidget>
#include <span>

#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"
#include "widget_kit/page.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;

namespace korrin {

// A radio button: its control id and the value it stores.
struct RadioChoice {
    const char* id;
    int value;
};

// A label and the radio buttons that edit one field; the checked button is the one whose value
// equals the field (none for a value outside the choices). A button's caption is words[value].
struct RadioRow {
    const char* labelId;
    const char* label;
    SettingsField field;
    std::span<const RadioChoice> choices;
    std::span<const char* const> words;
    // Some templates keep the English captions of the buttons in every language.
    bool choicesTranslated = true;
};

// A label (none without a labelId) and the drop-down list that edits one field: the list index is
// the value. A row without a field is filled but left to the page.
struct ComboRow {
    const char* labelId;
    const char* label;
    const char* comboId;
    SettingsField field;
    std::span<const char* const> items;
    // The ExtendedBlock's items, when they differ, for a model whose lists show them.
    std::span<const char* const> extendedBlockItems = {};
};

// A page of the settings window: it shows fields of the window's StoredSettings, writes every edit
// straight back into them and reports it with changed(). Every control's object name is its id.
// The Escape key does nothing on a page.
class SettingsPage : public Page {
    Q_OBJECT

signals:
    // The user edited a field.
    void changed();

protected:
    SettingsPage(StoredSettings& settings, QWidget* parent);

    QLabel* addLabel(const char* id, const char* caption, QWidget* parent);
    // Puts the label in column 0 of grid row `row` and the buttons after it.
    QButtonGroup* addRadioRow(QGridLayout* grid, int row, const RadioRow& described);
    // Puts the label in column 0 and the list in column 1, filled and selected from the field.
    QComboBox* addComboRow(QGridLayout* grid, int row, const ComboRow& described);
    // A selection in list stores its index into field and reports the edit.
    void storeSelections(QComboBox* list, SettingsField field);
    void selectIndex(QComboBox* list, int index) const;

    StoredSettings& m_settings;
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/settings_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "models/printer_models.h"

namespace korrin {

SettingsPage::SettingsPage(StoredSettings& settings, QWidget* parent)
    : Page(parent), m_settings(settings) {}

QLabel* SettingsPage::addLabel(const char* id, const char* caption, QWidget* parent) {
    auto* label = new QLabel(translated(caption), parent);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

QButtonGroup* SettingsPage::addRadioRow(QGridLayout* grid, int row, const RadioRow& described) {
    QWidget* parent = grid->parentWidget();
    grid->addWidget(addLabel(described.labelId, described.label, parent), row, 0);
    auto* buttons = new QButtonGroup(parent);
    int column = 1;
    for (const RadioChoice& choice : described.choices) {
        const char* word = described.words[static_cast<std::size_t>(choice.value)];
        const QString caption =
            described.choicesTranslated ? translated(word) : QString::fromUtf8(word);
        auto* button = new QRadioButton(caption, parent);
        button->setObjectName(QString::fromLatin1(choice.id));
        button->setChecked(m_settings.*described.field == choice.value);
        buttons->addButton(button, choice.value);
        grid->addWidget(button, row, column++);
    }
    connect(buttons, &QButtonGroup::idClicked, this, [this, field = described.field](int value) {
        m_settings.*field = value;
        emit changed();
    });
    return buttons;
}

QComboBox* SettingsPage::addComboRow(QGridLayout* grid, int row, const ComboRow& described) {
    QWidget* parent = grid->parentWidget();
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(described.comboId));
    const bool blockItems =
        printerModel(m_settings.model).extendedBlockItems && !described.extendedBlockItems.empty();
    for (const char* item : blockItems ? described.extendedBlockItems : described.items) {
        list->addItem(translated(item));
    }
    if (described.field != nullptr) {
        selectIndex(list, m_settings.*described.field);
    }
    if (described.labelId != nullptr) {
        QLabel* label = addLabel(described.labelId, described.label, parent);
        label->setBuddy(list);
        grid->addWidget(label, row, 0);
    }
    grid->addWidget(list, row, 1);
    return list;
}

void SettingsPage::storeSelections(QComboBox* list, SettingsField field) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, field](int index) {
        m_settings.*field = index;
        emit changed();
    });
}

void SettingsPage::selectIndex(QComboBox* list, int index) const {
    // A value the list does not hold shows as no selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "settings/direct/direct_command_names.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/message_box.h"

namespace korrin {

XprtPage::XprtPage(QWidget* parent) : Page(parent) {}

CXPGroupBox* XprtPage::makeGroup(const char* id, const char* caption) const {
    return withId<CXPGroupBox>(id, translated(caption));
}

QLabel* XprtPage::makeLabel(const char* id, const char* caption) const {
    return withId<QLabel>(id, translated(caption));
}

QPushButton* XprtPage::makeButton(const char* id, const char* caption) const {
    auto* button = withId<QPushButton>(id, translated(caption));
    // Enter never presses a button of this window.
    button->setAutoDefault(false);
    return button;
}

QComboBox* XprtPage::makeList(const char* id, const QStringList& items, int selected) const {
    auto* list = withId<QComboBox>(id);
    list->addItems(items);
    list->setCurrentIndex(selected);
    return list;
}

void XprtPage::sendOnClick(QPushButton* button,
                           std::function<std::optional<CommandBytes>()> command) {
    connect(button, &QPushButton::clicked, this,
            [this, command = std::move(command)] { send(command()); });
}

void XprtPage::send(const std::optional<CommandBytes>& command) {
    if (!command) {
        showError(kErrorCaption, QCoreApplication::translate(direct::kUnfitValueText.context,
                                                             direct::kUnfitValueText.source));
        return;
    }
    emit sendRequested({*command}, AfterSend::StayOpen);
}

void XprtPage::showError(const char* caption, const QString& text, const QString& detail) {
    showMessage(this, QCoreApplication::translate("korrin::XprtPage", caption), text, detail);
}

}  // namespace korrin

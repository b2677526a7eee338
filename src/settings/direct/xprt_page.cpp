// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/message_box.h"

namespace korrin {

XprtPage::XprtPage(QWidget* parent) : QWidget(parent) {}

void XprtPage::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString XprtPage::translated(const char* text) const {
    return QCoreApplication::translate(metaObject()->className(), text);
}

CXPGroupBox* XprtPage::makeGroup(const char* id, const char* caption) const {
    auto* group = new CXPGroupBox(translated(caption));
    group->setObjectName(QString::fromLatin1(id));
    return group;
}

QLabel* XprtPage::makeLabel(const char* id, const char* caption) const {
    auto* label = new QLabel(translated(caption));
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

QPushButton* XprtPage::makeButton(const char* id, const char* caption) const {
    auto* button = new QPushButton(translated(caption));
    button->setObjectName(QString::fromLatin1(id));
    // Enter never presses a button of this window.
    button->setAutoDefault(false);
    return button;
}

QComboBox* XprtPage::makeList(const char* id, const QStringList& items, int selected) const {
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(id));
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
        showError(kErrorCaption, QCoreApplication::translate(
                                     "korrin::XprtPage", "The printer cannot take this value."));
        return;
    }
    emit sendRequested({*command}, AfterSend::StayOpen);
}

void XprtPage::showError(const char* caption, const QString& text) {
    showMessage(this, QCoreApplication::translate("korrin::XprtPage", caption), text);
}

}  // namespace korrin

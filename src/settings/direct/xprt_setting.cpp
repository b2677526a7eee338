// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_setting.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <utility>

#include "settings/direct/xprt_black_mark.h"
#include "settings/direct/xprt_config.h"
#include "settings/direct/xprt_interface.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/link_messages.h"
#include "widget_kit/message_box.h"

namespace korrin {
namespace {

constexpr int kIconSize = 32;
constexpr QSize kWindowSize(900, 560);

bool isEnterOrEscape(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           event->matches(QKeySequence::Cancel);
}

}  // namespace

CXprtSetting::CXprtSetting(PrinterSession session, QWidget* parent)
    : QDialog(parent), m_session(std::move(session)) {
    // The window's own captions are the same in both languages.
    setWindowTitle(QStringLiteral("Configuration Settings"));
    createControls();
    createPages();
    resize(kWindowSize);
    m_runner = new ExchangeRunner(this, {m_tabs, m_exitButton});
}

void CXprtSetting::createControls() {
    m_tabs = new CXprtTabCtrl(this);
    m_tabs->setObjectName(QStringLiteral("1317"));
    m_exitButton = new CCeButtonST(QStringLiteral("Exit"), this);
    m_exitButton->setObjectName(QStringLiteral("1"));
    m_exitButton->SetIcon(korrinIcon(KorrinIcon::Exit), kIconSize, kIconSize);
    m_exitButton->SetFlat(false);
    m_exitButton->setAutoDefault(false);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
}

void CXprtSetting::createPages() {
    // The NV logo page comes with the logo download.
    const std::pair<QString, XprtPage*> pages[] = {
        {tr("Config"), new CXprtConfig},
        {tr("Interface"), new CXprtInterface(m_session.kind)},
        {tr("BlackMark"), new CXprtBlackMark},
    };
    CXprtTabCtrl::PageList list;
    for (const auto& [caption, page] : pages) {
        connect(page, &XprtPage::sendRequested, this, &CXprtSetting::send);
        list.emplace_back(caption, page);
    }
    m_tabs->setPages(std::move(list));
}

void CXprtSetting::keyPressEvent(QKeyEvent* event) {
    if (isEnterOrEscape(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CXprtSetting::closeEvent(QCloseEvent* event) {
    // The command being sent owns the link until it has gone out.
    if (m_runner->busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CXprtSetting::send(const std::vector<CommandBytes>& commands, AfterSend after) {
    // The busy controls are disabled while a send runs, so a refused start cannot happen here.
    m_runner->start(
        [session = m_session, commands] {
            direct::SendResult result;
            for (const CommandBytes& command : commands) {
                result = direct::sendCommand(session, command);
                // A later step makes no sense once an earlier one did not go out.
                if (result.outcome != direct::SendOutcome::Sent) {
                    break;
                }
            }
            return result;
        },
        [this, after](const direct::SendResult& result) { finishSending(result, after); });
}

void CXprtSetting::finishSending(const direct::SendResult& result, AfterSend after) {
    const QString cause = QString::fromStdString(result.cause);
    switch (result.outcome) {
        case direct::SendOutcome::Sent:
            if (after == AfterSend::CloseWindow) {
                accept();
            }
            break;
        case direct::SendOutcome::OpenFailed:
            showMessage(this, tr("Error"), linkOpenFailureText(m_session.kind), cause);
            break;
        case direct::SendOutcome::WriteFailed:
            showMessage(this, tr("Error"), tr("The printer did not take the setting."), cause);
            break;
    }
}

}  // namespace korrin

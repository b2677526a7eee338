// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_setting.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <utility>

#include "settings/direct/xprt_black_mark.h"
#include "settings/direct/xprt_config.h"
#include "settings/direct/xprt_interface.h"
#include "settings/direct/xprt_nv.h"
#include "settings/logo/logo_download.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/dialogs/progress_windows.h"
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
    auto* logos = new CXprtNV;
    connect(logos, &CXprtNV::downloadRequested, this, &CXprtSetting::download);
    const std::pair<QString, XprtPage*> pages[] = {
        {tr("Config"), new CXprtConfig},
        {tr("Interface"), new CXprtInterface(m_session.kind)},
        {tr("NV"), logos},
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

template <typename Work>
void CXprtSetting::runSending(Work work, AfterSend after, const char* writeFailure,
                              ProgressWindow* progress) {
    // The busy controls are disabled while a send runs, so a refused start cannot happen here.
    m_runner->start(std::move(work),
                    [this, after, writeFailure, progress = QPointer<ProgressWindow>(progress)](
                        const direct::SendResult& result) {
                        delete progress.data();
                        finishSending(result, after, writeFailure);
                    });
    if (progress != nullptr) {
        progress->show();
    }
}

void CXprtSetting::send(const std::vector<CommandBytes>& commands, AfterSend after) {
    runSending([session = m_session, commands] { return direct::sendCommands(session, commands); },
               after, QT_TR_NOOP("The printer did not take the setting."));
}

void CXprtSetting::download(const std::vector<logo::LogoRaster>& logos) {
    auto* progress = new CLogoDownloadProgress(this);
    // The bar moves from the thread that writes.
    const logo::DownloadProgress written = ExchangeRunner::forwardTo(
        progress, [](ProgressWindow& window, std::size_t done, std::size_t total) {
            window.setRange(0, static_cast<int>(total));
            window.setPosition(static_cast<int>(done));
        });
    runSending(
        [session = m_session, logos, written] {
            const std::unique_ptr<Link> link = makeLink(session);
            return logo::downloadLogos(*link, logos, written);
        },
        AfterSend::StayOpen, QT_TR_NOOP("The printer did not take the logos."), progress);
}

void CXprtSetting::finishSending(const direct::SendResult& result, AfterSend after,
                                 const char* writeFailure) {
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
            showMessage(this, tr("Error"), tr(writeFailure), cause);
            break;
    }
}

}  // namespace korrin

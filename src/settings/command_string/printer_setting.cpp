// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_setting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "app/background_task.h"
#include "app/controls/ce_button_st.h"
#include "app/controls/icons.h"
#include "app/controls/tab_controls.h"
#include "app/dialogs/progress_windows.h"
#include "app/link_messages.h"
#include "app/message_box.h"
#include "app/ui_language.h"
#include "settings/command_string/printer_tab_capture.h"
#include "settings/command_string/printer_tab_extended_option.h"
#include "settings/command_string/printer_tab_korean.h"
#include "settings/command_string/printer_tab_options.h"
#include "settings/command_string/printer_tab_serial.h"
#include "settings/records/change_tracking.h"

namespace korrin {
namespace {

constexpr int kIconSize = 32;
constexpr int kProgressMaximum = 100;
// The progress window stays up this long after a sequence, so that its end can be seen.
constexpr int kReadPauseMs = 500;
constexpr int kWritePauseMs = 1000;
constexpr QSize kWindowSize(800, 600);

// Moves the bar of window from the thread that runs a sequence; a step that arrives after the
// window has gone is dropped.
ProgressCallback progressOn(ProgressWindow* window) {
    return [target = QPointer<ProgressWindow>(window)](ProgressStep step) {
        QMetaObject::invokeMethod(
            qApp,
            [target, step] {
                if (target) {
                    target->setPosition(progressPosition(step));
                }
            },
            Qt::QueuedConnection);
    };
}

CCeButtonST* makeButton(const char* id, const QString& caption, KorrinIcon icon, QWidget* parent) {
    auto* button = new CCeButtonST(caption, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->SetIcon(korrinIcon(icon), kIconSize, kIconSize);
    button->SetFlat(false);
    return button;
}

}  // namespace

CPrinterSetting::CPrinterSetting(ConnectionKind kind, ConnectionSettings connection,
                                 QWidget* parent)
    : QDialog(parent), m_kind(kind), m_connection(std::move(connection)) {
    setWindowTitle(tr("Configuration Settings"));
    createControls();
    resize(kWindowSize);
    trackChanges();
}

void CPrinterSetting::createControls() {
    m_tabs = new CMyTabCtrl(this);
    m_tabs->setObjectName(QStringLiteral("1021"));
    m_saveButton =
        makeButton("1023", tr("Save Modified Printer Settings"), KorrinIcon::ReadSettings, this);
    m_exitButton = makeButton("1", QStringLiteral("E&xit"), KorrinIcon::Exit, this);
    m_exitButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &CPrinterSetting::startSaving);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
}

void CPrinterSetting::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_readStarted) {
        m_readStarted = true;
        startReading();
    }
}

void CPrinterSetting::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPrinterSetting::closeEvent(QCloseEvent* event) {
    // The printer exchange owns the link until it ends.
    if (m_progress != nullptr) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPrinterSetting::startReading() {
    ProgressCallback progress = beginExchange(new CReadingProgress(this));
    runInBackground(
        this,
        [kind = m_kind, connection = m_connection, settings = m_settings, korean = isKorean(),
         progress] {
            ReadOutcome outcome{{}, settings, settings};
            const std::unique_ptr<Link> link = makeLink(kind, connection);
            outcome.result =
                ReadStoredSettings(*link, outcome.settings, outcome.asRead, korean, progress);
            return outcome;
        },
        [this](const ReadOutcome& outcome) {
            QTimer::singleShot(kReadPauseMs, this, [this, outcome] { finishReading(outcome); });
        });
}

void CPrinterSetting::finishReading(const ReadOutcome& outcome) {
    endExchange();
    if (!outcome.result.completed()) {
        // Nothing was read, so there is nothing to edit.
        connect(showFailure(outcome.result), &QDialog::finished, this, &QDialog::reject);
        return;
    }
    m_settings = outcome.settings;
    m_asRead = outcome.asRead;
    createPages();
}

void CPrinterSetting::createPages() {
    CMyTabCtrl::PageList pages;
    const auto add = [this, &pages](const QString& caption, SettingsPage* page) {
        connect(page, &SettingsPage::changed, this, &CPrinterSetting::trackChanges);
        pages.emplace_back(caption, page);
    };
    add(tr("Options Settings"), new CPrinterTabOptions(m_settings));
    add(tr("Serial Settings"), new CPrinterTabSerial(m_settings));
    if (m_settings.model == ModelCode::PX207) {
        add(tr("Extended Options Settings"), new CPrinterTabExtendedOption(m_settings));
    } else if (isKorean()) {
        add(tr("Korean Extension"), new CPrinterTabKorean(m_settings));
    }
    // The capture page edits no setting: it is always last, and saving makes no sense there.
    pages.emplace_back(captureCaption(m_settings.model),
                       new CPrinterTabCapture(m_settings.model, m_kind, m_connection));
    m_tabs->setPages(std::move(pages));
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPrinterSetting::showSaveButtonFor);
}

QString CPrinterSetting::captureCaption(ModelCode model) {
    return model == ModelCode::PX207 ? tr("Capture Data", "PX207") : tr("Capture Data");
}

void CPrinterSetting::showSaveButtonFor(int pageIndex) {
    m_saveButton->setVisible(pageIndex != m_tabs->pageCount() - 1);
}

void CPrinterSetting::trackChanges() {
    m_saveButton->setEnabled(m_progress == nullptr && editableFieldsDiffer(m_settings, m_asRead));
}

void CPrinterSetting::startSaving() {
    ProgressCallback progress = beginExchange(new CWriteProgress(this));
    runInBackground(
        this,
        [kind = m_kind, connection = m_connection, settings = m_settings, asRead = m_asRead,
         korean = isKorean(), progress]() mutable {
            const std::unique_ptr<Link> link = makeLink(kind, connection);
            const SequenceResult result =
                WriteStoredSettings(*link, settings, asRead, korean, progress);
            return WriteOutcome{result, asRead};
        },
        [this](const WriteOutcome& outcome) {
            QTimer::singleShot(kWritePauseMs, this, [this, outcome] { finishSaving(outcome); });
        });
}

void CPrinterSetting::finishSaving(const WriteOutcome& outcome) {
    if (outcome.result.completed()) {
        m_asRead = outcome.asRead;
    }
    endExchange();
    if (outcome.result.completed()) {
        showMessage(this, tr("Success"), tr("Success to write Memory."));
    } else {
        showFailure(outcome.result);
    }
}

ProgressCallback CPrinterSetting::beginExchange(ProgressWindow* progress) {
    m_progress = progress;
    m_progress->setRange(0, kProgressMaximum);
    m_progress->show();
    m_progress->activateWindow();
    m_tabs->setEnabled(false);
    m_exitButton->setEnabled(false);
    trackChanges();
    return progressOn(m_progress);
}

void CPrinterSetting::endExchange() {
    delete m_progress;
    m_progress = nullptr;
    m_tabs->setEnabled(true);
    m_exitButton->setEnabled(true);
    trackChanges();
}

QMessageBox* CPrinterSetting::showFailure(const SequenceResult& result) {
    QString text;
    switch (result.outcome) {
        case SequenceOutcome::OpenFailed:
            text = linkOpenFailureText(m_kind);
            break;
        case SequenceOutcome::InvalidEthernetAddress:
            text = tr("The Ethernet address is not valid.");
            break;
        case SequenceOutcome::MalformedReply:
            text = tr("The printer sent a reply that Korrin cannot read.");
            break;
        case SequenceOutcome::NoReply:
        case SequenceOutcome::Completed:
            text = tr("The printer does not answer.");
            break;
    }
    return showMessage(this, tr("Error"), text, QString::fromStdString(result.cause));
}

}  // namespace korrin

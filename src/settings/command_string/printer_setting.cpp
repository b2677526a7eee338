// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_setting.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <utility>

#include "models/printer_models.h"
#include "settings/command_string/printer_tab_capture.h"
#include "settings/command_string/printer_tab_extended_option.h"
#include "settings/command_string/printer_tab_korean.h"
#include "settings/command_string/printer_tab_options.h"
#include "settings/command_string/printer_tab_serial.h"
#include "settings/records/change_tracking.h"
#include "settings/records/sequence_texts.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

constexpr int kProgressMaximum = 100;
// The progress window stays up this long after a sequence, so that its end can be seen.
constexpr std::chrono::milliseconds kReadPause{500};
constexpr std::chrono::milliseconds kWritePause{1000};
constexpr QSize kWindowSize(800, 600);

}  // namespace

CPrinterSetting::CPrinterSetting(PrinterSession session, QWidget* parent)
    : QDialog(parent), m_session(std::move(session)) {
    setWindowTitle(tr("Configuration Settings"));
    createControls();
    resize(kWindowSize);
    m_runner = new ExchangeRunner(this, {m_tabs, m_exitButton});
    connect(m_runner, &ExchangeRunner::busyChanged, this, &CPrinterSetting::trackChanges);
    trackChanges();
}

void CPrinterSetting::createControls() {
    m_tabs = new CMyTabCtrl(this);
    m_tabs->setObjectName(QStringLiteral("1021"));
    m_saveButton = makeIconButton("1023", tr("Save Modified Printer Settings"),
                                  KorrinIcon::ReadSettings, this);
    m_exitButton = makeIconButton("1", QStringLiteral("E&xit"), KorrinIcon::Exit, this);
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
    if (m_runner->busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPrinterSetting::startReading() {
    runSequence(
        new CReadingProgress(this), kReadPause,
        [session = m_session, settings = m_settings,
         korean = isKorean()](const ProgressCallback& progress) {
            ReadOutcome outcome{{}, settings, settings};
            const std::unique_ptr<Link> link = makeLink(session);
            outcome.result =
                ReadStoredSettings(*link, outcome.settings, outcome.asRead, korean, progress);
            return outcome;
        },
        &CPrinterSetting::finishReading);
}

void CPrinterSetting::finishReading(const ReadOutcome& outcome) {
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
    const RecordSet records = printerModel(m_settings.model).records;
    if (records.has(Record::ExtendedBlock)) {
        add(tr("Extended Options Settings"), new CPrinterTabExtendedOption(m_settings));
    }
    if (records.has(Record::Korea) && isKorean()) {
        add(tr("Korean Extension"), new CPrinterTabKorean(m_settings));
    }
    // The capture page edits no setting: it is always last, and saving makes no sense there.
    pages.emplace_back(captureCaption(m_settings.model),
                       new CPrinterTabCapture(m_settings.model, m_session));
    m_tabs->setPages(std::move(pages));
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPrinterSetting::showSaveButtonFor);
}

QString CPrinterSetting::captureCaption(ModelCode model) {
    // The short Korean caption is told apart by its translation comment.
    return printerModel(model).shortCaptureCaption ? tr("Capture Data", "PX207")
                                                   : tr("Capture Data");
}

void CPrinterSetting::showSaveButtonFor(int pageIndex) {
    m_saveButton->setVisible(pageIndex != m_tabs->pageCount() - 1);
}

void CPrinterSetting::trackChanges() {
    m_saveButton->setEnabled(!m_runner->busy() && editableFieldsDiffer(m_settings, m_asRead));
}

void CPrinterSetting::startSaving() {
    runSequence(
        new CWriteProgress(this), kWritePause,
        [session = m_session, settings = m_settings, asRead = m_asRead,
         korean = isKorean()](const ProgressCallback& progress) mutable {
            const std::unique_ptr<Link> link = makeLink(session);
            const SequenceResult result =
                WriteStoredSettings(*link, settings, asRead, korean, progress);
            return WriteOutcome{result, asRead};
        },
        &CPrinterSetting::finishSaving);
}

void CPrinterSetting::finishSaving(const WriteOutcome& outcome) {
    if (outcome.result.completed()) {
        m_asRead = outcome.asRead;
    }
    trackChanges();
    if (outcome.result.completed()) {
        showMessage(this, tr("Success"), tr("Success to write Memory."));
    } else {
        showFailure(outcome.result);
    }
}

template <typename Sequence, typename Outcome>
void CPrinterSetting::runSequence(ProgressWindow* window, std::chrono::milliseconds pause,
                                  Sequence sequence,
                                  void (CPrinterSetting::*finish)(const Outcome&)) {
    // The bar moves from the thread that runs the sequence.
    auto progress = ExchangeRunner::forwardTo(window, [](ProgressWindow& bar, ProgressStep step) {
        bar.setPosition(progressPosition(step));
    });
    const bool started = m_runner->start(
        [sequence = std::move(sequence), progress]() mutable { return sequence(progress); },
        [this, finish](const Outcome& outcome) {
            closeProgress();
            (this->*finish)(outcome);
        },
        pause);
    if (!started) {
        delete window;
        return;
    }
    m_progress = window;
    m_progress->setRange(0, kProgressMaximum);
    m_progress->show();
    m_progress->activateWindow();
}

void CPrinterSetting::closeProgress() {
    delete m_progress;
    m_progress = nullptr;
}

QMessageBox* CPrinterSetting::showFailure(const SequenceResult& result) {
    return showMessage(this, tr("Error"),
                       translated(sequenceFailureText(result.outcome, m_session.kind)),
                       QString::fromStdString(result.cause));
}

}  // namespace korrin

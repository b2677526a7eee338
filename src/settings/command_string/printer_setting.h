// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <chrono>

#include "connection/printer_session.h"
#include "settings/records/record_sequences.h"
#include "settings/records/stored_settings.h"

class QMessageBox;

namespace korrin {

class CCeButtonST;
class CMyTabCtrl;
class ExchangeRunner;
class ProgressWindow;

// The settings window of the command-string printers. When it first shows it reads the printer's
// records on a worker thread behind a progress window, then offers them on tab pages chosen by
// model and language; "Save Modified Printer Settings" (1023) is enabled while a value differs from
// the one read, and writes the changed records back. Tab control 1021, Exit button 1 (default).
// The Escape key does nothing; while the printer is busy the window cannot be closed.
class CPrinterSetting : public QDialog {
    Q_OBJECT

public:
    explicit CPrinterSetting(PrinterSession session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct ReadOutcome {
        SequenceResult result;
        StoredSettings settings;
        StoredSettings asRead;
    };
    struct WriteOutcome {
        SequenceResult result;
        StoredSettings asRead;
    };

    void createControls();
    void startReading();
    void finishReading(const ReadOutcome& outcome);
    void createPages();
    void trackChanges();
    static QString captureCaption(ModelCode model);
    void showSaveButtonFor(int pageIndex);
    void startSaving();
    void finishSaving(const WriteOutcome& outcome);

    // Runs sequence(progress) on a worker behind window, which stays up pause after the sequence
    // has ended; then closes window and hands the outcome to finish.
    template <typename Sequence, typename Outcome>
    void runSequence(ProgressWindow* window, std::chrono::milliseconds pause, Sequence sequence,
                     void (CPrinterSetting::*finish)(const Outcome&));
    void closeProgress();
    QMessageBox* showFailure(const SequenceResult& result);

    const PrinterSession m_session;
    StoredSettings m_settings;
    StoredSettings m_asRead;
    CMyTabCtrl* m_tabs = nullptr;
    CCeButtonST* m_saveButton = nullptr;
    CCeButtonST* m_exitButton = nullptr;
    ProgressWindow* m_progress = nullptr;
    ExchangeRunner* m_runner = nullptr;
    bool m_readStarted = false;
};

}  // namespace korrin

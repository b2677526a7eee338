// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "connection/printer_session.h"
#include "settings/capture/capture_protocol.h"
#include "settings/records/stored_settings.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace korrin {

class ExchangeRunner;

// The last page of the settings window: it tells the printer to capture the print data that an
// application sends, to stop and hand the capture over, and saves it as a ".prn" text file and a
// ".bin" file. Group 1432; buttons 1434 (enable), 1435 (check end, not on the PX207), 1436
// (disable and receive), 1437 (save); the received length 1441 with its label 1442; progress bar
// 1445. Every exchange runs on a worker thread; meanwhile the buttons are disabled. The Escape key
// does nothing.
class CPrinterTabCapture : public QWidget {
    Q_OBJECT

public:
    // Asks for the path to save the capture as, proposing a file name; empty when cancelled.
    using SaveFileChooser = std::function<QString(const QString& proposedName)>;

    CPrinterTabCapture(ModelCode model, PrinterSession session, QWidget* parent = nullptr);

    // Replaces the system's save-file dialog.
    void setSaveFileChooser(SaveFileChooser chooser);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Step = std::function<CaptureResult(Link& link, const CaptureProgress& progress)>;
    using Finish = void (CPrinterTabCapture::*)(const CaptureResult& result);

    QPushButton* addButton(const char* id, const char* caption, QWidget* parent);
    QWidget* createGroup();

    void enableCapture();
    void checkEnd();
    void disableCaptureAndReceive();
    void save();

    void runStep(Step step, Finish finish);
    CaptureProgress progressOnPage();
    void finishStep(const CaptureResult& result);
    void finishReceiving(const CaptureResult& result);

    const ModelCode m_model;
    const CaptureFormat& m_format;
    const PrinterSession m_session;
    SaveFileChooser m_chooseSaveFile;
    QPushButton* m_enableButton = nullptr;
    QPushButton* m_checkEndButton = nullptr;
    QPushButton* m_receiveButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_length = nullptr;
    QProgressBar* m_progress = nullptr;
    ExchangeRunner* m_runner = nullptr;
};

}  // namespace korrin

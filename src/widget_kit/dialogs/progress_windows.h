// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>

class QProgressBar;

namespace korrin {

// A modeless window with a label and a progress bar, shown while the opener waits for the printer.
// The opener creates and shows it, sets range and position from the user-interface thread, and
// destroys it.
class ProgressWindow : public QDialog {
    Q_OBJECT

public:
    void setRange(int minimum, int maximum);
    // Repaints the bar at once, so the window shows progress even between event-loop passes.
    void setPosition(int position);

protected:
    // The label asks the user to wait.
    ProgressWindow(const QString& title, const QString& labelName, const QString& barName,
                   QWidget* parent);
    ProgressWindow(const QString& title, const QString& label, const QString& labelName,
                   const QString& barName, QWidget* parent);

private:
    QProgressBar* m_bar;
};

class CReadingProgress : public ProgressWindow {
    Q_OBJECT

public:
    explicit CReadingProgress(QWidget* parent = nullptr);
};

class CWriteProgress : public ProgressWindow {
    Q_OBJECT

public:
    explicit CWriteProgress(QWidget* parent = nullptr);
};

// Shown while the NV logos are written to the printer; the bar counts bytes.
class CLogoDownloadProgress : public ProgressWindow {
    Q_OBJECT

public:
    explicit CLogoDownloadProgress(QWidget* parent = nullptr);
};

// Shown while a firmware file goes to a printer's Ethernet interface; the bar counts bytes.
class CFirmwareUploadProgress : public ProgressWindow {
    Q_OBJECT

public:
    explicit CFirmwareUploadProgress(QWidget* parent = nullptr);
};

}  // namespace korrin

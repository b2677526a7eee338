// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace korrin {

class CCeButtonST;

// Status window of the Ethernet search and save and of a few fixed outcomes. In the search (0) and
// save (1) modes it polls the process-wide search status once a second, with the wait cursor shown,
// until it can report an outcome. Unknown modes act as 0. A report that hides the OK button leaves
// the window to be closed with its close box.
class CStatusMsg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSearchMode = 0;
    static constexpr int kSaveMode = 1;
    static constexpr int kFirmwareDoneMode = 3;
    static constexpr int kWiFiReadMode = 102;
    static constexpr int kWiFiSavedMode = 103;
    static constexpr int kWiFiSavingMode = 104;
    static constexpr int kSettingsSavedMode = 200;

    explicit CStatusMsg(int mode, QWidget* parent = nullptr);
    ~CStatusMsg() override;

    int mode() const { return m_mode; }
    // True until the window reports an outcome of the search or the save.
    bool isWaiting() const { return m_waiting; }

public slots:
    // One poll of the search status; the window's 1000 ms timer calls it.
    void onTimerTick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyMode();
    void checkSave();
    void checkSearch();
    void report(const QString& title, const QString& text);
    void stopPolling();
    void showOkButton(const QString& caption);

    int m_mode;
    int m_saveTicks = 0;
    bool m_waiting = false;
    bool m_waitCursorShown = false;
    QTimer m_timer;
    QLabel* m_text;
    CCeButtonST* m_ok = nullptr;
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <vector>

#include "connection/printer_session.h"
#include "settings/direct/send_command.h"
#include "settings/direct/xprt_page.h"
#include "settings/logo/logo_raster.h"

namespace korrin {

class CCeButtonST;
class CXprtTabCtrl;
class ExchangeRunner;
class ProgressWindow;

// The settings window of the direct-command printers: pages whose buttons each send one setting at
// once; nothing is read back and nothing is sent on opening. Tab control 1317, Exit button 1.
// Enter and Escape do nothing, so only Exit or the close box end the window; while a command goes
// out the window cannot be closed and no other command can start.
class CXprtSetting : public QDialog {
    Q_OBJECT

public:
    explicit CXprtSetting(PrinterSession session, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createPages();
    void send(const std::vector<CommandBytes>& commands, AfterSend after);
    // The logos go out over one connection, with a progress window that counts the bytes.
    void download(const std::vector<logo::LogoRaster>& logos);
    // Runs work (returning a SendResult) through the runner; progress, when given, shows until
    // the result is in. writeFailure is the message for a write the printer did not take.
    template <typename Work>
    void runSending(Work work, AfterSend after, const char* writeFailure,
                    ProgressWindow* progress = nullptr);
    void finishSending(const direct::SendResult& result, AfterSend after, const char* writeFailure);

    const PrinterSession m_session;
    CXprtTabCtrl* m_tabs = nullptr;
    CCeButtonST* m_exitButton = nullptr;
    ExchangeRunner* m_runner = nullptr;
};

}  // namespace korrin

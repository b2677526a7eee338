// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/velcor_app.h"

#include <QIcon>

#include "app/velcor_dlg.h"
#include "widget_kit/ui_language.h"

namespace korrin {

CVelcorApp::CVelcorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The desktop matches the windows to the menu entry, and finds the icon, by this name.
    setDesktopFileName(QStringLiteral(KORRIN_APP_ID));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(KORRIN_APP_ID)));
}

int CVelcorApp::run() {
    setUiLanguage(uiLanguageFromEnvironment());
    // The automation switches (-Embedding, /Embedding, -Automation, /Automation) ask for an
    // automation server, of which no client exists: they are accepted like any other argument
    // and the main window shows as usual.
    CVelcorDlg mainWindow(m_session);
    mainWindow.exec();
    return 0;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/velcor_app.h"

#include <QIcon>
#include <QMessageBox>
#include <iostream>
#include <string>
#include <string_view>

#include "app/velcor_dlg.h"
#include "ethernet/mask_settings.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

constexpr int kBadSettingExitCode = 2;

// Said on standard error too, for a start from a terminal or a script.
void refuseMaskSetting(std::string_view variable) {
    const QString text =
        translated(TextWithArguments{kInvalidMaskSetting, {std::string(variable)}});
    std::cerr << "korrin: " << text.toStdString() << std::endl;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Korrin"), text);
    box.setObjectName(QStringLiteral("message"));
    box.exec();
}

}  // namespace

CVelcorApp::CVelcorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The desktop matches the windows to the menu entry, and finds the icon, by this name.
    setDesktopFileName(QStringLiteral(KORRIN_APP_ID));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(KORRIN_APP_ID)));
}

int CVelcorApp::run() {
    setUiLanguage(uiLanguageFromEnvironment());
    if (const auto variable = invalidMaskSetting()) {
        refuseMaskSetting(*variable);
        return kBadSettingExitCode;
    }
    // The automation switches (-Embedding, /Embedding, -Automation, /Automation) ask for an
    // automation server, of which no client exists: they are accepted like any other argument
    // and the main window shows as usual.
    CVelcorDlg mainWindow(m_session);
    mainWindow.exec();
    return 0;
}

}  // namespace korrin

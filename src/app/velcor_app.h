// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QApplication>

#include "app/session_state.h"

namespace korrin {

// The application: it holds what the windows share for the run, runs the main window modally and
// ends the program when that window closes.
class CVelcorApp : public QApplication {
    Q_OBJECT

public:
    CVelcorApp(int& argc, char** argv);

    // Sets the interface language from the locale, runs the main window and returns the exit code.
    int run();

private:
    SessionState m_session;
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <csignal>

#include "app/velcor_app.h"

int main(int argc, char** argv) {
    // A printer or print spooler that drops its connection mid-write must not end the program;
    // the write reports the failure instead.
    std::signal(SIGPIPE, SIG_IGN);
    korrin::CVelcorApp application(argc, argv);
    return application.run();
}

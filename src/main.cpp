// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/velcor_app.h"

int main(int argc, char** argv) {
    korrin::CVelcorApp application(argc, argv);
    return application.run();
}

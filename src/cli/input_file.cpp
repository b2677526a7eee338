// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>

#include "cli/cli_error.h"
#include "cli/texts.h"

namespace korrin::cli {

std::ifstream openInputFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "Cannot read %1.")), {path}),
            std::strerror(errno));
    }
    return file;
}

}  // namespace korrin::cli

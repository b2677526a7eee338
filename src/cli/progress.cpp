// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>

namespace korrin::cli {
namespace {

constexpr int kBarCells = 30;

}  // namespace

ProgressBar::ProgressBar(std::string label, std::FILE* terminal)
    : label_(std::move(label)), terminal_(isatty(fileno(terminal)) ? terminal : nullptr) {}

ProgressBar::~ProgressBar() {
    if (terminal_ != nullptr && shownPercent_ >= 0) {
        std::fputc('\n', terminal_);
    }
}

// Redrawn only when the percentage moves, so a fast exchange does not flood the terminal.
void ProgressBar::show(std::size_t done, std::size_t total) {
    if (terminal_ == nullptr) {
        return;
    }
    const int percent = total == 0 ? 100 : static_cast<int>(std::min(done, total) * 100 / total);
    if (percent == shownPercent_) {
        return;
    }
    shownPercent_ = percent;
    const int filled = percent * kBarCells / 100;
    std::fprintf(terminal_, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarCells - filled, '.').c_str(), percent);
    std::fflush(terminal_);
}

}  // namespace korrin::cli

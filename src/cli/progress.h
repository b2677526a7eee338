// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace korrin::cli {

// A bar on standard error for long work, redrawn in place while standard error is a terminal;
// nothing at all when it is not (a log or a pipe keeps only the results).
class ProgressBar {
public:
    explicit ProgressBar(std::string label, std::FILE* terminal = stderr);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void show(std::size_t done, std::size_t total);

private:
    std::string label_;
    std::FILE* terminal_;  // null when standard error is no terminal
    int shownPercent_ = -1;
};

}  // namespace korrin::cli

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A test that cannot run on this machine (no network namespaces, no cupsd): skipped on a
// developer's machine, but failed under CI, so that a machine that cannot run a suite cannot pass
// it by skipping.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace korrin::test {

// The variable CI is set and not empty.
inline bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace korrin::test

// Ends the test (or its fixture's SetUp) with why it cannot run here.
#define KORRIN_CANNOT_RUN_HERE(why)                                  \
    if (::korrin::test::runningUnderCi())                            \
        GTEST_FAIL() << "cannot run here, and CI is set: " << (why); \
    else                                                             \
        GTEST_SKIP() << (why)

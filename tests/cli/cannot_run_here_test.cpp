// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A test that cannot run on the machine is skipped on a developer's machine and fails under CI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cannot_run_here.h"
#include "cli_process.h"

namespace korrin::test {
namespace {

constexpr const char* kProbeVariable = "KORRIN_CANNOT_RUN_PROBE";

// Cannot run anywhere, when the test below asks for it; it passes otherwise.
TEST(CannotRunHere, Probe) {
    if (std::getenv(kProbeVariable) != nullptr) {
        KORRIN_CANNOT_RUN_HERE("the probe's reason");
    }
}

TEST(CannotRunHere, SkipsOnADevelopersMachineAndFailsUnderCi) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    struct Case {
        const char* ci;
        int exitCode;
        const char* said;
    };
    for (const Case& c : {Case{"", 0, "[  SKIPPED ] CannotRunHere.Probe"},
                          Case{"true", 1, "cannot run here, and CI is set: the probe's reason"}}) {
        RunOptions options;
        options.environment = {{kProbeVariable, "1"}, {"CI", c.ci}};
        const ProgramRun run = runProgram(self, {"--gtest_filter=CannotRunHere.Probe"}, options);
        EXPECT_EQ(run.exitCode, c.exitCode) << "CI=" << c.ci;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace korrin::test

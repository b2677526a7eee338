// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace korrin {

// A CUPS scheduler of the test's own: configuration, state, spool and logs in a temporary folder,
// listening only on a UNIX socket there, never on the network; the machine's own CUPS is left
// alone. On destruction it is stopped (SIGTERM, then SIGKILL) and its folder removed.
class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Why no private scheduler can run on this machine; nullopt when one can.
    static std::optional<std::string> unavailableBecause();

    // Starts cupsd and waits, bounded, until its socket accepts connections.
    ::testing::AssertionResult start();
    // Adds an enabled queue without a driver that sends to deviceUri.
    ::testing::AssertionResult addQueue(const std::string& name, const std::string& deviceUri);
    // Stops the scheduler in its tracks (SIGSTOP): connections are still accepted by the kernel,
    // but nothing answers them.
    void freeze();

    std::string socketPath() const;

private:
    void writeConfiguration() const;
    ::testing::AssertionResult waitUntilAccepting() const;
    void stop();
    std::string log() const;

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int pidFd_ = -1;
};

}  // namespace korrin

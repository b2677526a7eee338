// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "virtual_printer/command_rule.h"

namespace korrin::vp {

// A command a feature received: which one, and its bytes.
template <typename Command>
struct ReceivedCommand {
    Command command;
    Bytes bytes;
    bool operator==(const ReceivedCommand&) const = default;
};

// What every simulated feature of the printer has: its configuration and its device state (the
// memory or settings it keeps), read and replaced under one lock, and the commands it received.
// Thread-safe: the printer's links call in while tests configure and inspect the feature.
template <typename Config, typename State, typename Command>
class Feature : public PrinterFeature {
public:
    using Received = ReceivedCommand<Command>;

    Config config() const {
        std::lock_guard lock(mutex_);
        return config_;
    }
    void setConfig(const Config& config) {
        std::lock_guard lock(mutex_);
        config_ = config;
        configReplaced();
    }
    State state() const {
        std::lock_guard lock(mutex_);
        return state_;
    }
    void setState(const State& state) {
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    // Every command received, whole, in order.
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    void clearReceived() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }

protected:
    explicit Feature(State state = {}) : state_(std::move(state)) {}

    // Takes a whole command under the lock and returns its reply, empty for none.
    using Action = std::function<Bytes(const Bytes& command)>;

    // The rule for a command: it notes the command as received, then runs action on it.
    CommandRule rule(Command name, std::span<const std::uint8_t> prefix, CommandLength length,
                     Action action) {
        return unlistedRule(prefix, std::move(length),
                            [this, name, action = std::move(action)](const Bytes& command) {
                                received_.push_back({name, command});
                                return action(command);
                            });
    }
    // The rule for a command that received() does not list (the feature keeps it in its state):
    // it runs action on it.
    CommandRule unlistedRule(std::span<const std::uint8_t> prefix, CommandLength length,
                             Action action) {
        return {Bytes(prefix.begin(), prefix.end()), std::move(length),
                [this, action = std::move(action)](const Bytes& command, const PrinterConfig&) {
                    std::lock_guard lock(mutex_);
                    return action(command);
                }};
    }

    // Notes a command that arrived outside the rules (a datagram); called under the lock.
    void noteReceived(Command name, Bytes bytes) { received_.push_back({name, std::move(bytes)}); }

    // Called under the lock once the configuration is replaced: ends what the old one began.
    virtual void configReplaced() {}

    mutable std::mutex mutex_;  // guards the members below and the derived feature's own
    Config config_;
    State state_;

private:
    std::vector<Received> received_;
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/malformed_reply.h"

#include <algorithm>
#include <cstdint>

#include "virtual_printer/command_rule.h"

namespace korrin::vp {
namespace {

// A xorshift generator from a fixed seed: arbitrary bytes, the same ones on every run.
constexpr std::uint32_t kGarbageSeed = 0x2F6B1D35;

std::uint8_t garbageByte(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::uint8_t>(state >> 24);
}

// Every byte replaced: one the generator gives, flipped when it happens to be the reply's own.
Bytes garbageFor(const Bytes& reply) {
    std::uint32_t state = kGarbageSeed;
    Bytes garbage;
    for (const std::uint8_t byte : reply) {
        const std::uint8_t replacement = garbageByte(state);
        garbage.push_back(replacement == byte ? static_cast<std::uint8_t>(~byte) : replacement);
    }
    return garbage;
}

bool chosen(const MalformedReplies& malformed, const Bytes& command) {
    return malformed.commands.empty() ||
           std::any_of(malformed.commands.begin(), malformed.commands.end(),
                       [&command](const Bytes& prefix) { return startsWith(command, prefix); });
}

}  // namespace

Bytes asConfigured(const MalformedReplies& malformed, const Bytes& command, Bytes reply) {
    if (reply.empty() || !chosen(malformed, command)) {
        return reply;
    }
    switch (malformed.kind) {
        case Malformation::None:
            break;
        case Malformation::Short:
            reply.pop_back();
            break;
        case Malformation::Long:
            reply.push_back(garbageFor(reply).back());
            break;
        case Malformation::Garbage:
            return garbageFor(reply);
    }
    return reply;
}

}  // namespace korrin::vp

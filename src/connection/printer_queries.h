// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "connection/device_auth.h"
#include "connection/link.h"
#include "connection/parse_result.h"
#include "connection/waits.h"

namespace korrin {

// GS "I" "D": which printer is attached.
inline constexpr std::array<std::uint8_t, 3> kIdentityQuery{0x1D, 0x49, 0x44};
// FS "E" "C": which emulation the printer runs; a reply starting with "1" means ESC/POS.
inline constexpr std::array<std::uint8_t, 3> kEmulationQuery{0x1C, 0x45, 0x43};
// GS "a" 255: the printer reports every status change by itself.
inline constexpr std::array<std::uint8_t, 3> kAutomaticStatusAll{0x1D, 0x61, 0xFF};

// The model code of the direct-command family in the identity reply. The command-string models
// are named by the markers of the model table.
inline constexpr std::string_view kDirectCommandModelCode = "_R7WD391520";

inline constexpr int kIdentityReplyCapacity = 128;

// The device handshake: FS "^" "?", five challenge bytes, NUL; the printer answers the challenge
// masked with the shared device mask.
inline constexpr std::array<std::uint8_t, 3> kHandshakePrefix{0x1C, 0x5E, 0x3F};
inline constexpr std::size_t kChallengeLength = 5;
inline constexpr std::size_t kHandshakeCommandLength =
    kHandshakePrefix.size() + kChallengeLength + 1;
inline constexpr int kHandshakeReplyCapacity = 10;

// The identity reply is a C string on the printer's side ("_" and text, then NUL): nothing after
// the NUL counts, and the NUL ends the reply.
inline constexpr std::uint8_t kIdentityReplyTerminator = 0x00;

// What an identity reply names (case-sensitive): the direct-command model, else a model whose
// emulation Check Communication checks (a marker of its row), else another model.
IdentityOutcome identityOutcomeOf(std::string_view reply);
// The same as OpenAndIdentify's code: 1, 5 or 0.
int identityResultFor(std::string_view reply);
// Missing when no byte came; the reply text up to its NUL otherwise.
ParseResult<Identification> parseIdentityReply(std::span<const std::uint8_t> reply);

// Runs the identity query on an open link.
Identification queryIdentity(Link& link);

// Waits up to boundMs for the first bytes of a reply and reads them, the whole reply at once when
// its end is known; 0 when none came.
int readFirstReply(Link& link, std::uint8_t* buffer, int capacity, int boundMs,
                   const ReplyEnd& end = ReplyEnd::quietGap());

using ChallengeByteSource = std::function<unsigned()>;

struct HandshakeChallenge {
    std::array<std::uint8_t, kHandshakeCommandLength> command{};
    std::array<std::uint8_t, kChallengeLength> expectedAnswer{};
};

// Challenge bytes lie in 2..100: (value mod 100) + 1, drawn again while that is 1.
HandshakeChallenge makeHandshakeChallenge(const ChallengeByteSource& source,
                                          const DeviceMask& mask);

// The printer side of the handshake: the answer to a challenge command.
std::array<std::uint8_t, kChallengeLength> handshakeAnswer(
    const std::array<std::uint8_t, kChallengeLength>& challenge, const DeviceMask& mask);

// Sends a fresh challenge, waits up to waitMs for the answer and checks it.
bool runDeviceHandshake(Link& link, int waitMs);

}  // namespace korrin

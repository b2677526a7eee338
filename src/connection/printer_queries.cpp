// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/printer_queries.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "connection/descriptor_io.h"
#include "models/printer_models.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

// Each thread has its own engine, seeded once from random_device on that thread's first call.
// Later calls only advance it, so threads share no generator state and need no lock.
unsigned randomChallengeValue() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned>(generator());
}

// Models without checksEmulation are passed over even when one of their markers occurs in the
// reply. Empty markers have to be skipped because find("") succeeds at position 0 of every text,
// which would make any reply match.
bool namesModelCheckingEmulation(std::string_view reply) {
    return std::any_of(kPrinterModels.begin(), kPrinterModels.end(), [reply](const auto& model) {
        return model.checksEmulation &&
               std::any_of(model.markers.begin(), model.markers.end(), [reply](const auto& marker) {
                   return !marker.text.empty() && reply.find(marker.text) != std::string_view::npos;
               });
    });
}

}  // namespace

// Without a terminator, find gives npos and substr keeps the whole reply. The direct-command code
// is tested first, so it wins over a model marker in the same reply. Silence is not told apart
// here: an empty reply never yields NoReply.
IdentityOutcome identityOutcomeOf(std::string_view reply) {
    reply = reply.substr(0, reply.find(static_cast<char>(kIdentityReplyTerminator)));
    if (reply.find(kDirectCommandModelCode) != std::string_view::npos) {
        return IdentityOutcome::DirectCommandModel;
    }
    return namesModelCheckingEmulation(reply) ? IdentityOutcome::Px207
                                              : IdentityOutcome::OtherModel;
}

int identityResultFor(std::string_view reply) {
    switch (identityOutcomeOf(reply)) {
        case IdentityOutcome::DirectCommandModel:
            return kIdentityDirectCommandModel;
        case IdentityOutcome::Px207:
            return kIdentityPx207;
        default:
            return kIdentityOtherModel;
    }
}

// Only a reply of zero bytes is Missing. One that starts with the terminator still parses, with an
// empty text; "AB", terminator, "C" gives "AB".
ParseResult<Identification> parseIdentityReply(std::span<const std::uint8_t> reply) {
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    const std::string_view text(reinterpret_cast<const char*>(reply.data()), reply.size());
    const std::string_view beforeNul =
        text.substr(0, text.find(static_cast<char>(kIdentityReplyTerminator)));
    // The text is copied because beforeNul only points into the caller's buffer.
    return Identification{identityOutcomeOf(beforeNul), std::string(beforeNul), 0};
}

// Returns the byte count of the first non-empty read, or 0 for silence, never a negative number.
// The deadline is fixed once and every wait gets only what is left of it, so repeated empty reads
// do not restart the bound.
int readFirstReply(Link& link, std::uint8_t* buffer, int capacity, int boundMs,
                   const ReplyEnd& end) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    while (link.waitReadable(millisecondsUntil(deadline))) {
        const int count = link.readReply(buffer, capacity, end);
        // A read time-out (-1) ends the wait like silence.
        if (count != 0) {
            return std::max(count, 0);
        }
        // Readable but nothing to read (a hang-up, or a driver that always reports data): pause
        // instead of spinning, within the bound.
        const int left = millisecondsUntil(deadline);
        if (left == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kEmptyReadPauseMs, left)));
    }
    return 0;
}

Identification queryIdentity(Link& link) {
    link.send(kIdentityQuery);
    std::array<std::uint8_t, kIdentityReplyCapacity> reply{};
    const int count = readFirstReply(link, reply.data(), static_cast<int>(reply.size()),
                                     kIdentityReplyBoundMs, ReplyEnd::at(kIdentityReplyTerminator));
    // The count is never negative, so the cast cannot wrap; 0 becomes an empty span, which the
    // parser refuses and which ends as NoReply below.
    const auto parsed = parseIdentityReply(std::span(reply).first(static_cast<std::size_t>(count)));
    if (!parsed) {
        return {IdentityOutcome::NoReply, {}, 0};
    }
    return *parsed;
}

HandshakeChallenge makeHandshakeChallenge(const ChallengeByteSource& source,
                                          const DeviceMask& mask) {
    HandshakeChallenge challenge;
    std::array<std::uint8_t, kChallengeLength> challengeBytes{};
    for (auto& byte : challengeBytes) {
        // The remainder plus one lies in 1 to 100, and 1 is drawn again, leaving 2 to 100: 257
        // gives 58, while 200 gives 1 and is redrawn. A source that returned only multiples of 100
        // would never leave this loop.
        do {
            byte = static_cast<std::uint8_t>(source() % 100 + 1);
        } while (byte == 1);
    }
    std::copy(kHandshakePrefix.begin(), kHandshakePrefix.end(), challenge.command.begin());
    std::copy(challengeBytes.begin(), challengeBytes.end(),
              challenge.command.begin() + kHandshakePrefix.size());
    challenge.command.back() = 0x00;
    challenge.expectedAnswer = handshakeAnswer(challengeBytes, mask);
    return challenge;
}

// XORs byte by byte, position by position: challenge 0x35 with mask 0x0F gives 0x3A.
std::array<std::uint8_t, kChallengeLength> handshakeAnswer(
    const std::array<std::uint8_t, kChallengeLength>& challenge, const DeviceMask& mask) {
    std::array<std::uint8_t, kChallengeLength> answer{};
    for (std::size_t i = 0; i < answer.size(); ++i) {
        answer[i] = static_cast<std::uint8_t>(challenge[i] ^ mask[i]);
    }
    return answer;
}

bool runDeviceHandshake(Link& link, int waitMs) {
    const HandshakeChallenge challenge =
        makeHandshakeChallenge(randomChallengeValue, deviceAuthMask());
    link.send(challenge.command);
    std::array<std::uint8_t, kHandshakeReplyCapacity> reply{};
    const int count = readFirstReply(link, reply.data(), static_cast<int>(reply.size()), waitMs,
                                     ReplyEnd::afterBytes(kChallengeLength));
    // The length is checked first because the buffer starts zero-filled: an expected byte is 0
    // wherever challenge and mask agree, so a missing byte could pass for a right one. Bytes after
    // the first kChallengeLength are ignored.
    return count >= static_cast<int>(kChallengeLength) &&
           std::equal(challenge.expectedAnswer.begin(), challenge.expectedAnswer.end(),
                      reply.begin());
}

}  // namespace korrin

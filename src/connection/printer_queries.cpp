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

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

unsigned randomChallengeValue() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned>(generator());
}

}  // namespace

int identityResultFor(std::string_view reply) {
    // The reply is a C string on the printer's side: nothing after a NUL counts.
    reply = reply.substr(0, reply.find('\0'));
    if (reply.find(kDirectCommandModelCode) != std::string_view::npos) {
        return kIdentityDirectCommandModel;
    }
    if (reply.find(kPx207ModelCode) != std::string_view::npos) {
        return kIdentityPx207;
    }
    return kIdentityOtherModel;
}

int readFirstReply(Link& link, std::uint8_t* buffer, int capacity, int boundMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    while (link.waitReadable(millisecondsUntil(deadline))) {
        const int count = link.Read(buffer, capacity);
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

int runIdentityQuery(Link& link) {
    link.sent(kIdentityQuery);
    std::array<std::uint8_t, kIdentityReplyCapacity> reply{};
    const int count =
        readFirstReply(link, reply.data(), static_cast<int>(reply.size()), kIdentityReplyBoundMs);
    if (count <= 0) {
        return kIdentityNoReply;
    }
    return identityResultFor(std::string_view(reinterpret_cast<const char*>(reply.data()),
                                              static_cast<std::size_t>(count)));
}

HandshakeChallenge makeHandshakeChallenge(const ChallengeByteSource& source,
                                          const DeviceMask& mask) {
    HandshakeChallenge challenge;
    std::array<std::uint8_t, kChallengeLength> challengeBytes{};
    for (auto& byte : challengeBytes) {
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
    link.sent(challenge.command);
    std::array<std::uint8_t, kHandshakeReplyCapacity> reply{};
    const int count = readFirstReply(link, reply.data(), static_cast<int>(reply.size()), waitMs);
    return count >= static_cast<int>(kChallengeLength) &&
           std::equal(challenge.expectedAnswer.begin(), challenge.expectedAnswer.end(),
                      reply.begin());
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Loopback addresses and listeners for the tests that speak TCP.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korrin::test {

// A loopback address of the running test's own, so that tests run side by side never meet on
// a port.
inline std::string loopbackAddressOfThisTest() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::size_t hash =
        std::hash<std::string>{}(std::string(test->test_suite_name()) + "." + test->name());
    return "127.91." + std::to_string((hash >> 8) % 256) + "." + std::to_string(hash % 254 + 1);
}

// A listener that never accepts, its queue full: the kernel drops further connection requests,
// so they get no answer at all.
class UnansweringListener {
public:
    UnansweringListener(const std::string& address, int port) {
        sockaddr_in socketAddress{};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
        const int reuse = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&socketAddress),
                   sizeof socketAddress) != 0 ||
            ::listen(listener_, 0) != 0) {
            ADD_FAILURE() << "cannot listen on " << address;
            return;
        }
        // The queue's length is the kernel's choice: connect until a request goes unanswered.
        constexpr int kMostQueued = 16;
        for (int queued = 0; queued < kMostQueued; ++queued) {
            const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            waiting_.push_back(waiting);
            ::connect(waiting, reinterpret_cast<const sockaddr*>(&socketAddress),
                      sizeof socketAddress);
            pollfd entry{waiting, POLLOUT, 0};
            if (::poll(&entry, 1, 200) == 0) {
                return;
            }
        }
        ADD_FAILURE() << "the listen queue never filled";
    }
    ~UnansweringListener() {
        for (const int waiting : waiting_) {
            ::close(waiting);
        }
        ::close(listener_);
    }
    UnansweringListener(const UnansweringListener&) = delete;
    UnansweringListener& operator=(const UnansweringListener&) = delete;

private:
    int listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::vector<int> waiting_;
};

}  // namespace korrin::test

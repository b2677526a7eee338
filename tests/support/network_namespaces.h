// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// Network namespaces that a test creates and deletes, so that broadcasts never reach the
// machine's own network. Every network card, address and route lives inside them.
namespace korrin::test {

// Namespaces cannot be made on this machine (the tests do not run as root, or `ip` is missing):
// tests that need them skip with what() as the reason.
class NamespacesUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A network namespace named "korrin-test-<pid>-<n>-<label>", with its loopback up; deleted on
// destruction, and by the next test process when a crashed one left it behind.
class NetworkNamespace {
public:
    // NamespacesUnavailable when the namespace cannot be made.
    explicit NetworkNamespace(const std::string& label);
    ~NetworkNamespace();
    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;

    const std::string& name() const { return name_; }

    // Runs `ip args...` inside the namespace and returns what it printed; std::runtime_error
    // with ip's message on failure.
    std::string ip(const std::vector<std::string>& args) const;
    // The same for `tc args...`.
    std::string tc(const std::vector<std::string>& args) const;

    // Runs task on a thread of its own that entered the namespace, and returns its result (or
    // throws what it threw). Sockets the task makes stay in the namespace afterwards, whatever
    // thread uses them.
    template <typename Task>
    std::invoke_result_t<Task&> run(Task task) const {
        std::packaged_task<std::invoke_result_t<Task&>()> inside([this, &task] {
            enterOnThisThread();
            return task();
        });
        auto result = inside.get_future();
        std::thread(std::move(inside)).join();
        return result.get();
    }

private:
    friend class EnteredNamespace;

    std::string name_;

    void enterOnThisThread() const;
};

// The calling thread inside space until destroyed, then back where it was; threads it starts
// meanwhile (a window's exchange, say) start inside and stay there.
class EnteredNamespace {
public:
    explicit EnteredNamespace(const NetworkNamespace& space);
    ~EnteredNamespace();
    EnteredNamespace(const EnteredNamespace&) = delete;
    EnteredNamespace& operator=(const EnteredNamespace&) = delete;

private:
    int previous_ = -1;
};

// One end of a veth pair: its namespace, interface name (at most 15 characters) and address with
// its prefix length ("10.77.1.1/24").
struct VethEnd {
    const NetworkNamespace& space;
    std::string interface;
    std::string address;
};

// Links two namespaces with a veth pair made inside the first one (never in the machine's own
// namespace), gives both ends their addresses and brings them up; returns once both can send.
// The pair goes with either namespace.
void linkNamespaces(const VethEnd& one, const VethEnd& other);

// A network card of Korrin's namespace and its peer in the printer's: the two ends of one veth
// pair, on a subnet of their own.
struct TestCard {
    const char* korrinName;
    const char* korrinAddress;
    const char* printerName;
    const char* printerAddress;
};
inline constexpr std::array kTestCards{
    TestCard{"kcard0", "10.78.1.1", "pcard0", "10.78.1.2"},
    TestCard{"kcard1", "10.78.2.1", "pcard1", "10.78.2.2"},
};

// Links Korrin's namespace to the printer's by the first count cards of kTestCards.
void linkTestCards(const NetworkNamespace& korrin, const NetworkNamespace& printer,
                   std::size_t count = kTestCards.size());

// TCP data that leaves card of space for port waits there (in a class of one byte a second), and
// every TCP socket made in space afterwards has a send buffer of one byte: a connection to port
// takes its first bytes at most, then nothing, like a printer that stopped taking data.
void holdTcpData(const NetworkNamespace& space, const std::string& card, std::uint16_t port);

// Another host on the printers' side of a card: it sends its datagrams in turn to an address and
// port, again and again from threads of its own, pausing between them, until it is destroyed,
// has sent count or bound has passed. A flood or a spoofer; it stops by itself.
class RepeatingSender {
public:
    struct Plan {
        std::vector<std::vector<std::uint8_t>> datagrams;
        std::string toAddress;
        std::uint16_t port = 0;
        std::chrono::microseconds pause{0};
        std::size_t count = 0;
        std::chrono::milliseconds bound{0};
        int threads = 1;
    };

    // Sends from card of space; std::runtime_error when its socket cannot be made.
    RepeatingSender(const NetworkNamespace& space, const std::string& card, Plan plan);
    ~RepeatingSender();
    RepeatingSender(const RepeatingSender&) = delete;
    RepeatingSender& operator=(const RepeatingSender&) = delete;

    std::size_t sent() const { return sent_; }

private:
    Plan plan_;
    int fd_ = -1;
    std::atomic<bool> stopped_{false};
    std::atomic<std::size_t> sent_{0};
    std::vector<std::thread> threads_;

    void sendUntilDone();
};

}  // namespace korrin::test

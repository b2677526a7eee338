// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Searches 200 imitated Ethernet interfaces that answer after a fixed delay, as the Ethernet window
// does: the text search record, kFindRequestGapMs later the binary find request, a new transport
// per search. It prints how many were listed and when, from the first request, the last one was
// listed and the last answer was handled, beside their floors: the answer delay, and the gap plus
// the answer delay (the binary interfaces answer the find request too). The broadcasts stay in two
// network namespaces the benchmark makes and deletes, which needs root.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "connection/waits.h"
#include "ethernet/ethernet_protocol.h"
#include "ethernet/ethernet_search.h"
#include "ethernet/search_status.h"
#include "ethernet/udp_transport.h"
#include "network_namespaces.h"
#include "virtual_printer/ethernet_interface.h"
#include "virtual_printer/udp_endpoint.h"

namespace {

using namespace korrin;

constexpr std::size_t kInterfaces = kFoundListLimit;
// Every this many interfaces one speaks the binary protocol: it answers the find request as well.
constexpr std::size_t kBinaryEvery = 4;
constexpr std::size_t kBinaryInterfaces = kInterfaces / kBinaryEvery;
// A record from each interface, a found frame from each binary one.
constexpr std::size_t kAnswers = kInterfaces + kBinaryInterfaces;
constexpr auto kAnswerDelay = std::chrono::milliseconds(50);
constexpr int kRuns = 5;
// A search that has not had every answer by then has lost some.
constexpr auto kGenerousBound = std::chrono::seconds(5);

constexpr const char* kKorrinCard = "10.79.0.1/24";
constexpr const char* kPrinterCard = "10.79.0.2/24";
constexpr Ipv4Bytes kFirstInterfaceAddress{10, 79, 0, 2};
constexpr Ipv4Bytes kNetmask{255, 255, 255, 0};

struct Run {
    std::size_t listed = 0;
    double lastListingMs = 0;
    double lastAnswerMs = 0;
};

vp::EthernetInterfaces mixedInterfaces() {
    vp::EthernetInterfaces interfaces = vp::numberedInterfaces(
        kInterfaces, vp::EthernetProtocol::Text, kFirstInterfaceAddress, kNetmask);
    for (std::size_t index = 0; index < interfaces.size(); index += kBinaryEvery) {
        interfaces[index].protocol = vp::EthernetProtocol::Binary;
    }
    return interfaces;
}

// One search, fed by a transport of its own, and when its datagrams came.
class TimedSearch {
public:
    explicit TimedSearch(const test::NetworkNamespace& korrinSide)
        : transport_(korrinSide.run([this] {
              return std::make_unique<CUdpAsySk>(
                  [this](std::span<const std::uint8_t> datagram, std::size_t card) {
                      handle(datagram, card);
                  });
          })) {}
    ~TimedSearch() { transport_->close(); }

    Run run() {
        FillerGenerator filler = unpredictableFillerGenerator();
        search_.beginSearch();
        start_ = Clock::now();
        transport_->send(buildSearchRecord(filler));
        std::this_thread::sleep_for(std::chrono::milliseconds(kFindRequestGapMs));
        const std::string_view find = binary_frame::kFindRequest;
        transport_->send(
            std::span(reinterpret_cast<const std::uint8_t*>(find.data()), find.size()));
        search_.requestsSent(monotonicMilliseconds());

        std::unique_lock lock(mutex_);
        answered_.wait_for(lock, kGenerousBound, [this] { return handled_ >= kAnswers; });
        return {search_.entryCount(), millisecondsSinceStart(lastListing_),
                millisecondsSinceStart(lastAnswer_)};
    }

private:
    using Clock = std::chrono::steady_clock;

    EthernetSearch search_;
    std::mutex mutex_;  // guards the members below
    std::condition_variable answered_;
    std::size_t handled_ = 0;
    Clock::time_point start_;
    Clock::time_point lastListing_;
    Clock::time_point lastAnswer_;
    std::unique_ptr<CUdpAsySk> transport_;  // last: its thread uses the members above

    void handle(std::span<const std::uint8_t> datagram, std::size_t card) {
        const ReceiveResult result = search_.receive(datagram, card, monotonicMilliseconds());
        std::lock_guard lock(mutex_);
        lastAnswer_ = Clock::now();
        if (result.outcome == ReceiveOutcome::Listed) {
            lastListing_ = lastAnswer_;
        }
        ++handled_;
        answered_.notify_all();
    }

    double millisecondsSinceStart(Clock::time_point when) const {
        return std::chrono::duration<double, std::milli>(when - start_).count();
    }
};

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void benchmarkSearch() {
    const test::NetworkNamespace korrinSide("bench-korrin");
    const test::NetworkNamespace printerSide("bench-printer");
    test::linkNamespaces({korrinSide, "kbench0", kKorrinCard},
                         {printerSide, "pbench0", kPrinterCard});
    vp::EthernetInterfaceDevice device(mixedInterfaces());
    const auto endpoint = printerSide.run(
        [&] { return std::make_unique<vp::UdpEndpoint>(device.responder(), kAnswerDelay); });

    std::size_t fewestListed = kInterfaces;
    std::vector<double> lastListings;
    std::vector<double> lastAnswers;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = TimedSearch(korrinSide).run();
        fewestListed = std::min(fewestListed, run.listed);
        lastListings.push_back(run.lastListingMs);
        lastAnswers.push_back(run.lastAnswerMs);
    }
    const double delayMs = static_cast<double>(kAnswerDelay.count());
    const double lastListingMs = medianOf(lastListings);
    const double lastAnswerMs = medianOf(lastAnswers);
    const double answerFloorMs = kFindRequestGapMs + delayMs;
    std::printf(
        "Ethernet search (%zu interfaces, %zu of them binary, answers after %.0f ms), median of "
        "%d runs:\n",
        kInterfaces, kBinaryInterfaces, delayMs, kRuns);
    std::printf("  fewest listed in a search: %zu of %zu\n", fewestListed, kInterfaces);
    std::printf("  last listing  %.0f ms   floor %.0f ms (answer delay)   ratio %.2fx\n",
                lastListingMs, delayMs, lastListingMs / delayMs);
    std::printf("  last answer   %.0f ms   floor %.0f ms (find gap + delay)   ratio %.2fx\n",
                lastAnswerMs, answerFloorMs, lastAnswerMs / answerFloorMs);
}

}  // namespace

int main() {
    try {
        benchmarkSearch();
    } catch (const test::NamespacesUnavailable&) {
        std::printf("Ethernet search: skipped, it needs root to make its network namespaces\n");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Ethernet search: %s\n", failure.what());
        return 1;
    }
    return 0;
}

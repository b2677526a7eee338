// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Reads the stored settings of a virtual printer that answers every command after a fixed delay,
// over a serial pseudo-terminal, and sets the time the read took beside its floor: the sum of
// the printer's reply delays plus the fixed wait the exchange has by design (the device
// handshake's). A reply wait that gathers past a complete reply shows as a ratio above 1.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "connection/link.h"
#include "connection/waits.h"
#include "settings/records/record_sequences.h"
#include "virtual_printer/settings_records.h"
#include "virtual_printer/virtual_printer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyDelayMs = 30;
constexpr int kRuns = 7;

struct Run {
    double spanSeconds;
    double floorSeconds;
};

std::size_t repliesSent(const korrin::vp::VirtualPrinter& printer) {
    const auto transcript = printer.transcript();
    return static_cast<std::size_t>(std::count_if(
        transcript.begin(), transcript.end(),
        [](const auto& entry) { return entry.direction == korrin::vp::Direction::FromPrinter; }));
}

Run readOnce(korrin::vp::VirtualPrinter& printer) {
    using namespace korrin;
    printer.clearTranscript();
    const std::unique_ptr<Link> link = makeLink(ConnectionKind::Serial, {.portText = "COM1"});
    StoredSettings settings;
    StoredSettings asRead;
    const auto start = Clock::now();
    const SequenceResult result = ReadStoredSettings(*link, settings, asRead, false);
    const double span = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.completed()) {
        std::fprintf(stderr, "the read failed\n");
        std::exit(1);
    }
    // The handshake's answer counts with its fixed wait instead of the delay.
    const std::size_t answered = repliesSent(printer) - 1;
    const double floor =
        (kSerialHandshakeWaitMs + static_cast<double>(answered) * kReplyDelayMs) / 1000.0;
    return {span, floor};
}

}  // namespace

int main() {
    using namespace korrin;
    vp::VirtualPrinter printer;
    vp::imitateModel(printer, ModelCode::K520);
    vp::PrinterConfig config = printer.config();
    config.timing.delayMs = kReplyDelayMs;
    printer.setConfig(config);
    ::setenv("KORRIN_COM1", printer.serveSerial().c_str(), 1);

    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(readOnce(printer));
    }
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.spanSeconds < b.spanSeconds; });
    const Run& median = runs[runs.size() / 2];
    std::printf("Read Printer Settings (K520, serial, replies after %d ms), median of %d runs:\n",
                kReplyDelayMs, kRuns);
    std::printf(
        "  span %.3f s   floor %.3f s   span/floor %.2fx   (fastest %.3f s, slowest %.3f s)\n",
        median.spanSeconds, median.floorSeconds, median.spanSeconds / median.floorSeconds,
        runs.front().spanSeconds, runs.back().spanSeconds);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/virtual_printer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <utility>

#include "connection/device_auth.h"
#include "connection/printer_queries.h"
#include "virtual_printer/bluetooth_device.h"
#include "virtual_printer/capture_device.h"
#include "virtual_printer/command_rule.h"
#include "virtual_printer/direct_command_device.h"
#include "virtual_printer/malformed_reply.h"
#include "virtual_printer/pty_endpoint.h"
#include "virtual_printer/settings_records.h"
#include "virtual_printer/wifi_module_device.h"

namespace korrin::vp {
namespace {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& array) {
    return Bytes(array.begin(), array.end());
}

// True when bytes could still grow into prefix (or already contain it).
bool couldStartWith(const Bytes& bytes, const Bytes& prefix) {
    const std::size_t common = std::min(bytes.size(), prefix.size());
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(common),
                      prefix.begin());
}

// The command pending begins with, once it has arrived whole, and its length.
struct WholeCommand {
    const CommandRule& rule;
    std::size_t length;
};

std::optional<WholeCommand> wholeCommand(const std::vector<CommandRule>& rules,
                                         const Bytes& pending) {
    for (const CommandRule& rule : rules) {
        if (!startsWith(pending, rule.prefix)) {
            continue;
        }
        if (const std::optional<std::size_t> length = rule.length.of(pending);
            length && pending.size() >= *length) {
            return WholeCommand{rule, *length};
        }
    }
    return std::nullopt;
}

// True when pending could still grow into a command of the rules.
bool awaitsMore(const std::vector<CommandRule>& rules, const Bytes& pending) {
    return std::any_of(rules.begin(), rules.end(), [&](const CommandRule& rule) {
        if (!couldStartWith(pending, rule.prefix)) {
            return false;
        }
        if (pending.size() < rule.prefix.size()) {
            return true;
        }
        const std::optional<std::size_t> length = rule.length.of(pending);
        return !length || pending.size() < *length;
    });
}

Bytes answerHandshake(const Bytes& command, HandshakeBehaviour behaviour) {
    std::array<std::uint8_t, kChallengeLength> challenge{};
    std::copy_n(command.begin() + kHandshakePrefix.size(), kChallengeLength, challenge.begin());
    auto answer = handshakeAnswer(challenge, deviceAuthMask());
    switch (behaviour) {
        case HandshakeBehaviour::Correct:
            return Bytes(answer.begin(), answer.end());
        case HandshakeBehaviour::Wrong:
            std::transform(answer.begin(), answer.end(), answer.begin(), [](std::uint8_t byte) {
                return static_cast<std::uint8_t>(byte ^ 0xFF);
            });
            return Bytes(answer.begin(), answer.end());
        case HandshakeBehaviour::Short:
            return Bytes(answer.begin(), answer.begin() + 3);
        case HandshakeBehaviour::Silent:
            break;
    }
    return {};
}

const std::vector<CommandRule>& commandRules() {
    static const std::vector<CommandRule> rules{
        {bytesOf(kIdentityQuery), kIdentityQuery.size(),
         [](const Bytes&, const PrinterConfig& config) {
             return config.identityReply ? bytesOf(*config.identityReply) : Bytes{};
         }},
        {bytesOf(kEmulationQuery), kEmulationQuery.size(),
         [](const Bytes&, const PrinterConfig& config) {
             return config.emulationReply ? bytesOf(*config.emulationReply) : Bytes{};
         }},
        {bytesOf(kHandshakePrefix), kHandshakeCommandLength,
         [](const Bytes& command, const PrinterConfig& config) {
             return answerHandshake(command, config.handshake);
         }},
        {bytesOf(kAutomaticStatusAll), kAutomaticStatusAll.size(),
         [](const Bytes&, const PrinterConfig& config) {
             return config.statusReport.value_or(Bytes{});
         }},
    };
    return rules;
}

}  // namespace

VirtualPrinter::VirtualPrinter(PrinterConfig config)
    : config_(std::move(config)),
      settingsRecords_(std::make_unique<SettingsRecordsDevice>()),
      bluetooth_(std::make_unique<BluetoothDevice>()),
      directCommands_(std::make_unique<DirectCommandDevice>()),
      wifiModule_(std::make_unique<WiFiModuleDevice>()),
      capture_(
          std::make_unique<CaptureDevice>([this](const Bytes& bytes) { sendUnasked(bytes); })) {}

VirtualPrinter::~VirtualPrinter() {
    // Endpoints call back into the printer: stop them before the members go.
    std::vector<std::unique_ptr<Endpoint>> endpoints;
    {
        std::lock_guard lock(endpointsMutex_);
        endpoints.swap(endpoints_);
    }
    endpoints.clear();
}

std::string VirtualPrinter::serveSerial() {
    auto endpoint = std::make_unique<PtyEndpoint>(*this, TerminalUse::Port);
    std::string path = endpoint->terminalPath();
    attach(std::move(endpoint));
    return path;
}

Endpoint& VirtualPrinter::attach(std::unique_ptr<Endpoint> endpoint) {
    std::lock_guard lock(endpointsMutex_);
    endpoints_.push_back(std::move(endpoint));
    return *endpoints_.back();
}

void VirtualPrinter::detach(const Endpoint& endpoint) {
    std::unique_ptr<Endpoint> detached;
    {
        std::lock_guard lock(endpointsMutex_);
        const auto found = std::find_if(endpoints_.begin(), endpoints_.end(),
                                        [&](const auto& held) { return held.get() == &endpoint; });
        if (found == endpoints_.end()) {
            return;
        }
        detached = std::move(*found);
        endpoints_.erase(found);
    }
    // Destroyed outside the lock: its thread may be calling back into the printer.
}

void VirtualPrinter::setConfig(const PrinterConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
    unplugTriggersSeen_ = 0;  // counted from the configuration that names them
}

PrinterConfig VirtualPrinter::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

void VirtualPrinter::sendUnasked(const Bytes& bytes) {
    std::lock_guard lock(endpointsMutex_);
    for (const auto& endpoint : endpoints_) {
        endpoint->sendUnasked(bytes);
    }
}

std::vector<TranscriptEntry> VirtualPrinter::transcript() const {
    std::lock_guard lock(mutex_);
    return transcript_;
}

Bytes VirtualPrinter::received() const {
    std::lock_guard lock(mutex_);
    Bytes all;
    for (const auto& entry : transcript_) {
        if (entry.direction == Direction::ToPrinter) {
            all.insert(all.end(), entry.bytes.begin(), entry.bytes.end());
        }
    }
    return all;
}

void VirtualPrinter::clearTranscript() {
    std::lock_guard lock(mutex_);
    transcript_.clear();
}

void VirtualPrinter::watchReceived(std::function<void(const Bytes&)> watcher) {
    std::lock_guard lock(mutex_);
    receivedWatcher_ = std::move(watcher);
}

void VirtualPrinter::record(Direction direction, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    if (direction == Direction::ToPrinter && receivedWatcher_) {
        receivedWatcher_(bytes);
    }
    if (!transcript_.empty() && transcript_.back().direction == direction) {
        transcript_.back().bytes.insert(transcript_.back().bytes.end(), bytes.begin(), bytes.end());
    } else {
        transcript_.push_back({direction, bytes});
    }
}

bool VirtualPrinter::takeUnplug() {
    std::lock_guard lock(mutex_);
    return std::exchange(unplugDue_, false);
}

std::array<PrinterFeature*, 5> VirtualPrinter::features() const {
    return {settingsRecords_.get(), bluetooth_.get(), capture_.get(), directCommands_.get(),
            wifiModule_.get()};
}

std::vector<Bytes> VirtualPrinter::handle(const Bytes& incoming) {
    record(Direction::ToPrinter, incoming);
    const PrinterConfig config = this->config();
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), incoming.begin(), incoming.end());
    std::vector<CommandRule> rules = commandRules();
    for (PrinterFeature* feature : features()) {
        std::vector<CommandRule> featureRules = feature->commandRules();
        rules.insert(rules.end(), std::make_move_iterator(featureRules.begin()),
                     std::make_move_iterator(featureRules.end()));
    }
    std::vector<Bytes> replies;
    while (!pending_.empty()) {
        if (const std::optional<WholeCommand> whole = wholeCommand(rules, pending_)) {
            const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(whole->length);
            const Bytes command(pending_.begin(), end);
            pending_.erase(pending_.begin(), end);
            if (config.unplugAfter && startsWith(command, config.unplugAfter->prefix) &&
                ++unplugTriggersSeen_ == config.unplugAfter->occurrence) {
                unplugDue_ = true;
            }
            if (Bytes reply =
                    asConfigured(config.malformed, command, whole->rule.reply(command, config));
                !reply.empty()) {
                replies.push_back(std::move(reply));
            }
            continue;
        }
        if (awaitsMore(rules, pending_)) {
            break;
        }
        // Print data: the printer takes it without answering.
        capture_->takePrintData(pending_.front());
        pending_.erase(pending_.begin());
    }
    return replies;
}

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/bluetooth_device.h"

#include <algorithm>
#include <array>

#include "bluetooth/bluetooth_commands.h"

namespace korrin::vp {
namespace {

namespace function = bluetooth_function;

constexpr std::size_t kLargestCount = 255;

Bytes textBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes quoted(const std::string& text) {
    return textBytes("\"" + text + "\"");
}

// The text settings each write function replaces.
struct TextWrite {
    std::uint8_t function;
    std::string BluetoothSettings::*setting;
};
constexpr std::array<std::uint8_t, 4> kQueries{function::kReadAddress, function::kReadDiscoverable,
                                               function::kReadName, function::kReadBleName};

bool isQuery(std::uint8_t functionByte) {
    return std::find(kQueries.begin(), kQueries.end(), functionByte) != kQueries.end();
}

constexpr TextWrite kTextWrites[] = {
    {function::kWriteName, &BluetoothSettings::name},
    {function::kWritePin, &BluetoothSettings::pin},
    {function::kWriteBleName, &BluetoothSettings::bleName},
};

}  // namespace

void BluetoothDevice::setConfig(const BluetoothConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
    addressQueries_ = 0;
}

BluetoothConfig BluetoothDevice::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

BluetoothSettings BluetoothDevice::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void BluetoothDevice::setSettings(const BluetoothSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

std::vector<Bytes> BluetoothDevice::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void BluetoothDevice::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

std::vector<CommandRule> BluetoothDevice::commandRules() {
    std::vector<CommandRule> rules;
    // The count byte gives the length, so every count is a command of its own length.
    for (std::size_t count = 1; count <= kLargestCount; ++count) {
        Bytes prefix(kBluetoothCommandPrefix.begin(), kBluetoothCommandPrefix.end());
        prefix.push_back(static_cast<std::uint8_t>(count));
        rules.push_back(
            {std::move(prefix), kBluetoothFunctionOffset + count,
             [this](const Bytes& command, const PrinterConfig&) { return respond(command); }});
    }
    Bytes directBle(extended_block::kMakerEscape.begin(), extended_block::kMakerEscape.end());
    directBle.insert(directBle.end(), {kDirectBleCount, kDirectBleFunction});
    rules.push_back({std::move(directBle), kDirectBleCommandLength,
                     [this](const Bytes& command, const PrinterConfig&) {
                         storeDirectBle(command);
                         return Bytes{};
                     }});
    return rules;
}

Bytes BluetoothDevice::respond(const Bytes& command) {
    std::lock_guard lock(mutex_);
    received_.push_back(command);
    const std::uint8_t functionByte = command[kBluetoothFunctionOffset];
    const Bytes data(command.begin() + kBluetoothFunctionOffset + 1, command.end());
    if (data.empty() && isQuery(functionByte)) {
        return config_.silent ? Bytes{} : answerQuery(functionByte);
    }
    store(functionByte, data);
    return {};
}

Bytes BluetoothDevice::answerQuery(std::uint8_t functionByte) {
    switch (functionByte) {
        case function::kReadAddress:
            // The first replies may come without the quotes.
            return addressQueries_++ < config_.shortAddressReplies ? textBytes(settings_.address)
                                                                   : quoted(settings_.address);
        case function::kReadDiscoverable:
            return textBytes(settings_.discoverable ? "on" : "off");
        case function::kReadName:
            return quoted(settings_.name);
        default:
            return quoted(settings_.bleName);
    }
}

void BluetoothDevice::store(std::uint8_t functionByte, const Bytes& data) {
    for (const auto& [writeFunction, setting] : kTextWrites) {
        if (writeFunction == functionByte) {
            settings_.*setting = std::string(data.begin(), data.end());
            return;
        }
    }
    if (functionByte == function::kDiscoverableOn || functionByte == function::kDiscoverableOff) {
        settings_.discoverable = functionByte == function::kDiscoverableOn;
        return;
    }
    if (data.empty()) {
        return;
    }
    switch (functionByte) {
        case function::kIosAutoConnection:
            settings_.iosAutoConnection = data[0] == kIosAutoConnectionOn;
            break;
        case function::kPairingMode:
            settings_.pairingMode = data[0];
            break;
        case function::kBle:
            settings_.bleOn = data[0] == kBluetoothYes;
            break;
    }
}

void BluetoothDevice::storeDirectBle(const Bytes& command) {
    std::lock_guard lock(mutex_);
    received_.push_back(command);
    settings_.bleOn = command.back() == kDirectBleOn;
}

}  // namespace korrin::vp

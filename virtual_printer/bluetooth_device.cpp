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

void BluetoothDevice::configReplaced() {
    addressQueries_ = 0;
}

std::vector<CommandRule> BluetoothDevice::commandRules() {
    std::vector<CommandRule> rules;
    // The count byte gives the length, so every count is a command of its own length.
    for (std::size_t count = 1; count <= kLargestCount; ++count) {
        Bytes prefix(kBluetoothCommandPrefix.begin(), kBluetoothCommandPrefix.end());
        prefix.push_back(static_cast<std::uint8_t>(count));
        rules.push_back(rule(BluetoothCommand::Interface, prefix, kBluetoothFunctionOffset + count,
                             [this](const Bytes& command) { return respond(command); }));
    }
    Bytes directBle(extended_block::kMakerEscape.begin(), extended_block::kMakerEscape.end());
    directBle.insert(directBle.end(), {kDirectBleCount, kDirectBleFunction});
    rules.push_back(rule(BluetoothCommand::DirectBle, directBle, kDirectBleCommandLength,
                         [this](const Bytes& command) { return storeDirectBle(command); }));
    return rules;
}

Bytes BluetoothDevice::respond(const Bytes& command) {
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
            return addressQueries_++ < config_.shortAddressReplies ? textBytes(state_.address)
                                                                   : quoted(state_.address);
        case function::kReadDiscoverable:
            return textBytes(state_.discoverable ? "on" : "off");
        case function::kReadName:
            return quoted(state_.name);
        default:
            return quoted(state_.bleName);
    }
}

void BluetoothDevice::store(std::uint8_t functionByte, const Bytes& data) {
    for (const auto& [writeFunction, setting] : kTextWrites) {
        if (writeFunction == functionByte) {
            state_.*setting = std::string(data.begin(), data.end());
            return;
        }
    }
    if (functionByte == function::kDiscoverableOn || functionByte == function::kDiscoverableOff) {
        state_.discoverable = functionByte == function::kDiscoverableOn;
        return;
    }
    if (data.empty()) {
        return;
    }
    switch (functionByte) {
        case function::kIosAutoConnection:
            state_.iosAutoConnection = data[0] == kIosAutoConnectionOn;
            break;
        case function::kPairingMode:
            state_.pairingMode = data[0];
            break;
        case function::kBle:
            state_.bleOn = data[0] == kBluetoothYes;
            break;
    }
}

Bytes BluetoothDevice::storeDirectBle(const Bytes& command) {
    state_.bleOn = command.back() == kDirectBleOn;
    return {};
}

}  // namespace korrin::vp

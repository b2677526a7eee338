// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "bluetooth/bluetooth_commands.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "connection/printer_queries.h"

namespace korrin {
namespace {

void sendCommand(Link& link, std::span<const std::uint8_t> command) {
    if (carriesBluetoothCommands(link.kind())) {
        // The printer confirms nothing, so a failed write goes unreported.
        link.send(command);
    }
}

// The commands after which the printer expects a fresh connection.
void reopen(Link& link) {
    if (carriesBluetoothCommands(link.kind())) {
        link.Close();
        link.Open();
    }
}

// Sends query and waits up to boundMs for the first reply bytes; empty when none came. A link
// that carries no commands gets nothing and gives nothing, after the same wait.
std::vector<std::uint8_t> ask(Link& link, std::span<const std::uint8_t> query, int boundMs) {
    if (!carriesBluetoothCommands(link.kind())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs));
        return {};
    }
    link.send(query);
    std::vector<std::uint8_t> reply(kBluetoothReplyCapacity);
    const int count = readFirstReply(link, reply.data(), kBluetoothReplyCapacity, boundMs);
    reply.resize(static_cast<std::size_t>(std::max(count, 0)));
    return reply;
}

std::string quotedText(std::span<const std::uint8_t> reply, std::size_t limit, CodePage codePage) {
    return fromCodePage(withoutSurroundingQuotes(replyText(reply, limit)), codePage);
}

// The printer sometimes answers the address query with fewer bytes; asking again gets the whole
// quoted address.
std::optional<std::string> readAddress(Link& link, CodePage codePage) {
    std::vector<std::uint8_t> reply = ask(link, kAddressQuery, kBluetoothReplyBoundMs);
    if (reply.empty()) {
        return std::nullopt;
    }
    for (int repetition = 0; reply.size() != kAddressReplyLength; ++repetition) {
        if (repetition == kAddressQueryRepetitions) {
            return std::nullopt;
        }
        reply = ask(link, kAddressQuery, kBluetoothReplyBoundMs);
    }
    return quotedText(reply, kAddressTextLimit, codePage);
}

}  // namespace

BluetoothCommand bluetoothCommand(std::uint8_t function, std::span<const std::uint8_t> data) {
    BluetoothCommand command(kBluetoothCommandPrefix.begin(), kBluetoothCommandPrefix.end());
    command.push_back(static_cast<std::uint8_t>(data.size() + 1));
    command.push_back(function);
    command.insert(command.end(), data.begin(), data.end());
    return command;
}

const TextFieldRule& textFieldRule(TextField field) {
    return *std::find_if(kTextFieldRules.begin(), kTextFieldRules.end(),
                         [field](const TextFieldRule& rule) { return rule.field == field; });
}

BluetoothCommand textFieldCommand(TextField field, std::string_view deviceBytes) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(deviceBytes.data());
    return bluetoothCommand(textFieldRule(field).function, {bytes, deviceBytes.size()});
}

BluetoothCommand discoverableModeCommand(bool discoverable) {
    return bluetoothCommand(discoverable ? bluetooth_function::kDiscoverableOn
                                         : bluetooth_function::kDiscoverableOff);
}

BluetoothCommand iosAutoConnectionCommand(bool on) {
    const std::uint8_t value = on ? kIosAutoConnectionOn : kIosAutoConnectionOff;
    return bluetoothCommand(bluetooth_function::kIosAutoConnection, {&value, 1});
}

BluetoothCommand pairingModeCommand(PairingMode mode) {
    const std::uint8_t value = kPairingModeBytes[static_cast<std::size_t>(mode)];
    return bluetoothCommand(bluetooth_function::kPairingMode, {&value, 1});
}

BluetoothCommand bleCommand(bool on, bool directCommandPrinter) {
    if (!directCommandPrinter) {
        const std::uint8_t value = on ? kBluetoothYes : kBluetoothNo;
        return bluetoothCommand(bluetooth_function::kBle, {&value, 1});
    }
    BluetoothCommand command(extended_block::kMakerEscape.begin(),
                             extended_block::kMakerEscape.end());
    command.insert(command.end(),
                   {kDirectBleCount, kDirectBleFunction, on ? kDirectBleOn : kDirectBleOff});
    return command;
}

std::string_view replyText(std::span<const std::uint8_t> reply, std::size_t limit) {
    const auto used = reply.first(std::min(reply.size(), limit));
    const auto end = std::find(used.begin(), used.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(used.data()),
            static_cast<std::size_t>(end - used.begin())};
}

std::string_view withoutSurroundingQuotes(std::string_view text) {
    const std::size_t first = text.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of('"') - first + 1);
}

bool carriesBluetoothCommands(ConnectionKind kind) {
    return kind == ConnectionKind::Serial || kind == ConnectionKind::Usb;
}

std::optional<BluetoothInformation> readBluetoothInformation(Link& link, CodePage codePage) {
    const std::optional<std::string> address = readAddress(link, codePage);
    if (!address) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> discoverable =
        ask(link, kDiscoverableQuery, kBluetoothReplyBoundMs);
    if (discoverable.empty()) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> name = ask(link, kNameQuery, kBluetoothReplyBoundMs);
    if (name.empty()) {
        return std::nullopt;
    }
    return BluetoothInformation{
        *address,
        replyText(discoverable, discoverable.size()).find(kDiscoverableOnText) !=
            std::string_view::npos,
        quotedText(name, name.size(), codePage)};
}

std::optional<std::string> readBleName(Link& link, CodePage codePage) {
    reopen(link);
    const std::vector<std::uint8_t> reply = ask(link, kBleNameQuery, kBluetoothReplyBoundMs);
    if (reply.empty()) {
        return std::nullopt;
    }
    return quotedText(reply, reply.size(), codePage);
}

TextOutcome saveTextField(Link& link, TextField field, std::string_view utf8, CodePage codePage) {
    const TextFieldRule& rule = textFieldRule(field);
    if (rule.maxCharacters && characterCount(utf8) > *rule.maxCharacters) {
        return TextOutcome::TooLong;
    }
    const std::optional<std::string> deviceBytes = toCodePage(utf8, codePage);
    if (!deviceBytes || deviceBytes->size() > kMaxTextBytes) {
        return TextOutcome::NotStorable;
    }
    if (rule.reopenFirst) {
        reopen(link);
    }
    sendCommand(link, textFieldCommand(field, *deviceBytes));
    return TextOutcome::Sent;
}

void saveDiscoverableMode(Link& link, bool discoverable) {
    sendCommand(link, discoverableModeCommand(discoverable));
}

void switchIosAutoConnection(Link& link, bool on) {
    reopen(link);
    sendCommand(link, iosAutoConnectionCommand(on));
}

void savePairingMode(Link& link, PairingMode mode) {
    reopen(link);
    sendCommand(link, pairingModeCommand(mode));
}

void switchBle(Link& link, bool on) {
    reopen(link);
    sendCommand(link, bleCommand(on, link.family() == PrinterFamily::DirectCommand));
}

}  // namespace korrin

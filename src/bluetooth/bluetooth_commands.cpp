// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "bluetooth/bluetooth_commands.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "connection/check_texts.h"
#include "connection/printer_queries.h"

namespace korrin {
namespace {

SaveResult linkFailure(SaveOutcome outcome, const Link& link) {
    return {outcome, link.lastError()};
}

// The printer confirms nothing: a command counts as sent once its write went out whole.
SaveResult sendCommand(Link& link, std::span<const std::uint8_t> command) {
    if (carriesBluetoothCommands(link.kind()) && link.send(command) != WriteStatus::Sent) {
        return linkFailure(SaveOutcome::WriteFailed, link);
    }
    return {};
}

// The commands after which the printer expects a fresh connection.
SaveResult reopen(Link& link) {
    if (carriesBluetoothCommands(link.kind())) {
        link.Close();
        if (link.open() != OpenOutcome::Opened) {
            return linkFailure(SaveOutcome::ReopenFailed, link);
        }
    }
    return {};
}

SaveResult reopenAndSend(Link& link, std::span<const std::uint8_t> command) {
    SaveResult reopened = reopen(link);
    return reopened.sent() ? sendCommand(link, command) : reopened;
}

// Sends query and waits up to boundMs for the first reply bytes (all of them at once when end is
// known); empty when none came, nullopt when the query did not go out. A link that carries no
// commands gets nothing and gives nothing, after the same wait.
std::optional<std::vector<std::uint8_t>> ask(Link& link, std::span<const std::uint8_t> query,
                                             int boundMs,
                                             const ReplyEnd& end = ReplyEnd::quietGap()) {
    if (!carriesBluetoothCommands(link.kind())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs));
        return std::vector<std::uint8_t>{};
    }
    if (link.send(query) != WriteStatus::Sent) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply(kBluetoothReplyCapacity);
    const int count = readFirstReply(link, reply.data(), kBluetoothReplyCapacity, boundMs, end);
    reply.resize(static_cast<std::size_t>(std::max(count, 0)));
    return reply;
}

// The reply's text without its quotes, converted from the code page; only its failure to be text
// at all (an empty reply) fails.
ParseResult<std::string> quotedText(std::span<const std::uint8_t> reply, std::size_t limit,
                                    CodePage codePage) {
    const auto text = replyText(reply, limit);
    if (!text) {
        return text.error();
    }
    const auto unquoted = withoutSurroundingQuotes(*text);
    std::string converted = fromCodePage(*unquoted, codePage);
    if (const auto flaw = text.tolerated() ? text.tolerated() : unquoted.tolerated()) {
        return {std::move(converted), *flaw};
    }
    return converted;
}

// The query's name goes before the error's detail.
ParseError inAnswerTo(std::string_view query, ParseError error) {
    error.detail =
        error.detail.empty() ? std::string(query) : std::string(query) + ": " + error.detail;
    return error;
}

// The address reply's form: a quote, six two-digit hexadecimal numbers separated by colons, a
// quote ("00:1A:2B:3C:4D:5E" in quotes).
bool fitsAddressForm(std::size_t at, std::uint8_t byte) {
    if (at == 0 || at == kAddressReplyLength - 1) {
        return byte == '"';
    }
    constexpr std::size_t kNumberAndColon = 3;
    if ((at - 1) % kNumberAndColon == kNumberAndColon - 1) {
        return byte == ':';
    }
    return std::isxdigit(byte) != 0;
}

// No reply, because the link failed before the query went out.
ParseError notSent(std::string_view query, const std::string& cause) {
    return inAnswerTo(query, parseError(ParseFailure::Missing, "not sent: " + cause));
}

// The printer sometimes answers the address query with fewer bytes; asking again gets the whole
// quoted address.
ParseResult<std::string> readAddress(Link& link) {
    constexpr std::string_view kQuery = "address query";
    const auto askAddress = [&link] {
        return ask(link, kAddressQuery, kBluetoothReplyBoundMs,
                   ReplyEnd::afterBytes(kAddressReplyLength));
    };
    auto reply = askAddress();
    if (reply && reply->empty()) {
        return inAnswerTo(kQuery, parseError(ParseFailure::Missing));
    }
    for (int repetition = 0;; ++repetition) {
        if (!reply) {
            return notSent(kQuery, link.lastError());
        }
        // Only a reply of another length is asked for again.
        auto address = parseAddressReply(*reply);
        if (address || reply->size() == kAddressReplyLength ||
            repetition == kAddressQueryRepetitions) {
            return address ? address : inAnswerTo(kQuery, address.error());
        }
        reply = askAddress();
    }
}

// Asks query and parses its reply with parse; the error names the query.
template <typename Parse>
auto askAndParse(Link& link, std::span<const std::uint8_t> query, std::string_view queryName,
                 Parse parse) -> decltype(parse(std::span<const std::uint8_t>{})) {
    const auto reply = ask(link, query, kBluetoothReplyBoundMs);
    if (!reply) {
        return notSent(queryName, link.lastError());
    }
    auto parsed = parse(*reply);
    if (!parsed) {
        return inAnswerTo(queryName, parsed.error());
    }
    return parsed;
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

ParseResult<std::string_view> replyText(std::span<const std::uint8_t> reply, std::size_t limit) {
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    const auto used = reply.first(std::min(reply.size(), limit));
    const auto end = std::find(used.begin(), used.end(), std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(used.data()),
                                static_cast<std::size_t>(end - used.begin()));
    if (end != used.end()) {
        return {text,
                parseError(ParseFailure::BadFraming, "NUL at byte " + std::to_string(text.size()))};
    }
    return text;
}

ParseResult<std::string_view> withoutSurroundingQuotes(std::string_view text) {
    const std::size_t first = text.find_first_not_of('"');
    if (first == std::string_view::npos) {
        return std::string_view{};
    }
    const std::size_t last = text.find_last_not_of('"');
    const std::string_view unquoted = text.substr(first, last - first + 1);
    if ((first == 0) != (last + 1 == text.size())) {
        return {unquoted, parseError(ParseFailure::BadFraming, "a quote at one end only")};
    }
    return unquoted;
}

ParseResult<std::string> parseAddressReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < kAddressReplyLength) {
        return reply.empty() ? parseError(ParseFailure::Missing)
                             : shortReply(reply.size(), kAddressReplyLength);
    }
    if (reply.size() > kAddressReplyLength) {
        return parseError(ParseFailure::BadFraming, std::to_string(reply.size()) + " bytes, not " +
                                                        std::to_string(kAddressReplyLength));
    }
    for (std::size_t at = 0; at < reply.size(); ++at) {
        if (!fitsAddressForm(at, reply[at])) {
            return parseError(ParseFailure::BadFraming,
                              "byte " + std::to_string(at) + " is " + std::to_string(reply[at]));
        }
    }
    return std::string(reply.begin() + 1, reply.end() - 1);
}

ParseResult<bool> parseDiscoverableReply(std::span<const std::uint8_t> reply) {
    const auto text = replyText(reply, reply.size());
    if (!text) {
        return text.error();
    }
    return text->find(kDiscoverableOnText) != std::string_view::npos;
}

ParseResult<std::string> parseNameReply(std::span<const std::uint8_t> reply, CodePage codePage) {
    return quotedText(reply, reply.size(), codePage);
}

bool carriesBluetoothCommands(ConnectionKind kind) {
    return kind == ConnectionKind::Serial || kind == ConnectionKind::Usb;
}

ParseResult<BluetoothInformation> readBluetoothInformation(Link& link, CodePage codePage) {
    const auto address = readAddress(link);
    if (!address) {
        return address.error();
    }
    const auto discoverable =
        askAndParse(link, kDiscoverableQuery, "discoverable query", parseDiscoverableReply);
    if (!discoverable) {
        return discoverable.error();
    }
    const auto name = askAndParse(link, kNameQuery, "name query", [codePage](auto reply) {
        return parseNameReply(reply, codePage);
    });
    if (!name) {
        return name.error();
    }
    return BluetoothInformation{*address, *discoverable, *name};
}

ParseResult<std::string> readBleName(Link& link, CodePage codePage) {
    constexpr std::string_view kQuery = "BLE name query";
    if (const SaveResult reopened = reopen(link); !reopened.sent()) {
        return notSent(kQuery, reopened.cause);
    }
    return askAndParse(link, kBleNameQuery, kQuery,
                       [codePage](auto reply) { return parseNameReply(reply, codePage); });
}

SaveResult saveTextField(Link& link, TextField field, std::string_view utf8, CodePage codePage) {
    const TextFieldRule& rule = textFieldRule(field);
    if (rule.maxCharacters && characterCount(utf8) > *rule.maxCharacters) {
        return {SaveOutcome::TooLong, {}};
    }
    const std::optional<std::string> deviceBytes = toCodePage(utf8, codePage);
    if (!deviceBytes || deviceBytes->size() > kMaxTextBytes) {
        return {SaveOutcome::NotStorable, {}};
    }
    const BluetoothCommand command = textFieldCommand(field, *deviceBytes);
    return rule.reopenFirst ? reopenAndSend(link, command) : sendCommand(link, command);
}

SaveResult saveDiscoverableMode(Link& link, bool discoverable) {
    return sendCommand(link, discoverableModeCommand(discoverable));
}

SaveResult switchIosAutoConnection(Link& link, bool on) {
    return reopenAndSend(link, iosAutoConnectionCommand(on));
}

SaveResult savePairingMode(Link& link, PairingMode mode) {
    return reopenAndSend(link, pairingModeCommand(mode));
}

SaveResult switchBle(Link& link, bool on) {
    return reopenAndSend(link, bleCommand(on, link.family() == PrinterFamily::DirectCommand));
}

std::optional<TranslatableText> textRefusalText(TextField field, SaveOutcome outcome) {
    constexpr const char* kWindow = "korrin::CBluetoothSet";
    if (outcome == SaveOutcome::NotStorable) {
        return TranslatableText{
            kWindow, QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                                       "The text contains characters the printer cannot store.")};
    }
    if (outcome != SaveOutcome::TooLong) {
        return std::nullopt;
    }
    switch (field) {
        case TextField::DeviceName:
            return TranslatableText{
                kWindow, QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                                           "Bluetooth device name is up to 18 characters. !!!")};
        case TextField::BleName:
            return TranslatableText{kWindow,
                                    QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                                                      "The BLE name can be up to 18 characters.")};
        case TextField::Pin:
            break;
    }
    return std::nullopt;
}

TranslatableText linkFailureText(SaveOutcome outcome, ConnectionKind kind) {
    if (outcome == SaveOutcome::ReopenFailed) {
        return linkOpenFailureSource(kind);
    }
    return {"korrin::CBluetoothSet",
            QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                              "The printer did not take the setting: the link failed.")};
}

}  // namespace korrin

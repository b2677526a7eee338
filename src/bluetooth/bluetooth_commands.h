// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The commands of a printer's Bluetooth interface, carried over the printer's serial or USB link,
// and the exchanges built from them. Shared by the Bluetooth window and the virtual printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/link.h"
#include "connection/parse_result.h"
#include "connection/waits.h"
#include "settings/records/record_layouts.h"
#include "text/code_page.h"
#include "text/translatable.h"

namespace korrin {

using BluetoothCommand = std::vector<std::uint8_t>;

// ESC "b" "t" n data: n counts the data bytes, whose first byte selects the function.
inline constexpr std::array<std::uint8_t, 3> kBluetoothCommandPrefix{0x1B, 0x62, 0x74};
inline constexpr std::size_t kBluetoothCountOffset = kBluetoothCommandPrefix.size();
inline constexpr std::size_t kBluetoothFunctionOffset = kBluetoothCountOffset + 1;

namespace bluetooth_function {
inline constexpr std::uint8_t kReadAddress = 0x0E;
inline constexpr std::uint8_t kReadDiscoverable = 0x56;
inline constexpr std::uint8_t kReadName = 0x80;
inline constexpr std::uint8_t kWriteName = 0x81;
inline constexpr std::uint8_t kWritePin = 0x90;
inline constexpr std::uint8_t kDiscoverableOn = 0x05;
inline constexpr std::uint8_t kDiscoverableOff = 0x06;
inline constexpr std::uint8_t kIosAutoConnection = 0x0C;  // then 01 on, 00 off
inline constexpr std::uint8_t kPairingMode = 0x9A;        // then the pairing byte
inline constexpr std::uint8_t kBle = 0x65;                // then 'Y' on, 'N' off
inline constexpr std::uint8_t kReadBleName = 0x38;
inline constexpr std::uint8_t kWriteBleName = 0x39;
}  // namespace bluetooth_function

inline constexpr std::uint8_t kBluetoothYes = 'Y';
inline constexpr std::uint8_t kBluetoothNo = 'N';
inline constexpr std::uint8_t kIosAutoConnectionOn = 0x01;
inline constexpr std::uint8_t kIosAutoConnectionOff = 0x00;

// ESC "b" "t" with a fixed data part.
template <std::size_t N>
consteval std::array<std::uint8_t, kBluetoothFunctionOffset + N> fixedBluetoothCommand(
    const std::uint8_t (&data)[N]) {
    std::array<std::uint8_t, kBluetoothFunctionOffset + N> bytes{};
    for (std::size_t i = 0; i < kBluetoothCommandPrefix.size(); ++i) {
        bytes[i] = kBluetoothCommandPrefix[i];
    }
    bytes[kBluetoothCountOffset] = static_cast<std::uint8_t>(N);
    for (std::size_t i = 0; i < N; ++i) {
        bytes[kBluetoothFunctionOffset + i] = data[i];
    }
    return bytes;
}

inline constexpr auto kAddressQuery = fixedBluetoothCommand({bluetooth_function::kReadAddress});
inline constexpr auto kDiscoverableQuery =
    fixedBluetoothCommand({bluetooth_function::kReadDiscoverable});
inline constexpr auto kNameQuery = fixedBluetoothCommand({bluetooth_function::kReadName});
inline constexpr auto kBleNameQuery = fixedBluetoothCommand({bluetooth_function::kReadBleName});

// The direct-command family switches BLE with its maker-tag command: ESC "#" "tarvo" 02 42 on/off.
inline constexpr std::uint8_t kDirectBleCount = 0x02;
inline constexpr std::uint8_t kDirectBleFunction = 0x42;
inline constexpr std::uint8_t kDirectBleOn = 0x01;
inline constexpr std::uint8_t kDirectBleOff = 0x00;
inline constexpr std::size_t kDirectBleCommandLength = extended_block::kMakerEscape.size() + 3;

// The pairing modes in the order of the window's list; each travels as one byte.
enum class PairingMode { NumericComparison, SimplePairing, Pincode };
inline constexpr std::array<std::uint8_t, 3> kPairingModeBytes{'Y', 'N', 'P'};

// The texts the printer stores and their write commands: ESC "b" "t" L+1 function text.
enum class TextField { DeviceName, Pin, BleName };
struct TextFieldRule {
    TextField field;
    std::uint8_t function;
    // More characters are refused; nullopt: only the edit limits the text.
    std::optional<std::size_t> maxCharacters;
    bool reopenFirst;  // the link is closed and opened again before the write
};
inline constexpr std::array<TextFieldRule, 3> kTextFieldRules{{
    {TextField::DeviceName, bluetooth_function::kWriteName, 18, false},
    {TextField::Pin, bluetooth_function::kWritePin, std::nullopt, false},
    {TextField::BleName, bluetooth_function::kWriteBleName, 18, true},
}};
// The PIN edit takes no more than this.
inline constexpr int kPinMaxCharacters = 10;
// The count byte holds the function byte and the text.
inline constexpr std::size_t kMaxTextBytes = 254;

inline constexpr int kBluetoothReplyCapacity = 256;
// The address reply is the address in double quotes.
inline constexpr std::size_t kAddressReplyLength = 19;
// Address queries repeated for a reply of another length before reading gives up.
inline constexpr int kAddressQueryRepetitions = 10;
// A discoverable printer's reply to the discoverable query contains this.
inline constexpr std::string_view kDiscoverableOnText = "on";

// ESC "b" "t" n function data.
BluetoothCommand bluetoothCommand(std::uint8_t function, std::span<const std::uint8_t> data = {});
BluetoothCommand textFieldCommand(TextField field, std::string_view deviceBytes);
BluetoothCommand discoverableModeCommand(bool discoverable);
BluetoothCommand iosAutoConnectionCommand(bool on);
BluetoothCommand pairingModeCommand(PairingMode mode);
// The direct-command form when directCommandPrinter, else the ESC "b" "t" form.
BluetoothCommand bleCommand(bool on, bool directCommandPrinter);

const TextFieldRule& textFieldRule(TextField field);

// The reply as text: up to its first NUL, at most limit bytes. Missing when empty; taken with
// BadFraming when a NUL ends it early.
ParseResult<std::string_view> replyText(std::span<const std::uint8_t> reply, std::size_t limit);
// text without the double quotes at its start and end; taken with BadFraming when it has quotes
// at one end only.
ParseResult<std::string_view> withoutSurroundingQuotes(std::string_view text);

// The device address of a reply to the address query, without its quotes: only 19 bytes hold it
// whole (Short, or BadFraming when longer), a quote, six two-digit hexadecimal numbers separated
// by colons and a quote (BadFraming naming the first byte that is not).
ParseResult<std::string> parseAddressReply(std::span<const std::uint8_t> reply);
// Discoverable when the reply contains "on".
ParseResult<bool> parseDiscoverableReply(std::span<const std::uint8_t> reply);
// A device or BLE name reply: UTF-8, without quotes.
ParseResult<std::string> parseNameReply(std::span<const std::uint8_t> reply, CodePage codePage);

// Only the serial and USB links carry Bluetooth commands; with the others nothing is sent.
bool carriesBluetoothCommands(ConnectionKind kind);

struct BluetoothInformation {
    std::string address;  // UTF-8, without quotes
    bool discoverable = false;
    std::string name;  // UTF-8, without quotes

    bool operator==(const BluetoothInformation&) const = default;
};

// Get Bluetooth Information: the address (asked again until it comes whole), the discoverable mode
// and the device name. Fails when a query did not go out or got no reply, or the address never
// came whole; the error's detail names the query.
ParseResult<BluetoothInformation> readBluetoothInformation(Link& link, CodePage codePage);

// Reopens the link, then asks the BLE name; Missing when no reply came or the link failed.
ParseResult<std::string> readBleName(Link& link, CodePage codePage);

// What became of a save: sent, its text refused, or the link failed before the command went out
// (it did not open again, or the write failed).
enum class SaveOutcome { Sent, TooLong, NotStorable, ReopenFailed, WriteFailed };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Sent;
    std::string cause;  // the link's reason for a link failure

    bool sent() const { return outcome == SaveOutcome::Sent; }
    bool linkFailed() const {
        return outcome == SaveOutcome::ReopenFailed || outcome == SaveOutcome::WriteFailed;
    }
    bool operator==(const SaveResult&) const = default;
};

// Checks the text against its field's rule, converts it to the code page and writes it (after
// reopening the link where the field asks for that). Nothing is written for a refused text.
SaveResult saveTextField(Link& link, TextField field, std::string_view utf8, CodePage codePage);

// The Bluetooth window's messages, under its context, for the window and the command-line program
// alike.
namespace bluetooth_text {
inline constexpr TranslatableText kReadInformationFailed{
    "korrin::CBluetoothSet",
    QT_TRANSLATE_NOOP("korrin::CBluetoothSet", "Failed to read Bluetooth information.")};
inline constexpr TranslatableText kReadBleNameFailed{
    "korrin::CBluetoothSet",
    QT_TRANSLATE_NOOP("korrin::CBluetoothSet", "Failed to read BLE information.")};
}  // namespace bluetooth_text

// Why the field's text was refused; nothing when it was not refused, and nothing for a PIN too
// long, which the window's edit never holds.
std::optional<TranslatableText> textRefusalText(TextField field, SaveOutcome outcome);
// What the window says for a link failure: the link's open failure for a reopening, else that the
// setting did not go out.
TranslatableText linkFailureText(SaveOutcome outcome, ConnectionKind kind);

SaveResult saveDiscoverableMode(Link& link, bool discoverable);

// These reopen the link before their command; no reply is awaited.
SaveResult switchIosAutoConnection(Link& link, bool on);
SaveResult savePairingMode(Link& link, PairingMode mode);
// Takes the direct-command form on a link to a direct-command printer.
SaveResult switchBle(Link& link, bool on);

}  // namespace korrin

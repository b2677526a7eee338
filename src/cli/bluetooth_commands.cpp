// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Bluetooth window's exchanges: after Check Communication the link is opened once and every
// read or write goes over it, as in the window.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bluetooth/bluetooth_commands.h"
#include "cli/bluetooth_output.h"
#include "cli/commands.h"
#include "cli/secret_input.h"
#include "cli/session.h"
#include "cli/texts.h"
#include "connection/check_texts.h"

namespace korrin::cli {
namespace {

// The window's choices that get no reply, by their names on the command line.
const std::map<std::string, bool> kOnOff{{"on", true}, {"off", false}};
const std::map<std::string, PairingMode> kPairingModes{
    {"numeric-comparison", PairingMode::NumericComparison},
    {"simple", PairingMode::SimplePairing},
    {"pincode", PairingMode::Pincode},
};

// What `bluetooth set` changes; each is left alone when not given. The PIN is read from its
// source before the link opens.
struct BluetoothChanges {
    std::optional<std::string> name;
    std::optional<std::string> pin;
    std::optional<bool> discoverable;
    std::optional<bool> iosAutoConnection;
    std::optional<std::string> bleName;
    std::optional<bool> ble;
    std::optional<PairingMode> pairingMode;
    // The option the PIN came by, to name in messages.
    const char* pinOption = nullptr;

    bool operator==(const BluetoothChanges&) const = default;
};

// The PIN's sources; a PIN given on the command line is refused.
struct PinInput {
    SecretSource source;
    std::optional<std::string> onCommandLine;
};

const SecretOptions kPinOptions{
    "--pin-file", "Read the PIN (up to 10 characters) from the first line of this file",
    "--pin-stdin", "Read the PIN from standard input (asked for without echo on a terminal)"};

// The first line of the source, without its line break.
std::string readPin(std::istream& in, const std::string& source) {
    std::string pin;
    std::getline(in, pin);
    if (pin.ends_with('\r')) {
        pin.pop_back();
    }
    if (pin.empty()) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1: the first line holds no PIN.")), {source}));
    }
    if (characterCount(pin) > kPinMaxCharacters) {
        failBadInput(withArguments(
            text(QT_TRANSLATE_NOOP("korrin::cli", "%1: the PIN takes at most %2 characters.")),
            {source, std::to_string(kPinMaxCharacters)}));
    }
    return pin;
}

void takePin(const PinInput& input, BluetoothChanges& changes) {
    if (input.onCommandLine) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli",
            "A PIN on the command line can be read by every user of this computer: give it with "
            "--pin-file FILE or --pin-stdin instead.")));
    }
    readSecretSource(input.source, text(QT_TRANSLATE_NOOP("korrin::cli", "PIN: ")),
                     [&changes, &input](std::istream& in, const std::string& source) {
                         changes.pin = readPin(in, source);
                         changes.pinOption = input.source.standardInput ? kPinOptions.stdinOption
                                                                        : kPinOptions.fileOption;
                     });
}

CodePage printerCodePage() {
    return deviceCodePage(koreanInUse());
}

// The window's link: opened once it starts; a printer that does not answer yet is reported by
// the first exchange, a link that does not open at once.
std::unique_ptr<Link> openBluetoothLink(const Target& target) {
    if (!carriesBluetoothCommands(target.kind)) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "Bluetooth settings travel over a serial port or USB only.")));
    }
    std::unique_ptr<Link> link = makeLink(connectTo(target));
    if (link->open() == OpenOutcome::Failed) {
        failOnPrinter(windowText(linkOpenFailureSource(link->kind())), link->lastError());
    }
    return link;
}

template <typename T>
T readOrFail(const ParseResult<T>& result, const TranslatableText& failureText) {
    if (!result) {
        failOnPrinter(windowText(failureText), describe(result.error()));
    }
    return *result;
}

Json readBluetooth(const Target& target, bool withBleName) {
    const std::unique_ptr<Link> link = openBluetoothLink(target);
    const BluetoothInformation information = readOrFail(
        readBluetoothInformation(*link, printerCodePage()), bluetooth_text::kReadInformationFailed);
    Json result = bluetoothInformationJson(information);
    if (withBleName) {
        result["ble_name"] =
            readOrFail(readBleName(*link, printerCodePage()), bluetooth_text::kReadBleNameFailed);
    }
    link->Close();
    return result;
}

// One setting of `bluetooth set`: its option, its name in the output, the text field it saves
// (if any) and the save.
struct BluetoothSave {
    const char* option;
    const char* written;
    std::optional<TextField> field;
    std::function<SaveResult(Link&)> save;
};

// The changes given, in the order of the window's groups.
std::vector<BluetoothSave> savesOf(const BluetoothChanges& changes) {
    std::vector<BluetoothSave> saves;
    const auto addText = [&saves](const char* option, const char* written, TextField field,
                                  const std::optional<std::string>& value) {
        if (value) {
            saves.push_back({option, written, field, [field, text = *value](Link& link) {
                                 return saveTextField(link, field, text, printerCodePage());
                             }});
        }
    };
    const auto addSwitch = [&saves](const char* option, const char* written,
                                    std::function<SaveResult(Link&)> save) {
        saves.push_back({option, written, std::nullopt, std::move(save)});
    };
    addText("--name", "name", TextField::DeviceName, changes.name);
    addText(changes.pinOption, "pin", TextField::Pin, changes.pin);
    if (const auto on = changes.discoverable) {
        addSwitch("--discoverable", "discoverable",
                  [on = *on](Link& link) { return saveDiscoverableMode(link, on); });
    }
    if (const auto on = changes.iosAutoConnection) {
        addSwitch("--ios-auto-connection", "ios_auto_connection",
                  [on = *on](Link& link) { return switchIosAutoConnection(link, on); });
    }
    addText("--ble-name", "ble_name", TextField::BleName, changes.bleName);
    if (const auto on = changes.ble) {
        addSwitch("--ble", "ble", [on = *on](Link& link) { return switchBle(link, on); });
    }
    if (const auto mode = changes.pairingMode) {
        addSwitch("--pairing-mode", "pairing_mode",
                  [mode = *mode](Link& link) { return savePairingMode(link, mode); });
    }
    return saves;
}

// The window's message for a text it refuses (the PIN edit takes no longer PIN, so it has none)
// or for a link that failed, after the option whose setting did not go out.
void requireSaved(const SaveResult& result, const BluetoothSave& save, ConnectionKind kind) {
    if (result.sent()) {
        return;
    }
    if (result.linkFailed()) {
        failOnPrinter(
            std::string(save.option) + ": " + windowText(linkFailureText(result.outcome, kind)),
            result.cause);
    }
    const std::optional<TranslatableText> refusal =
        save.field ? textRefusalText(*save.field, result.outcome) : std::nullopt;
    failBadInput(refusal ? windowText(*refusal) : std::string());
}

// In the order of the window's groups; the first refusal or failure stops the rest.
Json writeBluetooth(const Target& target, const BluetoothChanges& changes) {
    const std::unique_ptr<Link> link = openBluetoothLink(target);
    Json written = Json::array();
    for (const BluetoothSave& save : savesOf(changes)) {
        requireSaved(save.save(*link), save, link->kind());
        written.push_back(save.written);
    }
    link->Close();
    return {{"written", written}};
}

template <typename T>
void addChoice(CLI::App& command, const char* name, std::optional<T>& value,
               const std::map<std::string, T>& choices, const std::string& description) {
    command
        .add_option_function<std::string>(
            name, [&value, &choices](const std::string& choice) { value = choices.at(choice); },
            description)
        ->check(CLI::IsMember(choices));
}

}  // namespace

void addBluetoothCommands(CLI::App& program, CommandContext& context) {
    CLI::App& bluetooth = *program.add_subcommand(
        "bluetooth", "Bluetooth settings of the printer's Bluetooth interface");
    bluetooth.require_subcommand(1);

    CLI::App& get = *bluetooth.add_subcommand(
        "get", "Get Bluetooth Information: the address, the device name and the discoverable mode");
    get.footer(
        "The printer does not report its PIN.\n"
        "Examples:\n"
        "  korrin-cli bluetooth get --port COM1\n"
        "  korrin-cli bluetooth get --usb --ble-name --json");
    const auto withBleName = std::make_shared<bool>(false);
    get.add_flag("--ble-name", *withBleName, "Get BLE Name as well");

    CLI::App& set = *bluetooth.add_subcommand(
        "set", "Save what is given: device name, PIN, discoverable mode, BLE and pairing");
    set.footer(
        "The PIN is never taken from the command line, where every user of the computer can read "
        "it: it comes from a file or from standard input.\n"
        "Examples:\n"
        "  korrin-cli bluetooth set --usb --name \"Counter 2\" --discoverable off\n"
        "  korrin-cli bluetooth set --port COM1 --pin-stdin --pairing-mode pincode\n"
        "  korrin-cli bluetooth set --port COM1 --pin-file counter-pin.txt\n"
        "  korrin-cli bluetooth set --usb --ble on --ble-name \"Counter 2 LE\"");
    const auto changes = std::make_shared<BluetoothChanges>();
    const auto pin = std::make_shared<PinInput>();
    set.add_option("--name", changes->name, "Bluetooth device name (Bluetooth ID), up to 18");
    addSecretOptions(set, pin->source, kPinOptions);
    // Kept only to say how the PIN is given instead.
    set.add_option("--pin", pin->onCommandLine)->group("");
    addChoice(set, "--discoverable", changes->discoverable, kOnOff, "Discoverable mode: on or off");
    addChoice(set, "--ios-auto-connection", changes->iosAutoConnection, kOnOff,
              "iOS auto connection: on or off");
    set.add_option("--ble-name", changes->bleName, "BLE name, up to 18 characters");
    addChoice(set, "--ble", changes->ble, kOnOff, "BLE (Bluetooth Low Energy): on or off");
    addChoice(set, "--pairing-mode", changes->pairingMode, kPairingModes,
              "numeric-comparison, simple or pincode");

    for (CLI::App* command : {&get, &set}) {
        context.printer.addTo(*command, PrinterOptions::Reach::OnePrinter);
        context.output.addTo(*command);
    }
    whenChosen(get, context, [&context, withBleName] {
        context.output.print(readBluetooth(context.printer.onlyTarget(), *withBleName));
        return ExitStatus::Done;
    });
    whenChosen(set, context, [&context, changes, pin] {
        takePin(*pin, *changes);
        if (*changes == BluetoothChanges{}) {
            failBadInput(
                text(QT_TRANSLATE_NOOP("korrin::cli", "Name at least one setting to save.")));
        }
        context.output.print(writeBluetooth(context.printer.onlyTarget(), *changes));
        return ExitStatus::Done;
    });
}

}  // namespace korrin::cli

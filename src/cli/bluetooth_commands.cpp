// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Bluetooth window's exchanges: after Check Communication the link is opened once and every
// read or write goes over it, as in the window.
#include <map>
#include <memory>
#include <optional>

#include "bluetooth/bluetooth_commands.h"
#include "cli/commands.h"
#include "cli/session.h"
#include "cli/texts.h"

namespace korrin::cli {
namespace {

constexpr const char* kWindow = "korrin::CBluetoothSet";

// The window's choices that get no reply, by their names on the command line.
const std::map<std::string, bool> kOnOff{{"on", true}, {"off", false}};
const std::map<std::string, PairingMode> kPairingModes{
    {"numeric-comparison", PairingMode::NumericComparison},
    {"simple", PairingMode::SimplePairing},
    {"pincode", PairingMode::Pincode},
};

// What `bluetooth set` changes; each is left alone when not given.
struct BluetoothChanges {
    std::optional<std::string> name;
    std::optional<std::string> pin;
    std::optional<bool> discoverable;
    std::optional<bool> iosAutoConnection;
    std::optional<std::string> bleName;
    std::optional<bool> ble;
    std::optional<PairingMode> pairingMode;

    bool operator==(const BluetoothChanges&) const = default;
};

CodePage printerCodePage() {
    return deviceCodePage(koreanInUse());
}

// The window's link: opened once it starts; a printer that does not answer yet is reported by
// the first exchange.
std::unique_ptr<Link> openBluetoothLink(const Target& target) {
    if (!carriesBluetoothCommands(target.kind)) {
        failBadInput(text(QT_TRANSLATE_NOOP(
            "korrin::cli", "Bluetooth settings travel over a serial port or USB only.")));
    }
    std::unique_ptr<Link> link = makeLink(connectTo(target));
    link->Open();
    return link;
}

template <typename T>
T readOrFail(const ParseResult<T>& result, const char* failureText) {
    if (!result) {
        failOnPrinter(windowText(kWindow, failureText), describe(result.error()));
    }
    return *result;
}

Json readBluetooth(const Target& target, bool withBleName) {
    const std::unique_ptr<Link> link = openBluetoothLink(target);
    const BluetoothInformation information = readOrFail(
        readBluetoothInformation(*link, printerCodePage()),
        QT_TRANSLATE_NOOP("korrin::CBluetoothSet", "Failed to read Bluetooth information."));
    // The printer does not report its PIN.
    Json result{{"address", information.address},
                {"name", information.name},
                {"discoverable", information.discoverable ? "on" : "off"}};
    if (withBleName) {
        result["ble_name"] = readOrFail(
            readBleName(*link, printerCodePage()),
            QT_TRANSLATE_NOOP("korrin::CBluetoothSet", "Failed to read BLE information."));
    }
    link->Close();
    return result;
}

// The window's messages for a text it refuses; the PIN edit takes no longer PIN, so it has none.
void saveText(Link& link, TextField field, const std::string& value, const char* tooLongText) {
    switch (saveTextField(link, field, value, printerCodePage())) {
        case TextOutcome::Sent:
            return;
        case TextOutcome::TooLong:
            failBadInput(windowText(kWindow, tooLongText));
        case TextOutcome::NotStorable:
            failBadInput(
                windowText(kWindow, QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                                                      "The text contains characters the printer "
                                                      "cannot store.")));
    }
}

// In the order of the window's groups; the first refusal stops the rest.
Json writeBluetooth(const Target& target, const BluetoothChanges& changes) {
    if (changes.pin && characterCount(*changes.pin) > kPinMaxCharacters) {
        failBadInput(
            withArguments(text(QT_TRANSLATE_NOOP("korrin::cli", "%1 takes at most %2 characters.")),
                          {"--pin", std::to_string(kPinMaxCharacters)}));
    }
    const std::unique_ptr<Link> link = openBluetoothLink(target);
    Json written = Json::array();
    if (changes.name) {
        saveText(*link, TextField::DeviceName, *changes.name,
                 QT_TRANSLATE_NOOP("korrin::CBluetoothSet",
                                   "Bluetooth device name is up to 18 characters. !!!"));
        written.push_back("name");
    }
    if (changes.pin) {
        saveText(*link, TextField::Pin, *changes.pin, "");
        written.push_back("pin");
    }
    if (changes.discoverable) {
        saveDiscoverableMode(*link, *changes.discoverable);
        written.push_back("discoverable");
    }
    if (changes.iosAutoConnection) {
        switchIosAutoConnection(*link, *changes.iosAutoConnection);
        written.push_back("ios_auto_connection");
    }
    if (changes.bleName) {
        saveText(
            *link, TextField::BleName, *changes.bleName,
            QT_TRANSLATE_NOOP("korrin::CBluetoothSet", "The BLE name can be up to 18 characters."));
        written.push_back("ble_name");
    }
    if (changes.ble) {
        switchBle(*link, *changes.ble);
        written.push_back("ble");
    }
    if (changes.pairingMode) {
        savePairingMode(*link, *changes.pairingMode);
        written.push_back("pairing_mode");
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
        "The PIN is shown in clear by the Bluetooth window, so it is given here as an option.\n"
        "Examples:\n"
        "  korrin-cli bluetooth set --usb --name \"Counter 2\" --discoverable off\n"
        "  korrin-cli bluetooth set --port COM1 --pin 1234 --pairing-mode pincode\n"
        "  korrin-cli bluetooth set --usb --ble on --ble-name \"Counter 2 LE\"");
    const auto changes = std::make_shared<BluetoothChanges>();
    set.add_option("--name", changes->name, "Bluetooth device name (Bluetooth ID), up to 18");
    set.add_option("--pin", changes->pin, "PIN code, up to 10 characters");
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
    whenChosen(set, context, [&context, changes] {
        if (*changes == BluetoothChanges{}) {
            failBadInput(
                text(QT_TRANSLATE_NOOP("korrin::cli", "Name at least one setting to save.")));
        }
        context.output.print(writeBluetooth(context.printer.onlyTarget(), *changes));
        return ExitStatus::Done;
    });
}

}  // namespace korrin::cli

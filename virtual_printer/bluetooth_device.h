// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The printer's Bluetooth interface: it answers the Bluetooth queries with its settings and keeps
// what the Bluetooth commands write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

// What the interface holds. Texts are the bytes the printer stores (the sender's code page).
struct BluetoothSettings {
    std::string address = "00:1A:2B:3C:4D:5E";
    std::string name = "Korrin BT";
    std::string pin = "0000";
    bool discoverable = true;
    bool iosAutoConnection = false;
    std::uint8_t pairingMode = 'N';  // 'Y' numeric comparison, 'N' simple pairing, 'P' PIN code
    bool bleOn = false;
    std::string bleName = "Korrin BLE";
    bool operator==(const BluetoothSettings&) const = default;
};

struct BluetoothConfig {
    // This many address queries are answered with the 17-byte address without its quotes before
    // the quoted 19-byte form comes.
    int shortAddressReplies = 0;
    // Answers no query; writes are still kept.
    bool silent = false;
};

enum class BluetoothCommand {
    Interface,  // ESC "b" "t": a query or a write to the Bluetooth interface
    DirectBle,  // the direct-command printer's BLE switch
};

class BluetoothDevice final : public Feature<BluetoothConfig, BluetoothSettings, BluetoothCommand> {
public:
    // ESC "b" "t" with every count, and the direct-command BLE command.
    std::vector<CommandRule> commandRules() override;

private:
    int addressQueries_ = 0;

    void configReplaced() override;
    Bytes respond(const Bytes& command);
    Bytes answerQuery(std::uint8_t function);
    void store(std::uint8_t function, const Bytes& data);
    Bytes storeDirectBle(const Bytes& command);
};

}  // namespace korrin::vp

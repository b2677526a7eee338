// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/wifi_module_device.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "wifi_module/country_channels.h"
#include "wifi_module/module_frames.h"

namespace korrin::vp {
namespace {

constexpr std::string_view kAnnouncePrefix = "Wi-Fi module: ";

struct BannerText {
    ModuleBanner banner;
    std::string_view text;
};
// Text follows "Not_Ready" on purpose: the word counts wherever it stands.
constexpr BannerText kBannerTexts[] = {
    {ModuleBanner::Sollae, "[Sollae] ISP mode\r\n"},
    {ModuleBanner::Quatech, "[QUATECH] ISP mode\r\n"},
    {ModuleBanner::Inc, "[INC] ISP mode\r\n"},
    {ModuleBanner::NotReady, "[Sollae] Not_Ready, try again\r\n"},
};

// A module keeps these as it made them, whatever a write carries.
constexpr ModuleField kFieldsTheModuleKeeps[] = {ModuleField::Version, ModuleField::MacAddress,
                                                 ModuleField::ModuleLevel};

// The ranges the module does not let Korrin interpret hold its own characters.
constexpr std::uint8_t kModuleOwnByte = '0';
constexpr std::string_view kFactoryVersion = "13";
constexpr std::array<std::uint8_t, 6> kFactoryMac{0x02, 0x4B, 0x52, 0x57, 0x46, 0x01};
constexpr std::string_view kFactorySsid = "Korrin-WiFi";

struct FactoryAddress {
    ModuleField field;
    std::array<std::uint8_t, 4> address;
};
constexpr FactoryAddress kFactoryAddresses[] = {
    {ModuleField::IpAddress, {192, 168, 0, 100}},
    {ModuleField::SubnetMask, {255, 255, 255, 0}},
    {ModuleField::Gateway, {192, 168, 0, 1}},
    {ModuleField::DnsServer, {192, 168, 0, 1}},
};
constexpr int kFactoryChannel24GHz = 6;

struct FactoryNumber {
    ModuleField field;
    int value;
};
constexpr FactoryNumber kFactoryNumbers[] = {
    {ModuleField::Dhcp, 1},
    {ModuleField::NetworkMode, 1},  // infrastructure
    {ModuleField::Channel, kFactoryChannel24GHz},
    // Open, as a module leaves the factory: a built-in key would be a secret in the program.
    {ModuleField::Encryption, 0},
    {ModuleField::Authentication, 0},
    {ModuleField::WepKeyInUse, 1},
    {ModuleField::WpaAuthentication, 0},
    {ModuleField::WpaCipher, 1},  // AES
    {ModuleField::TcpPort, 9100},
    {ModuleField::EnterpriseMethod, 0},
    {ModuleField::EapFastProvisioning, 0},
    {ModuleField::EapFastMaxServers, 1},
};

// The text fields a factory block holds empty, with their padding.
constexpr ModuleField kEmptyTexts[] = {
    ModuleField::WepKey1,
    ModuleField::WepKey2,
    ModuleField::WepKey3,
    ModuleField::WepKey4,
    ModuleField::WpaKey,
    ModuleField::EapIdentity,
    ModuleField::EapPassword,
    ModuleField::CaCertificateFile,
    ModuleField::ClientCertificateFile,
    ModuleField::PrivateKeyFile,
};

void require(bool written, const char* what) {
    if (!written) {
        throw std::invalid_argument(std::string("the module's factory block cannot hold ") + what);
    }
}

Bytes bytesOf(std::span<const std::uint8_t> bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// A field's value as a line shows it: its text, bytes outside printable ASCII as \xNN.
std::string shown(const ModuleSettingsBlock& block, ModuleField field) {
    std::string text;
    for (const char c : readText(block, field)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char escaped[sizeof "\\x00"];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

}  // namespace

ModuleSettingsBlock factoryBlock(const ModuleFactorySettings& settings) {
    const std::optional<std::size_t> country = findCountryByCode(settings.countryCode);
    require(country.has_value(), "that country code");
    ModuleSettingsBlock block;
    block.fill(kModuleOwnByte);
    require(writeText(block, ModuleField::Version, kFactoryVersion), "its version");
    require(writeHexBytes(block, ModuleField::MacAddress, kFactoryMac), "its MAC address");
    require(writeText(block, ModuleField::Ssid, kFactorySsid), "its SSID");
    for (const auto& [field, address] : kFactoryAddresses) {
        require(writeHexBytes(block, field, address), "its addresses");
    }
    for (const auto& [field, value] : kFactoryNumbers) {
        require(writeNumber(block, field, value), "its numbers");
    }
    for (const ModuleField field : kEmptyTexts) {
        require(writeText(block, field, ""), "empty texts");
    }
    require(writeNumber(block, ModuleField::ModuleLevel, settings.level), "that level");
    const bool band5GHz = settings.band == ModuleBand::Band5GHz;
    const int channel = band5GHz ? countryChannels(*country).front() : kFactoryChannel24GHz;
    require(writeNumber(block, ModuleField::SelectedChannel, channel), "its channel");
    const char band = band5GHz ? module_band::k5GHz : module_band::k24GHz;
    require(writeNumber(block, ModuleField::Band, band - '0'), "its band");
    require(writeText(block, ModuleField::CountryCode, settings.countryCode), "its country");
    return block;
}

WiFiModuleDevice::WiFiModuleDevice() : Feature(WiFiModuleState{false, factoryBlock({}), 0, 0}) {}

void WiFiModuleDevice::configReplaced() {
    if (config_.factory != fittedFactory_) {
        fittedFactory_ = config_.factory;
        state_.block = factoryBlock(fittedFactory_);
    }
}

std::vector<CommandRule> WiFiModuleDevice::commandRules() {
    if (!config().fitted) {
        return {};
    }
    const auto blockRequest = [](std::string_view tag) {
        Bytes prefix = bytesOf(kBlockRequestPrefix);
        prefix.insert(prefix.end(), tag.begin(), tag.end());
        return prefix;
    };
    using enum WiFiModuleCommand;
    return {
        rule(EnterSettingsMode, kEnterSettingsModeFrame, kEnterSettingsModeFrame.size(),
             [this](const Bytes&) { return enter(); }),
        rule(LeaveSettingsMode, kLeaveSettingsModeFrame, kLeaveSettingsModeFrame.size(),
             [this](const Bytes&) { return leave(); }),
        rule(ReadBlock, blockRequest(kReadRequestTag), kBlockRequestLength,
             [this](const Bytes& request) { return exchangeBlock(ReadBlock, request); }),
        rule(WriteBlock, blockRequest(kWriteRequestTag), kBlockRequestLength,
             [this](const Bytes& request) { return exchangeBlock(WriteBlock, request); }),
        rule(Wps, kWpsRequestFrame, kWpsRequestFrame.size(),
             [this](const Bytes&) { return startWps(); }),
        rule(FactoryReset, kFactoryResetFrame, kFactoryResetFrame.size(),
             [this](const Bytes&) { return resetToFactory(); }),
    };
}

Bytes WiFiModuleDevice::enter() {
    const auto text =
        std::find_if(std::begin(kBannerTexts), std::end(kBannerTexts),
                     [this](const BannerText& b) { return b.banner == config_.banner; });
    if (text == std::end(kBannerTexts)) {
        announce("settings mode requested, no answer");
        return {};
    }
    state_.settingsMode = text->banner != ModuleBanner::NotReady;
    announce(std::string(state_.settingsMode ? "settings mode on" : "settings mode refused") +
             ", banner \"" + std::string(text->text.substr(0, text->text.size() - 2)) + "\"");
    return Bytes(text->text.begin(), text->text.end());
}

Bytes WiFiModuleDevice::leave() {
    state_.settingsMode = false;
    announce("settings mode off");
    return {};
}

Bytes WiFiModuleDevice::exchangeBlock(WiFiModuleCommand name, const Bytes& request) {
    if (!state_.settingsMode) {
        announce("block request ignored outside settings mode");
        return {};
    }
    if (name == WiFiModuleCommand::ReadBlock) {
        announce("block read");
        return blockReply(request);
    }
    const ParseResult<ModuleRequest> parsed = parseModuleRequest(request);
    if (!parsed.ok()) {
        announce("write request refused: " + describe(parsed.error()));
        return {};
    }
    const ModuleSettingsBlock before = state_.block;
    state_.block = parsed->block;
    for (const ModuleField field : kFieldsTheModuleKeeps) {
        std::ranges::copy(fieldBytes(before, field), fieldBytes(state_.block, field).begin());
    }
    announce("block written");
    announceChanges(before);
    keepStoredBlock();
    return blockReply(request);
}

Bytes WiFiModuleDevice::blockReply(const Bytes& request) const {
    const std::string_view tag(
        reinterpret_cast<const char*>(request.data()) + kBlockRequestPrefix.size(),
        kRequestTagLength);
    Bytes reply = bytesOf(blockReplyFrame(state_.block, tag));
    switch (config_.fault) {
        case ModuleReplyFault::None:
            break;
        case ModuleReplyFault::BadStx:
            reply.front() = 'X';
            break;
        case ModuleReplyFault::BadCrLf:
            reply[kReplyBlockOffset - 2] = ' ';
            reply[kReplyBlockOffset - 1] = ' ';
            break;
        case ModuleReplyFault::NeverEnding:
            reply.resize(kReplyBlockOffset + kModuleBlockLength / 2);
            break;
        case ModuleReplyFault::SilentAfter:
            reply.resize(std::min(reply.size(), config_.silentAfter));
            break;
    }
    return reply;
}

Bytes WiFiModuleDevice::startWps() {
    if (!state_.settingsMode) {
        announce("WPS request ignored outside settings mode");
        return {};
    }
    ++state_.wpsStarts;
    announce("WPS started");
    return {};
}

Bytes WiFiModuleDevice::resetToFactory() {
    if (!state_.settingsMode) {
        announce("factory reset ignored outside settings mode");
        return {};
    }
    state_.block = factoryBlock(config_.factory);
    ++state_.factoryResets;
    announce("reset to factory settings");
    keepStoredBlock();
    return {};
}

void WiFiModuleDevice::keepStoredBlock() {
    if (config_.stored) {
        config_.stored(state_.block);
    }
}

void WiFiModuleDevice::announceChanges(const ModuleSettingsBlock& before) {
    const ModuleSettingsBlock maskedAfter = maskedForLog(state_.block);
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        if (!std::ranges::equal(fieldBytes(before, layout.field),
                                fieldBytes(state_.block, layout.field))) {
            announce("  " + std::string(layout.name) + " = " + shown(maskedAfter, layout.field));
        }
    }
}

void WiFiModuleDevice::announce(const std::string& text) {
    if (config_.announce) {
        config_.announce(std::string(kAnnouncePrefix) + text);
    }
}

}  // namespace korrin::vp

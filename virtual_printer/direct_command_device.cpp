// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/direct_command_device.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "settings/direct/black_mark.h"
#include "settings/logo/logo_download.h"

namespace korrin::vp {
namespace {

// A definition's count is one byte: no more logo files than this can be stale.
constexpr std::size_t kMostLogos = 255;

std::filesystem::path logoFilePath(const std::string& directory, std::size_t number) {
    return std::filesystem::path(directory) / ("nv-logo-" + std::to_string(number) + ".pbm");
}

// "NV logos defined: 2 (24 x 16, 240 x 160 dots)".
std::string definitionText(const std::vector<logo::LogoRaster>& logos) {
    std::string sizes;
    for (const logo::LogoRaster& logo : logos) {
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(logo.paddedWidth) + " x " +
                 std::to_string(logo.paddedHeight);
    }
    return "NV logos defined: " + std::to_string(logos.size()) + " (" + sizes + " dots)";
}

}  // namespace

std::vector<CommandRule> DirectCommandDevice::commandRules() {
    std::vector<CommandRule> rules;
    if (!config().decoding) {
        return rules;
    }
    for (const direct::CommandKey& key : direct::commandKeys()) {
        rules.push_back(rule(key.setting, key.leading, key.length,
                             [this, setting = key.setting](const Bytes& command) {
                                 // Delete-all defines one blank logo: noted as that command, and
                                 // stored as any definition is.
                                 if (setting == direct::DirectSetting::DeleteAllNvLogos) {
                                     storeLogos(logo::parseLogoDefinition(command).value());
                                 }
                                 return note({setting, direct::fieldValues(setting, command)});
                             }));
    }
    // The receipt is print data the printer prints; it is noted when it comes whole.
    const Bytes receipt = direct::sampleReceipt();
    rules.push_back(
        rule(direct::DirectSetting::PrintSample, receipt, receipt.size(), [this](const Bytes&) {
            return note({direct::DirectSetting::PrintSample, {}});
        }));
    // After the table's rules, so that the delete-all command, whole as soon as any definition of
    // its length, is taken as itself.
    rules.push_back(unlistedRule(logo::kLogoDefinitionLead, CommandLength(logo::definitionLength),
                                 [this](const Bytes& definition) {
                                     define(definition);
                                     return Bytes{};
                                 }));
    return rules;
}

Bytes DirectCommandDevice::note(const direct::DecodedCommand& decoded) {
    DirectCommandRecord record{std::string(direct::settingName(decoded.setting)),
                               direct::valueText(decoded), decoded};
    announce(direct::describe(decoded));
    state_.records.push_back(std::move(record));
    return {};
}

void DirectCommandDevice::define(const Bytes& definition) {
    ParseResult<std::vector<logo::LogoRaster>> logos = logo::parseLogoDefinition(definition);
    if (!logos) {
        announce("NV logo definition refused: " + describe(logos.error()));
        return;
    }
    // Told once the logos (and their files) are stored, so that whoever reads the line finds them.
    const std::string stored = definitionText(*logos);
    storeLogos(std::move(logos.value()));
    announce(stored);
}

void DirectCommandDevice::storeLogos(std::vector<logo::LogoRaster> logos) {
    state_.nvLogos = std::move(logos);
    if (!config_.logoDirectory.empty()) {
        writeLogoFiles();
    }
}

void DirectCommandDevice::writeLogoFiles() {
    for (std::size_t number = 1; number <= state_.nvLogos.size(); ++number) {
        const std::filesystem::path path = logoFilePath(config_.logoDirectory, number);
        std::ofstream file(path, std::ios::binary);
        file << logo::pbmImage(state_.nvLogos[number - 1]);
        if (!file) {
            announce("cannot write " + path.string());
        }
    }
    // Files of an earlier, longer definition would show logos the printer no longer holds.
    for (std::size_t number = state_.nvLogos.size() + 1; number <= kMostLogos; ++number) {
        std::error_code ignored;
        std::filesystem::remove(logoFilePath(config_.logoDirectory, number), ignored);
    }
}

void DirectCommandDevice::announce(const std::string& text) {
    if (config_.announce) {
        config_.announce(text);
    }
}

}  // namespace korrin::vp

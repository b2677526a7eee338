// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/direct_command_device.h"

#include "settings/direct/black_mark.h"

namespace korrin::vp {

std::vector<CommandRule> DirectCommandDevice::commandRules() {
    std::vector<CommandRule> rules;
    if (!config().decoding) {
        return rules;
    }
    for (const direct::CommandKey& key : direct::commandKeys()) {
        rules.push_back(rule(key.setting, key.leading, key.length,
                             [this, setting = key.setting](const Bytes& command) {
                                 return note({setting, direct::fieldValues(setting, command)});
                             }));
    }
    // The receipt is print data the printer prints; it is noted when it comes whole.
    const Bytes receipt = direct::sampleReceipt();
    rules.push_back(
        rule(direct::DirectSetting::PrintSample, receipt, receipt.size(), [this](const Bytes&) {
            return note({direct::DirectSetting::PrintSample, {}});
        }));
    return rules;
}

Bytes DirectCommandDevice::note(const direct::DecodedCommand& decoded) {
    DirectCommandRecord record{std::string(direct::settingName(decoded.setting)),
                               direct::valueText(decoded), decoded};
    if (config_.announce) {
        config_.announce(direct::describe(decoded));
    }
    state_.records.push_back(std::move(record));
    return {};
}

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/module_form.h"

namespace korrin {
namespace {

using namespace wifi_position;

WiFiModuleProgramState stateHolding(const ModuleSettingsBlock& block) {
    WiFiModuleProgramState state;
    state.workingBlock = block;
    state.moduleAnswered = true;
    return state;
}

// The names of the fields whose bytes differ.
std::vector<std::string> changedFields(const ModuleSettingsBlock& before,
                                       const ModuleSettingsBlock& after) {
    std::vector<std::string> changed;
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        if (!std::ranges::equal(fieldBytes(before, layout.field),
                                fieldBytes(after, layout.field))) {
            changed.emplace_back(layout.name);
        }
    }
    return changed;
}

// Save right after a read stores what was read: the form takes every value the module holds.
// The factory modules are in infrastructure mode.
TEST(WiFiModuleForm, SaveRightAfterAReadStoresTheBlockAsRead) {
    const vp::ModuleFactorySettings modules[] = {
        {3, vp::ModuleBand::Band5GHz, "KR"},
        {3, vp::ModuleBand::Band5GHz, "US"},
        {1, vp::ModuleBand::Band5GHz, "KR"},
    };
    for (const vp::ModuleFactorySettings& module : modules) {
        ModuleSettingsBlock block = vp::factoryBlock(module);
        // WPA as infrastructure mode saves it: the module chooses the version and cipher itself.
        writeNumber(block, ModuleField::Encryption, kEncryptionWpa);
        writeNumber(block, ModuleField::WpaAuthentication, 5);
        writeNumber(block, ModuleField::WpaCipher, 2);
        WiFiModuleProgramState state = stateHolding(block);
        const ModuleForm form = formOfBlock(state, CodePage::Cp1252);
        const ModuleSaveContext context{state.moduleLevel, false, CodePage::Cp1252};
        const SavePreparation save =
            prepareSave(controlValuesOf(form), context, state.workingBlock);
        EXPECT_FALSE(save.refusal) << module.countryCode;
        EXPECT_EQ(changedFields(state.workingBlock, save.block), std::vector<std::string>{})
            << module.countryCode << " " << module.level;
    }
}

// The lists show what the window shows for the stored digits.
TEST(WiFiModuleForm, ShowsTheStoredSecurityAsTheWindowsListsDo) {
    struct Case {
        char mode;
        char encryption;
        char wpaAuthentication;
        int shownEncryption;
        int shownWpaAuthentication;
        int shownCipher;
    };
    const Case cases[] = {
        {'1', '3', '5', kEncryptionWpa, kWpaAuto, kCipherAuto},
        {'1', '0', '5', kEncryptionWpa, kWpaAuto, kCipherAuto},  // an authentication means WPA
        {'2', '3', '2', kEncryptionWpa, kWpa2Psk, kCipherAes},
        {'2', '3', '1', kEncryptionWpa, kWpaPsk, kCipherTkip},
        // Infrastructure mode leaves WPA to the module.
        {'1', '1', '0', kEncryptionWep64, kWpaAuto, kCipherAuto},
    };
    for (const Case& c : cases) {
        ModuleSettingsBlock block = vp::factoryBlock({});
        fieldBytes(block, ModuleField::NetworkMode)[0] = c.mode;
        fieldBytes(block, ModuleField::Encryption)[0] = c.encryption;
        fieldBytes(block, ModuleField::WpaAuthentication)[0] = c.wpaAuthentication;
        WiFiModuleProgramState state = stateHolding(block);
        const WiFiFields fields = formOfBlock(state, CodePage::Cp1252).fields;
        const std::string name = std::string{c.mode, c.encryption, c.wpaAuthentication};
        EXPECT_EQ(fields.encryption, c.shownEncryption) << name;
        EXPECT_EQ(fields.wpaAuthentication, c.shownWpaAuthentication) << name;
        EXPECT_EQ(fields.wpaCipher, c.shownCipher) << name;
    }
}

// The channel list holds channels 1 to 14; the window shows no channel for another stored one,
// and Save then takes no channel text from the list.
TEST(WiFiModuleForm, ShowsAStoredChannelOnlyWhenTheListHasIt) {
    struct Case {
        int stored;
        int shown;
        std::string channelText;
    };
    const Case cases[] = {{1, 0, "1"}, {14, 13, "14"}, {15, -1, ""}};
    for (const Case& c : cases) {
        ModuleSettingsBlock block = vp::factoryBlock({});
        writeNumber(block, ModuleField::Channel, c.stored);
        WiFiModuleProgramState state = stateHolding(block);
        const ModuleForm form = formOfBlock(state, CodePage::Cp1252);
        EXPECT_EQ(form.fields.channel, c.shown) << c.stored;
        EXPECT_EQ(controlValuesOf(form).channelText, c.channelText) << c.stored;
    }
}

}  // namespace
}  // namespace korrin

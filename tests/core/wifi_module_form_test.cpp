// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/module_form.h"
#include "wifi_round_trip_cases.h"

namespace korrin {
namespace {

using namespace wifi_position;

WiFiModuleProgramState stateHolding(const ModuleSettingsBlock& block) {
    WiFiModuleProgramState state;
    state.workingBlock = block;
    state.moduleAnswered = true;
    return state;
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
        EXPECT_EQ(test::fieldsThatDiffer(state.workingBlock, save.block),
                  std::vector<std::string>{})
            << module.countryCode << " " << module.level;
    }
}

// The export's keys that come from the fields a read shows.
std::string exportedValue(const ModuleProfile& profile, std::string_view key) {
    for (const IniEntry& entry : profile.entries) {
        if (entry.key == key) {
            return entry.value;
        }
    }
    return "(missing)";
}

// Read, then Save with nothing changed, for every setting a module may hold: the block sent back
// is the one read, apart from the forms Save writes its own way (the WPA digits' mark, the
// padding of the texts). The INI export names the encryption, mode and keys the module holds.
TEST(WiFiModuleForm, AnUnchangedSaveOfAnySettingSendsBackWhatWasRead) {
    const std::vector<test::RoundTripCombination> combinations = test::allRoundTripCombinations();
    ASSERT_GT(combinations.size(), 5000u);
    int failures = 0;
    for (const test::RoundTripCombination& combination : combinations) {
        const test::RoundTripCase c = test::roundTripCase(combination);
        WiFiModuleProgramState state = stateHolding(c.sent);
        cleanUpSsidField(state.workingBlock);  // as the read leaves it
        state.extendedBandChoice = c.extendedBandChoice;
        const ModuleForm form = formOfBlock(state, CodePage::Cp1252);
        const ModuleSaveContext context{state.moduleLevel, c.extendedBandChoice, CodePage::Cp1252};
        const ModuleControlValues values = controlValuesOf(form);
        const SavePreparation save = prepareSave(values, context, state.workingBlock);
        const std::vector<std::string> changed = test::fieldsThatDiffer(c.expected, save.block);
        const ModuleProfile exported = moduleProfile(values, CodePage::Cp1252, state.workingBlock);
        const auto digit = [&](std::size_t offset) { return std::string(1, c.sent[offset]); };
        const std::vector<std::string> shown{
            exportedValue(exported, "MODE"), exportedValue(exported, "ENCRYPTION"),
            exportedValue(exported, "AUTHENTICATION"), exportedValue(exported, "USEKEY")};
        const std::vector<std::string> held{digit(81), digit(84), digit(85), digit(86)};
        const bool same = !save.refusal && changed.empty() && shown == held;
        // The first few failures tell enough.
        if (!same && ++failures <= 10) {
            ADD_FAILURE() << c.name << ": changed " << testing::PrintToString(changed)
                          << ", exported " << testing::PrintToString(shown) << " for "
                          << testing::PrintToString(held) << (save.refusal ? ", Save refused" : "");
        }
    }
    EXPECT_EQ(failures, 0) << "of " << combinations.size();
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
        // The "5" Save writes in infrastructure mode says nothing about the encryption.
        {'1', '0', '5', kEncryptionNone, kWpaAuto, kCipherAuto},
        {'2', '0', '1', kEncryptionNone, kWpaPsk, kCipherTkip},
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
// and Save then takes no channel from the list.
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
        // Nor does it send one in place of the stored channel.
        const SavePreparation save = prepareSave(controlValuesOf(form), {}, state.workingBlock);
        EXPECT_EQ(readNumber(save.block, ModuleField::Channel), c.stored);
    }
}

}  // namespace
}  // namespace korrin

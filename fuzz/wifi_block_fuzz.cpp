// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Any 1013-byte block a Wi-Fi module may send, through what "wifi get" and "wifi set" do with
// it: the form of the block with its enterprise values, the JSON profile, the profile applied
// again and the save into a block. The first byte chooses the band list and the code page.
#include <algorithm>
#include <sstream>
#include <string>

#include "cli/output.h"
#include "cli/wifi_profile.h"
#include "cli_input.h"
#include "text/code_page.h"
#include "wifi_module/module_form.h"

using namespace korrin;
using namespace korrin::cli;
using namespace korrin::fuzz;

namespace {

// The fields Save writes (the band fields only from level 3 on); every other byte goes back as
// the module sent it.
bool savedBySave(ModuleField field, bool bandFields) {
    switch (field) {
        case ModuleField::Version:
        case ModuleField::Reserved261:
        case ModuleField::ModuleLevel:
        case ModuleField::Reserved287:
        case ModuleField::EnterpriseMethod:
        case ModuleField::EapFastProvisioning:
        case ModuleField::EapFastMaxServers:
        case ModuleField::Reserved635:
        case ModuleField::Reserved676:
            return false;
        case ModuleField::SelectedChannel:
        case ModuleField::Band:
        case ModuleField::CountryCode:
            return bandFields;
        default:
            return true;
    }
}

void requireKeptOutsideSave(const ModuleSettingsBlock& read, const ModuleSettingsBlock& saved,
                            int moduleLevel) {
    for (const ModuleFieldLayout& layout : kModuleBlockLayout) {
        if (!savedBySave(layout.field, moduleLevel >= kBandFieldsModuleLevel)) {
            require(
                std::ranges::equal(fieldBytes(read, layout.field), fieldBytes(saved, layout.field)),
                "Save sends back the fields it does not write");
        }
    }
}

struct Saved {
    ModuleSettingsBlock block{};
    bool refused = false;
};

// Save of the form as the controls hold it.
Saved save(const ModuleForm& form, const WiFiModuleProgramState& state, CodePage codePage) {
    const ModuleSaveContext context{state.moduleLevel, state.extendedBandChoice, codePage};
    const SavePreparation preparation =
        prepareSave(controlValuesOf(form), context, state.workingBlock);
    return {preparation.block, preparation.refusal.has_value()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = inputOf(data, size);
    if (input.empty()) {
        return 0;
    }
    const CodePage codePage = (input[0] & 1) != 0 ? CodePage::Cp949 : CodePage::Cp1252;
    WiFiModuleProgramState state;
    state.moduleAnswered = true;
    state.extendedBandChoice = (input[0] & 2) != 0;
    const Input bytes = input.subspan(1);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kModuleBlockLength),
                state.workingBlock.begin());
    cleanUpSsidField(state.workingBlock);  // as the read leaves it
    const ModuleSettingsBlock read = state.workingBlock;

    // wifi get: the form and its profile, printed as JSON.
    const ModuleForm form = formOfBlock(state, codePage);
    require(form.enterprise == loadEnterpriseValues(state.workingBlock),
            "the form holds the block's enterprise values");
    const Json shown = profileOf(form, state);
    std::ostringstream printed;
    printed << shown.dump(2);  // as --json prints it
    printReadable(printed, shown);

    // An unchanged save: what Save does not write goes back as it came, and a second unchanged
    // save of what the first stored changes nothing more.
    const Saved first = save(form, state, codePage);
    requireKeptOutsideSave(read, first.block, state.moduleLevel);
    if (!first.refused) {
        WiFiModuleProgramState again = state;
        again.workingBlock = first.block;
        const Saved second = save(formOfBlock(again, codePage), again, codePage);
        require(!second.refused, "what Save stored, Save takes again");
        require(second.block == first.block, "a save of what Save stored changes nothing");
    }

    // wifi set of the profile get printed: accepted or refused with a reason, then saved.
    ModuleForm edited = formOfBlock(state, codePage);
    if (acceptedOrExplained([&] { applyProfile(shown, {}, state, edited); })) {
        const Saved set = save(edited, state, codePage);
        requireKeptOutsideSave(read, set.block, state.moduleLevel);
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi profile and secrets texts of "wifi set", applied to a module's form as the window
// applies its edits.
#include "cli/wifi_profile.h"
#include "cli_input.h"
#include "text/code_page.h"
#include "wifi_module/module_port.h"

using namespace korrin;
using namespace korrin::cli;
using namespace korrin::fuzz;

namespace {

constexpr CodePage kCodePage = CodePage::Cp1252;

// A module that has answered, with the band fields and the PX207's band list, so that every
// field of the profile is shown.
WiFiModuleProgramState answeredModule() {
    WiFiModuleProgramState state;
    state.moduleAnswered = true;
    state.moduleLevel = kBandFieldsModuleLevel;
    state.extendedBandChoice = true;
    return state;
}

void readSecretsOf(const std::uint8_t* data, std::size_t size) {
    std::istringstream in = streamOf(data, size);
    acceptedOrExplained([&] { readSecrets(in, "input"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readSecretsOf(data, size);

    std::istringstream in = streamOf(data, size);
    WiFiModuleProgramState state = answeredModule();
    if (!acceptedOrExplained([&] {
            const Json profile = readProfile(in, "input");
            ModuleForm form = formOfBlock(state, kCodePage);
            applyProfile(profile, {}, state, form);
        })) {
        return 0;
    }
    // The profile the module now shows, applied again, is accepted and changes nothing.
    const Json shown = profileOf(formOfBlock(state, kCodePage), state);
    ModuleForm form = formOfBlock(state, kCodePage);
    require(acceptedOrExplained([&] { applyProfile(shown, {}, state, form); }),
            "the shown profile is accepted");
    require(profileOf(formOfBlock(state, kCodePage), state) == shown,
            "applying the shown profile changes nothing");
    return 0;
}

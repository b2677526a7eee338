// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A settings profile as "settings set" reads it.
#include "cli/settings_profile.h"
#include "cli_input.h"

using namespace korrin;
using namespace korrin::cli;
using namespace korrin::fuzz;

namespace {

// The profile's values stored as "settings set" stores them; a value it accepted is stored.
StoredSettings storedFrom(const Profile& profile) {
    StoredSettings settings;
    settings.model = profile.model ? profile.model->code : ModelCode::Generic;
    for (const auto& [setting, value] : profile.values) {
        require(storeSetting(*setting, value, settings), "an accepted value is stored");
    }
    return settings;
}

// The profile "settings get" writes for the settings the profile named.
Json writtenBack(const Profile& profile, const StoredSettings& settings) {
    Json written = Json::object();
    if (profile.model != nullptr) {
        written["model"] = profile.model->name;
    }
    for (const auto& [setting, value] : profile.values) {
        written[setting->name] = jsonOf(settingValue(*setting, settings));
    }
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in = streamOf(data, size);
    Profile profile;
    if (!acceptedOrExplained([&] { profile = readSettingsProfile(in, "input"); })) {
        return 0;
    }
    const StoredSettings stored = storedFrom(profile);
    const Json written = writtenBack(profile, stored);

    // What was stored, written out as a profile, is read back and stored the same.
    std::istringstream again(written.dump());
    Profile reread;
    require(acceptedOrExplained([&] { reread = readSettingsProfile(again, "written"); }),
            "a written profile is accepted");
    require(writtenBack(reread, storedFrom(reread)) == written,
            "a written profile stores what it shows");
    return 0;
}

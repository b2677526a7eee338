// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// An INI file as Korrin finds it in the current directory, updated with one key.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/ini_profile.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniProfile profile(text);
    require(profile.setValue("WiFiInfo", "SSID", "Terrace"), "a plain value is taken");
    const std::string once = profile.text();
    require(once.find("SSID=Terrace") != std::string::npos, "the key is in the text");

    // The file read back finds the key where it was put: setting it again changes nothing.
    IniProfile again(once);
    require(again.setValue("WiFiInfo", "SSID", "Terrace"), "a plain value is taken");
    require(again.text() == once, "setting the same value again changes nothing");
    return 0;
}

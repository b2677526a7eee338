// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct settings by name: every row of the command table has one, and a name with its
// values builds what the window's own builder builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "settings/direct/black_mark.h"
#include "settings/direct/direct_command_names.h"

namespace korrin::direct {
namespace {

TEST(DirectCommandNames, EveryRowOfTheCommandTableHasAName) {
    for (int row = static_cast<int>(DirectSetting::CodePage);
         row <= static_cast<int>(DirectSetting::FeedToNextCutPosition); ++row) {
        const auto setting = static_cast<DirectSetting>(row);
        EXPECT_TRUE(std::ranges::any_of(namedSettings(), [setting](const NamedSetting& named) {
            return named.setting == setting;
        })) << settingName(setting);
    }
}

TEST(DirectCommandNames, ReadAsTheWindowsBuildersBuild) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::optional<CommandBytes> built;
    };
    const Case cases[] = {
        {"code-page", {"PC437"}, codePageCommand(4)},
        {"code-page", {"thai"}, codePageCommand(255)},
        {"cut-type", {"full"}, cutTypeCommand(CutType::Full)},
        {"melody-type", {"melody-c"}, melodyTypeCommand(MelodyType::C)},
        {"near-end-sensor", {"ON"}, onOffCommand(OnOffSetting::NearEndSensor, true)},
        {"beep-time-after-cut", {"1-second"}, beepTimeCommand(1)},
        {"line-space-reduction", {"50"}, reductionCommand(ReductionTarget::LineSpace, 50)},
        {"barcode-height-reduction",
         {"normal"},
         reductionCommand(ReductionTarget::BarcodeHeight, 0)},
        {"paper-width", {"82.5mm-46CPL"}, paperWidthCommand(3)},
        {"baud-rate", {"115200"}, baudRateCommand(115200)},
        {"gateway", {"10.0.0.254"}, addressCommand(AddressSetting::Gateway, {10, 0, 0, 254})},
        {"usb-mode", {"usb-printer-class"}, usbModeCommand(UsbMode::PrinterClass)},
        {"print-nv-logo", {"2", "double-width"}, printNvLogoCommand(2, 1)},
        {"blackmark", {"disable"}, blackMarkUseCommand(false)},
        {"blackmark-sensitivity-low", {"1"}, sensitivityCommand(SensitivitySide::Low, 1)},
        {"blackmark-distance", {"300"}, distanceInput("300").command},
        {"cut-position", {"-18"}, cutPositionInput("-18", "13").command},
    };
    for (const Case& c : cases) {
        const auto request = readSetting(c.name, c.values);
        ASSERT_TRUE(request.ok()) << c.name;
        EXPECT_EQ(request->setting->name, c.name);
        EXPECT_EQ(request->commands, std::vector<CommandBytes>{*c.built}) << c.name;
    }
}

TEST(DirectCommandNames, ValueTokensKeepWordsAndJoinThemWithDashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"80mm / 48CPL", "80mm-48CPL"}, {"50%", "50"},
        {"A -> B / B -> A", "A-B-B-A"}, {"PC866_Cyri-2", "PC866_Cyri-2"},
        {"command cut", "command-cut"}, {"82.5mm / 53CPL", "82.5mm-53CPL"},
    };
    for (const auto& [name, token] : cases) {
        EXPECT_EQ(valueToken(name), token);
    }
}

}  // namespace
}  // namespace korrin::direct

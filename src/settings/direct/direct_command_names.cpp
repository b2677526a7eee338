// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/direct_command_names.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "connection/subnet_mask.h"
#include "settings/direct/black_mark.h"

namespace korrin::direct {
namespace {

constexpr ValueRule kOnOffValue[] = {{"switch", ValueKind::Named, kOnOff}};
constexpr ValueRule kCodePageValue[] = {{"code page", ValueKind::Named, kCodePages, 0, 0, true}};
constexpr ValueRule kCutTypeValue[] = {{"type", ValueKind::Named, kCutTypes}};
constexpr ValueRule kMelodyTypeValue[] = {{"type", ValueKind::Named, kMelodyTypes}};
constexpr ValueRule kDensityValue[] = {{"step", ValueKind::Number, {}, 1, kDensityStepsKorean}};
constexpr ValueRule kFontValue[] = {{"replacement", ValueKind::Named, kFontReplacements}};
constexpr ValueRule kBeepValue[] = {{"time", ValueKind::Named, kBeepTimes}};
constexpr ValueRule kReductionValue[] = {{"reduction", ValueKind::Named, kReductions}};
constexpr ValueRule kPaperWidthValue[] = {{"width", ValueKind::Named, kPaperWidths}};
constexpr ValueRule kBaudValue[] = {{"rate", ValueKind::Named, kBaudRates}};
constexpr ValueRule kAddressValue[] = {{"address", ValueKind::Address}};
constexpr ValueRule kAllAddressValues[] = {{"IP address", ValueKind::Address},
                                           {"subnet mask", ValueKind::Address},
                                           {"gateway", ValueKind::Address}};
constexpr ValueRule kUsbModeValue[] = {{"mode", ValueKind::Named, kUsbModes}};
constexpr ValueRule kNvLogoValues[] = {{"logo", ValueKind::Number, {}, 1, kNvLogoCount},
                                       {"mode", ValueKind::Named, kNvLogoModes}};
constexpr ValueRule kBlackMarkUseValue[] = {{"use", ValueKind::Named, kBlackMarkUse}};
constexpr ValueRule kSensitivityValue[] = {{"step", ValueKind::Number, {}, 1, kSensitivitySteps}};
constexpr ValueRule kDistanceValue[] = {
    {"mm", ValueKind::Millimetres, {}, kDistanceMinMm, kDistanceMaxMm}};
constexpr ValueRule kPrintPositionValue[] = {
    {"E, mm", ValueKind::Millimetres, {}, kPrintPositionMinMm, kPrintPositionMaxMm}};
// F is checked against the print position E as the page checks it against E's field, which
// starts at the lowest print position.
constexpr ValueRule kCutPositionValues[] = {
    {"F, mm, at most E - 13",
     ValueKind::Millimetres,
     {},
     kCutPositionMinMm,
     kPrintPositionMaxMm - kPrintToCutGapMm},
    {"E, mm", ValueKind::Millimetres, {}, kPrintPositionMinMm, kPrintPositionMaxMm, false, "13"}};
static_assert(kPrintPositionMinMm == 13);

constexpr NamedSetting kNamedSettings[] = {
    // Config page.
    {"code-page", DirectSetting::CodePage, kCodePageValue},
    {"auto-cutter", DirectSetting::AutoCutter, kOnOffValue},
    {"cut-type", DirectSetting::CutType, kCutTypeValue},
    {"melody", DirectSetting::Melody, kOnOffValue},
    {"melody-type", DirectSetting::MelodyType, kMelodyTypeValue},
    {"print-density", DirectSetting::PrintDensity, kDensityValue},
    {"paper-width", DirectSetting::PaperWidth, kPaperWidthValue},
    {"line-space-reduction", DirectSetting::LineSpaceReduction, kReductionValue},
    {"line-feed-reduction", DirectSetting::LineFeedReduction, kReductionValue},
    {"barcode-height-reduction", DirectSetting::BarcodeHeightReduction, kReductionValue},
    {"font-replacement", DirectSetting::FontReplacement, kFontValue},
    {"beep-time-after-cut", DirectSetting::BeepTimeAfterCut, kBeepValue},
    {"buzzer", DirectSetting::Buzzer, kOnOffValue},
    {"cash-drawer-on-cut", DirectSetting::CashDrawerOnCut, kOnOffValue},
    {"cover-close-cut", DirectSetting::CoverCloseCut, kOnOffValue},
    {"near-end-sensor", DirectSetting::NearEndSensor, kOnOffValue},
    // Interface page.
    {"baud-rate", DirectSetting::BaudRate, kBaudValue},
    {"ip-address", DirectSetting::IpAddress, kAddressValue},
    {"subnet-mask", DirectSetting::SubnetMask, kAddressValue},
    {"gateway", DirectSetting::Gateway, kAddressValue},
    {"all-addresses", DirectSetting::AllAddresses, kAllAddressValues},
    {"usb-mode", DirectSetting::UsbMode, kUsbModeValue},
    // NV page (the download has a command of its own).
    {"print-nv-logo", DirectSetting::PrintNvLogo, kNvLogoValues},
    {"delete-all-nv-logos", DirectSetting::DeleteAllNvLogos, {}},
    // BlackMark page.
    {"blackmark", DirectSetting::BlackMarkUse, kBlackMarkUseValue},
    {"blackmark-sensitivity-low", DirectSetting::SensitivityLow, kSensitivityValue},
    {"blackmark-sensitivity-high", DirectSetting::SensitivityHigh, kSensitivityValue},
    {"blackmark-distance", DirectSetting::BlackMarkDistance, kDistanceValue},
    {"cut-position", DirectSetting::CutPosition, kCutPositionValues},
    {"print-position", DirectSetting::PrintPosition, kPrintPositionValue},
    {"print-sample", DirectSetting::PrintSample, {}},
    {"feed-to-next-cut", DirectSetting::FeedToNextCutPosition, {}},
};

using Commands = ParseResult<std::vector<CommandBytes>, SettingRefusal>;
using Request = ParseResult<SettingRequest, SettingRefusal>;

// The values as the command table's fields take them (list values, numbers, address octets), and
// the millimetre texts the black-mark checks read themselves.
struct ReadValues {
    std::vector<std::uint16_t> fields;
    std::vector<std::string> millimetres;
};

SettingRefusal refusal(SettingRefusalKind kind, std::size_t at = 0) {
    return {kind, at, {}};
}

SettingRefusal windowRefusal(TranslatableText text, std::size_t at = 0) {
    return {SettingRefusalKind::WindowRefusal, at, text};
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The entries a text names: by token, or by number where the list takes numbers.
std::vector<std::uint16_t> entriesNamed(const ValueRule& rule, std::string_view text) {
    const std::string token = valueToken(text);
    const std::optional<int> number = rule.byNumberToo ? wholeNumber(text) : std::nullopt;
    std::vector<std::uint16_t> found;
    for (const NamedValue& entry : rule.names) {
        if (equalIgnoringCase(valueToken(entry.name), token) || number == entry.value) {
            found.push_back(entry.value);
        }
    }
    return found;
}

std::optional<SettingRefusal> readValue(const ValueRule& rule, std::string_view text,
                                        std::size_t at, ReadValues& read) {
    switch (rule.kind) {
        case ValueKind::Named: {
            const std::vector<std::uint16_t> found = entriesNamed(rule, text);
            if (found.size() != 1) {
                return refusal(found.empty() ? SettingRefusalKind::NotInList
                                             : SettingRefusalKind::AmbiguousName,
                               at);
            }
            read.fields.push_back(found.front());
            return std::nullopt;
        }
        case ValueKind::Number: {
            const std::optional<int> number = wholeNumber(text);
            if (!number || *number < rule.min || *number > rule.max) {
                return refusal(SettingRefusalKind::NotANumber, at);
            }
            read.fields.push_back(static_cast<std::uint16_t>(*number));
            return std::nullopt;
        }
        case ValueKind::Address: {
            in_addr address{};
            if (inet_pton(AF_INET, std::string(text).c_str(), &address) != 1) {
                return windowRefusal(kAddressRefusalText, at);
            }
            const auto* octets = reinterpret_cast<const std::uint8_t*>(&address.s_addr);
            read.fields.insert(read.fields.end(), octets, octets + 4);
            return std::nullopt;
        }
        case ValueKind::Millimetres:
            break;
    }
    read.millimetres.emplace_back(text);
    return std::nullopt;
}

Commands oneCommand(const std::optional<CommandBytes>& command) {
    if (!command) {
        return windowRefusal(kUnfitValueText);
    }
    return std::vector<CommandBytes>{*command};
}

Commands fromInput(const BlackMarkInput& input) {
    if (input.refusal) {
        return windowRefusal(refusalText(*input.refusal).text);
    }
    return std::vector<CommandBytes>{input.command};
}

// What the window's buttons send for the request.
Commands commandsFor(DirectSetting setting, const ReadValues& read) {
    switch (setting) {
        case DirectSetting::BlackMarkDistance:
            return fromInput(distanceInput(read.millimetres[0]));
        case DirectSetting::PrintPosition:
            return fromInput(printPositionInput(read.millimetres[0]));
        case DirectSetting::CutPosition:
            return fromInput(cutPositionInput(read.millimetres[0], read.millimetres[1]));
        case DirectSetting::PrintSample:
            return std::vector<CommandBytes>{sampleReceipt()};
        case DirectSetting::FeedToNextCutPosition: {
            // The text goes out as print data first, then the feed.
            Commands feed = oneCommand(feedToNextCutCommand());
            if (feed) {
                feed.value().insert(feed.value().begin(), CommandBytes(kFeedToNextCutText.begin(),
                                                                       kFeedToNextCutText.end()));
            }
            return feed;
        }
        default:
            if (const auto refused = addressRefusal(setting, read.fields)) {
                return windowRefusal(*refused);
            }
            return oneCommand(buildCommand(setting, read.fields));
    }
}

std::size_t requiredCount(std::span<const ValueRule> values) {
    return static_cast<std::size_t>(
        std::ranges::count_if(values, [](const ValueRule& rule) { return rule.fallback.empty(); }));
}

}  // namespace

std::span<const NamedSetting> namedSettings() {
    return kNamedSettings;
}

const NamedSetting* findNamedSetting(std::string_view name) {
    const auto found = std::ranges::find(kNamedSettings, name, &NamedSetting::name);
    return found == std::end(kNamedSettings) ? nullptr : found;
}

std::string valueToken(std::string_view name) {
    std::string token;
    bool gap = false;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_') {
            token += gap && !token.empty() ? "-" : "";
            token += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return token;
}

std::string acceptedValues(const ValueRule& value) {
    switch (value.kind) {
        case ValueKind::Named: {
            std::string names;
            for (const NamedValue& entry : value.names) {
                names += (names.empty() ? "" : ", ") + valueToken(entry.name);
                if (value.byNumberToo) {
                    names += " (" + std::to_string(entry.value) + ")";
                }
            }
            return names;
        }
        case ValueKind::Number:
            return std::to_string(value.min) + "-" + std::to_string(value.max);
        case ValueKind::Millimetres:
            return std::to_string(value.min) + " to " + std::to_string(value.max) + " mm";
        case ValueKind::Address:
            break;
    }
    return "A.B.C.D";
}

ParseResult<SettingRequest, SettingRefusal> readSetting(std::string_view name,
                                                        std::span<const std::string> values) {
    const NamedSetting* setting = findNamedSetting(name);
    if (setting == nullptr) {
        return refusal(SettingRefusalKind::UnknownName);
    }
    if (values.size() < requiredCount(setting->values) || values.size() > setting->values.size()) {
        return refusal(SettingRefusalKind::WrongValueCount);
    }
    ReadValues read;
    for (std::size_t at = 0; at < setting->values.size(); ++at) {
        const ValueRule& rule = setting->values[at];
        const std::string_view text = at < values.size() ? values[at] : rule.fallback;
        if (const std::optional<SettingRefusal> refused = readValue(rule, text, at, read)) {
            return *refused;
        }
    }
    Commands commands = commandsFor(setting->setting, read);
    if (!commands) {
        return commands.error();
    }
    return SettingRequest{setting, std::move(commands.value())};
}

std::optional<TranslatableText> addressRefusal(DirectSetting setting,
                                               std::span<const std::uint16_t> values) {
    constexpr std::size_t kOctets = 4;
    // Where the mask's octets start among the values.
    std::size_t first = 0;
    switch (setting) {
        case DirectSetting::SubnetMask:
            break;
        case DirectSetting::AllAddresses:
            first = kOctets;
            break;
        default:
            return std::nullopt;
    }
    if (values.size() < first + kOctets) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kOctets> mask{};
    std::ranges::transform(values.subspan(first, kOctets), mask.begin(),
                           [](std::uint16_t octet) { return static_cast<std::uint8_t>(octet); });
    if (isSubnetMask(mask)) {
        return std::nullopt;
    }
    return kSubnetMaskRefusal;
}

bool cutsOffLink(DirectSetting setting, ConnectionKind kind) {
    switch (setting) {
        case DirectSetting::BaudRate:
            return kind == ConnectionKind::Serial;
        case DirectSetting::IpAddress:
        case DirectSetting::SubnetMask:
        case DirectSetting::Gateway:
        case DirectSetting::AllAddresses:
            return kind == ConnectionKind::Ethernet;
        default:
            return false;
    }
}

}  // namespace korrin::direct

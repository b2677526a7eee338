// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/records/named_settings.h"

#include <algorithm>
#include <limits>

#include "models/printer_models.h"
#include "settings/records/record_codec.h"

namespace korrin {
namespace {

namespace words = setting_words;
using S = StoredSettings;

constexpr NamedSetting choice(const char* name, SettingsField field,
                              std::span<const char* const> shown,
                              std::span<const char* const> extendedBlockShown = {}) {
    return {name, SettingKind::Choice, field, nullptr, shown, extendedBlockShown};
}

constexpr NamedSetting address(const char* name, std::string S::*text) {
    return {name, SettingKind::Address, nullptr, text, {}, {}};
}

constexpr int kHighestPort = std::numeric_limits<std::uint16_t>::max();

const NamedSetting kNamedSettings[] = {
    choice("density", &S::density, words::kDensity),
    choice("paper-low-sensor", &S::paperLowSensor, words::kPaperLowSensor),
    choice("auto-cutter", &S::autoCutter, words::kAutoCutter),
    choice("beep-after-cut", &S::beepAfterCut, words::kSeconds),
    choice("printing-width", &S::printingWidth, words::kPrintingWidth),
    choice("rotate-180", &S::rotate180, words::kDisableEnable),
    choice("external-buzzer", &S::externalBuzzer, words::kSeconds),
    choice("error-beep", &S::errorBeep, words::kOnOff),
    choice("cut-melody", &S::cutMelody, words::kDisabledEnabled, words::kExtendedBlockCutMelody),
    choice("melody-kind", &S::melodyKind, words::kMelodyKind),
    choice("cut-on-cover-close", &S::cutOnCoverClose, words::kDisabledEnabled),
    choice("font-replace", &S::fontReplace, words::kFontReplace),
    choice("mac-os", &S::macOs, words::kDisabledEnabled),
    choice("re-stick-paper", &S::reStickPaper, words::kDisabledEnabled),
    choice("line-space-reduce", &S::lineSpaceReduce, words::kReduce),
    choice("line-feed-reduce", &S::lineFeedReduce, words::kReduce),
    choice("barcode-height-reduce", &S::barcodeHeightReduce, words::kReduce),
    choice("cover-close-feed", &S::coverCloseFeed, words::kCoverCloseFeed),
    choice("code-page", &S::codePage, words::kCodePage),
    choice("baud", &S::baudIndex, kRecordBaudRateEntries),
    choice("data-bits", &S::dataBits, kDataBitsEntries),
    choice("parity", &S::parity, kParityEntries),
    choice("stop-bits", &S::stopBits, kStopBitsEntries),
    choice("flow-control", &S::flowControl, kFlowControlEntries),
    address("ip", &S::ipAddress),
    address("mask", &S::subnetMask),
    address("gateway", &S::gateway),
    {"port", SettingKind::Port, &S::port, nullptr, {}, {}},
    {"dhcp", SettingKind::Switch, &S::dhcp, nullptr, {}, {}},
    choice("paper-width", &S::paperWidth, words::kPaperWidth),
    choice("back-feed", &S::backFeed, words::kExtendedDisableEnable),
    choice("taken-sensor", &S::takenSensor, words::kExtendedDisableEnable),
    choice("taken-sensor-level", &S::takenSensorLevel, words::kSensorLevel),
    choice("melody-volume", &S::melodyVolume, words::kMelodyVolume),
    choice("print-language", &S::printLanguage, words::kPrintLanguage),
    choice("cut-mode", &S::cutMode, words::kCutMode),
    choice("emulation", &S::emulation, words::kEmulation),
    choice("hangul-code", &S::hangulCode, words::kHangulCode),
    choice("auto-melody", &S::autoMelody, words::kDisableEnable),
    choice("melody-type", &S::melodyType, words::kMelodyType),
};

template <typename Range, typename Value>
bool holds(const Range& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// The field of a record that carries the setting's value.
SettingsField carrierOf(SettingsField field) {
    return holds(kPaperReduceParts, field) ? &S::paperReduce : field;
}

bool carriedByValueRecord(SettingsField carrier, const PrinterModel& model,
                          const StoredSettings& read, bool koreanInterface) {
    return std::any_of(
        kValueRecordLayouts.begin(), kValueRecordLayouts.end(), [&](const RecordLayout* layout) {
            const auto at = std::find(layout->fields.begin(), layout->fields.end(), carrier);
            if (at == layout->fields.end() || !model.records.has(layout->record) ||
                (layout->record == Record::Korea && !koreanInterface)) {
                return false;
            }
            // A printer that supports fewer values announces it by its reply length.
            const auto valueCount = writtenValueCount(*layout, read);
            return valueCount && at - layout->fields.begin() < *valueCount;
        });
}

bool carriedByExtendedBlock(SettingsField carrier, const PrinterModel& model) {
    return model.records.has(Record::ExtendedBlock) &&
           (carrier == &S::baudIndex ||
            std::any_of(extended_block::kFields.begin(), extended_block::kFields.end(),
                        [carrier](const extended_block::Field& f) { return f.field == carrier; }));
}

std::optional<int> wordIndex(std::span<const char* const> shown, std::string_view word) {
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [word](const char* entry) { return entry == word; });
    if (found == shown.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - shown.begin());
}

std::optional<int> choiceIndex(std::span<const char* const> shown, const SettingValue& value) {
    if (const auto* word = std::get_if<std::string>(&value)) {
        return wordIndex(shown, *word);
    }
    if (const auto* number = std::get_if<int>(&value)) {
        return wordIndex(shown, std::to_string(*number));
    }
    return std::nullopt;
}

}  // namespace

std::span<const NamedSetting> namedSettings() {
    return kNamedSettings;
}

const NamedSetting* findNamedSetting(std::string_view name) {
    const auto found = std::find_if(std::begin(kNamedSettings), std::end(kNamedSettings),
                                    [name](const NamedSetting& s) { return s.name == name; });
    return found == std::end(kNamedSettings) ? nullptr : &*found;
}

bool settingPresent(const NamedSetting& setting, const StoredSettings& read, bool koreanInterface) {
    const PrinterModel& model = printerModel(read.model);
    if (setting.kind != SettingKind::Choice) {
        return read.ethernetPresent == 1;
    }
    if (model.fixedOptions && holds(kFixedOptionFields, setting.field)) {
        return false;
    }
    const SettingsField carrier = carrierOf(setting.field);
    return carriedByValueRecord(carrier, model, read, koreanInterface) ||
           carriedByExtendedBlock(carrier, model);
}

std::vector<const NamedSetting*> presentSettings(const StoredSettings& read, bool koreanInterface) {
    std::vector<const NamedSetting*> present;
    for (const NamedSetting& setting : kNamedSettings) {
        if (settingPresent(setting, read, koreanInterface)) {
            present.push_back(&setting);
        }
    }
    return present;
}

std::span<const char* const> settingWords(const NamedSetting& setting, ModelCode model) {
    const bool blockWords =
        printerModel(model).extendedBlockItems && !setting.extendedBlockWords.empty();
    return blockWords ? setting.extendedBlockWords : setting.words;
}

SettingValue settingValue(const NamedSetting& setting, const StoredSettings& settings) {
    switch (setting.kind) {
        case SettingKind::Address:
            return settings.*setting.address;
        case SettingKind::Switch:
            return settings.*setting.field == 1;
        case SettingKind::Port:
            break;
        case SettingKind::Choice: {
            const auto shown = settingWords(setting, settings.model);
            const int value = settings.*setting.field;
            if (value >= 0 && static_cast<std::size_t>(value) < shown.size()) {
                return std::string(shown[static_cast<std::size_t>(value)]);
            }
            break;
        }
    }
    return settings.*setting.field;
}

bool storeSetting(const NamedSetting& setting, const SettingValue& value,
                  StoredSettings& settings) {
    switch (setting.kind) {
        case SettingKind::Choice: {
            const auto index = choiceIndex(settingWords(setting, settings.model), value);
            if (!index) {
                return false;
            }
            settings.*setting.field = *index;
            if (holds(kPaperReduceParts, setting.field)) {
                recomputePaperReduce(settings);
            }
            return true;
        }
        case SettingKind::Address: {
            const auto* text = std::get_if<std::string>(&value);
            const auto parsed = text ? parseDottedAddress(*text) : std::nullopt;
            if (parsed) {
                settings.*setting.address = formatDottedAddress(*parsed);
            }
            return parsed.has_value();
        }
        case SettingKind::Port: {
            const auto* number = std::get_if<int>(&value);
            const bool valid = number && *number >= 0 && *number <= kHighestPort;
            if (valid) {
                settings.*setting.field = *number;
            }
            return valid;
        }
        case SettingKind::Switch: {
            const auto* on = std::get_if<bool>(&value);
            if (on) {
                settings.*setting.field = *on ? 1 : 0;
            }
            return on != nullptr;
        }
    }
    return false;
}

std::vector<SettingChange> changedSettings(const StoredSettings& before,
                                           const StoredSettings& after, bool koreanInterface) {
    std::vector<SettingChange> changes;
    for (const NamedSetting* setting : presentSettings(after, koreanInterface)) {
        SettingValue from = settingValue(*setting, before);
        SettingValue to = settingValue(*setting, after);
        if (from != to) {
            changes.push_back({setting, std::move(from), std::move(to)});
        }
    }
    return changes;
}

std::string settingValueText(const SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* on = std::get_if<bool>(&value)) {
        return *on ? "true" : "false";
    }
    return std::to_string(std::get<int>(value));
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "fuzz_support.h"

#include <array>
#include <vector>

namespace korrin::fuzz {
namespace {

constexpr int kSentinel = -7;
constexpr const char* kSentinelText = "sentinel";

// The fields besides its value fields that the store step of a record sets.
constexpr std::array<SettingsField, 1> kPrinterExtras{&StoredSettings::printerReplyLength};
constexpr std::array<SettingsField, 5> kOption2Extras{
    &StoredSettings::option2Present, &StoredSettings::option2ExtraLength,
    &StoredSettings::lineSpaceReduce, &StoredSettings::lineFeedReduce,
    &StoredSettings::barcodeHeightReduce};
constexpr std::array<SettingsField, 3> kEthernetFields{
    &StoredSettings::ethernetPresent, &StoredSettings::port, &StoredSettings::dhcp};
constexpr std::array<SettingsField, 5> kExtendedBlockExtras{
    &StoredSettings::baudIndex, &StoredSettings::macOs, &StoredSettings::lineSpaceReduce,
    &StoredSettings::lineFeedReduce, &StoredSettings::barcodeHeightReduce};

std::vector<SettingsField> fieldsOf(Record record) {
    std::vector<SettingsField> fields;
    const auto add = [&fields](std::span<const SettingsField> more) {
        fields.insert(fields.end(), more.begin(), more.end());
    };
    if (const RecordLayout* layout = valueRecordLayout(record)) {
        add(layout->fields);
    }
    switch (record) {
        case Record::Printer:
            add(kPrinterExtras);
            break;
        case Record::Option2:
            add(kOption2Extras);
            break;
        case Record::Ethernet:
            add(kEthernetFields);
            break;
        case Record::ExtendedBlock:
            for (const auto& [offset, field] : extended_block::kFields) {
                fields.push_back(field);
            }
            add(kExtendedBlockExtras);
            break;
        default:
            break;
    }
    return fields;
}

void resetRecordFields(Record record, StoredSettings& settings) {
    for (const SettingsField field : fieldsOf(record)) {
        settings.*field = kSentinel;
    }
    if (record == Record::Ethernet) {
        for (const auto& address : kEthernetAddressFields) {
            settings.*address.text = kSentinelText;
        }
    }
}

}  // namespace

const StoredSettings& sentinelSettings() {
    static const StoredSettings sentinel = [] {
        StoredSettings settings;
        for (const Record record : {Record::Serial, Record::Printer, Record::Width, Record::Korea,
                                    Record::Option2, Record::Ethernet, Record::ExtendedBlock}) {
            resetRecordFields(record, settings);
        }
        return settings;
    }();
    return sentinel;
}

void requireStoreStaysInsideItsRecord(Record record, Input reply) {
    StoredSettings stored = sentinelSettings();
    const bool refused = storeReply(record, reply, stored).has_value();
    require(!refused || stored == sentinelSettings(), "a refused reply stores nothing");
    resetRecordFields(record, stored);
    require(stored == sentinelSettings(), "storing touches only the fields of its record");
}

void requireWithinRange(SettingsField field, int value) {
    const FieldRange& range = fieldRange(field);
    require(range.rule == OutOfRangeRule::ShowUnknown ||
                (value >= range.lowest && value <= range.highest),
            "a value that parses is within its field's range");
}

}  // namespace korrin::fuzz

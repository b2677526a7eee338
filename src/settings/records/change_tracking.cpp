// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/records/change_tracking.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "models/printer_models.h"

namespace korrin {
namespace {

bool fieldsDiffer(std::span<const SettingsField> fields, const StoredSettings& settings,
                  const StoredSettings& asRead) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](SettingsField field) { return settings.*field != asRead.*field; });
}

}  // namespace

bool ethernetFieldsDiffer(const StoredSettings& settings, const StoredSettings& asRead) {
    const bool addressDiffers =
        std::any_of(kEthernetAddressFields.begin(), kEthernetAddressFields.end(),
                    [&](const EthernetAddressField& address) {
                        return settings.*address.text != asRead.*address.text;
                    });
    return addressDiffers || settings.port != asRead.port || settings.dhcp != asRead.dhcp;
}

bool editableFieldsDiffer(const StoredSettings& settings, const StoredSettings& asRead) {
    const bool recordValueDiffers = std::any_of(
        kValueRecordLayouts.begin(), kValueRecordLayouts.end(),
        [&](const RecordLayout* layout) { return fieldsDiffer(layout->fields, settings, asRead); });
    return recordValueDiffers || fieldsDiffer(kExtendedOnlyFields, settings, asRead) ||
           ethernetFieldsDiffer(settings, asRead);
}

bool recordChanged(const RecordLayout& layout, int valueCount, const StoredSettings& settings,
                   const StoredSettings& asRead) {
    const auto count =
        std::min(layout.fields.size(), static_cast<std::size_t>(std::max(valueCount, 0)));
    return fieldsDiffer(layout.fields.first(count), settings, asRead);
}

std::vector<Record> recordWriteOrder(ModelCode model) {
    const RecordSet records = printerModel(model).records;
    std::vector<Record> order;
    std::copy_if(kRecordOrder.begin(), kRecordOrder.end(), std::back_inserter(order),
                 [records](Record record) { return records.has(record); });
    return order;
}

std::optional<CommandBytes> changedRecordWrite(Record record, const StoredSettings& settings,
                                               const StoredSettings& asRead, bool koreanInterface) {
    if (record == Record::ExtendedBlock) {
        const auto block = buildExtendedBlock(settings);
        return CommandBytes(block.begin(), block.end());
    }
    const RecordLayout* layout = valueRecordLayout(record);
    if (layout == nullptr || (record == Record::Korea && !koreanInterface)) {
        return std::nullopt;
    }
    const auto valueCount = writtenValueCount(*layout, settings);
    if (!valueCount || !recordChanged(*layout, *valueCount, settings, asRead)) {
        return std::nullopt;
    }
    return recordWriteCommand(*layout, settings, *valueCount);
}

std::vector<Record> recordsToWrite(const StoredSettings& settings, const StoredSettings& asRead,
                                   bool koreanInterface) {
    std::vector<Record> records;
    for (const Record record : recordWriteOrder(settings.model)) {
        if (changedRecordWrite(record, settings, asRead, koreanInterface)) {
            records.push_back(record);
        }
    }
    return records;
}

}  // namespace korrin

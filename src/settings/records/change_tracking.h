// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What differs from the values last read or saved, and so what a save writes.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "settings/records/record_codec.h"
#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"

namespace korrin {

// True when a field the user can edit differs from asRead: the SERIAL, PRINTER, WIDTH, KOREA and
// OPTION2 values, the extended fields and the ETHERNET fields (addresses compared as text).
// Identification and presence fields do not count.
bool editableFieldsDiffer(const StoredSettings& settings, const StoredSettings& asRead);

// True when an address (compared as text), the port or the DHCP choice of the ETHERNET record
// differs from asRead.
bool ethernetFieldsDiffer(const StoredSettings& settings, const StoredSettings& asRead);

// True when one of the first valueCount values of the record differs from asRead.
bool recordChanged(const RecordLayout& layout, int valueCount, const StoredSettings& settings,
                   const StoredSettings& asRead);

// The records a save goes through for this model, in order. The ETHERNET record follows them,
// after its own exchange.
std::vector<Record> recordWriteOrder(ModelCode model);

// The command a save sends for this record: nullopt when none of the values it carries changed,
// when the printer's reply length selects no write, or (KOREA) when the interface is not Korean.
// The ExtendedBlock is always written.
std::optional<CommandBytes> changedRecordWrite(Record record, const StoredSettings& settings,
                                               const StoredSettings& asRead, bool koreanInterface);

// The records of recordWriteOrder that a save writes.
std::vector<Record> recordsToWrite(const StoredSettings& settings, const StoredSettings& asRead,
                                   bool koreanInterface);

}  // namespace korrin

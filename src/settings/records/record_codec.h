// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Builds the write commands of the settings records and stores their replies into StoredSettings.
// A parser uses only the bytes that arrived: a field whose byte did not come keeps its value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"

namespace korrin {

using CommandBytes = std::vector<std::uint8_t>;
using ReplyBytes = std::span<const std::uint8_t>;

// How many values the write of this record carries for this printer; nullopt when the printer's
// reply length matches no variant, and the record is never written.
std::optional<int> writtenValueCount(const RecordLayout& layout, const StoredSettings& settings);
// The low bytes of the first valueCount fields after the write prefix, then the padding.
CommandBytes recordWriteCommand(const RecordLayout& layout, const StoredSettings& settings,
                                int valueCount);
// The write of this record for this printer, or nullopt as for writtenValueCount.
std::optional<CommandBytes> recordWriteCommand(const RecordLayout& layout,
                                               const StoredSettings& settings);

// Value n of the record from reply byte n, for every value whose byte arrived.
void storeRecordValues(const RecordLayout& layout, ReplyBytes reply, StoredSettings& settings);
void storeSerialReply(ReplyBytes reply, StoredSettings& settings);
// Also keeps the reply length, which selects the write variant.
void storePrinterReply(ReplyBytes reply, StoredSettings& settings);
// An empty reply (no WIDTH record) sets printingWidth to 0.
void storeWidthReply(ReplyBytes reply, StoredSettings& settings);
void storeKoreaReply(ReplyBytes reply, StoredSettings& settings);
// An empty reply (no OPTION2 record) sets every OPTION2 field to 0 and coverCloseFeed to 2.
void storeOption2Reply(ReplyBytes reply, StoredSettings& settings);
// Sets ethernetPresent, and the addresses, port and dhcp from a reply of at least 28 bytes.
void storeEthernetReply(ReplyBytes reply, StoredSettings& settings);
// Stores the ExtendedBlock fields of a QG reply; bytes that did not come read as 0, as in the
// cleared reply buffer. Sets macOs to 1, which the PX207 always has.
void storeExtendedBlockReply(ReplyBytes reply, StoredSettings& settings);

// The six-byte field of an accepted "#ETHERNET1R" reply.
std::optional<EthernetInterfaceField> acceptEthernetAddressReply(ReplyBytes reply);
// "#ETHERNET0W" with the field from "#ETHERNET1R"; nullopt when an address text is not a
// dotted IPv4 address.
std::optional<std::array<std::uint8_t, ethernet_layout::kWriteLength>> buildEthernetWrite(
    const StoredSettings& settings, const EthernetInterfaceField& interfaceField);
// The QS block from the current fields.
std::array<std::uint8_t, extended_block::kLength> buildExtendedBlock(
    const StoredSettings& settings);

// The block's baud rate for baudIndex: 9600 for any index the block cannot carry.
std::uint32_t extendedBlockBaudRate(int baudIndex);
// baudIndex for a rate the block carries; nullopt for any other rate.
std::optional<int> baudIndexForRate(std::uint32_t rate);

// paperReduce into its three two-bit fields, and back (each taken modulo 4).
void splitPaperReduce(StoredSettings& settings);
void recomputePaperReduce(StoredSettings& settings);

std::string formatDottedAddress(std::span<const std::uint8_t, 4> address);
// Four decimal numbers 0..255 separated by points, nothing else.
std::optional<Ipv4Bytes> parseDottedAddress(std::string_view text);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Builds the write commands of the settings records, parses their replies and stores them into
// StoredSettings. A parser uses only the bytes that arrived: a field whose byte did not come keeps
// its value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection/parse_result.h"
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

// The value bytes of a record reply that arrived: values[n - 1] is value n.
struct RecordReply {
    std::vector<int> values;
    int length = 0;  // of the whole reply, which some records read as a variant or as absence

    bool operator==(const RecordReply&) const = default;
};

// Value n of the record from reply byte n (byte 0 carries nothing), for every value whose byte
// arrived. Taken with what was wrong: an empty reply (Missing: an absent record), a variant with
// fewer values than the record has (Short), a value its field shows as unknown (OutOfRange).
// Fails for a length no printer sends (Short, or BadFraming when longer: the reply broke off or
// ran on) and for a value its field cannot show (see kFieldRanges).
ParseResult<RecordReply> parseRecordReply(const RecordLayout& layout, ReplyBytes reply);
// The values that arrived; the PRINTER and OPTION2 records also keep the reply length, which
// selects the write variant. An empty WIDTH reply (no WIDTH record) sets printingWidth to 0; an
// empty OPTION2 reply sets every OPTION2 field to 0 and coverCloseFeed to 2.
void storeRecordReply(const RecordLayout& layout, const RecordReply& reply,
                      StoredSettings& settings);

// The fields of a "#ETHERNET0R" reply.
struct EthernetReply {
    bool present = false;  // a reply shorter than 28 bytes means no Ethernet interface
    std::array<Ipv4Bytes, kEthernetAddressFields.size()> addresses{};
    int port = 0;
    int dhcp = 0;

    bool operator==(const EthernetReply&) const = default;
};
// Taken with what was wrong: a reply shorter than the record (Short, or Missing when empty: no
// Ethernet interface), a separator that is not "_" (BadFraming; the separators are not checked).
// Fails for a reply longer than the record (BadFraming) and for a dhcp byte other than 0 and 1.
ParseResult<EthernetReply> parseEthernetReply(ReplyBytes reply);
// Sets ethernetPresent, and the addresses, port and dhcp of a present record.
void storeEthernetReply(const EthernetReply& reply, StoredSettings& settings);

// The fields of a QG reply in the order of extended_block::kFields.
struct ExtendedBlockReply {
    std::array<int, extended_block::kFields.size()> values{};
    int baudIndex = 0;

    bool operator==(const ExtendedBlockReply&) const = default;
};
// Fails for anything but the whole block (Missing, Short, BadFraming when it runs on), a value its
// field cannot show and a baud rate the block does not carry. Taken with what was wrong: a header
// that is not ESC "#tarvo" n "QG" (BadFraming), a value its field shows as unknown (OutOfRange).
ParseResult<ExtendedBlockReply> parseExtendedBlockReply(ReplyBytes reply);
// Stores the fields, baudIndex and the parts of paperReduce; sets macOs to 1, which the PX207
// always has.
void storeExtendedBlockReply(const ExtendedBlockReply& reply, StoredSettings& settings);

// Parses the reply to the read of record and stores what it carries; the reason when the reply
// fails to parse, and then settings is left as it was.
std::optional<ParseError> storeReply(Record record, ReplyBytes reply, StoredSettings& settings);

// The layout of a record that carries value bytes; nullptr for the ETHERNET record and the
// ExtendedBlock.
const RecordLayout* valueRecordLayout(Record record);
// The range of a field of kFieldRanges.
const FieldRange& fieldRange(SettingsField field);

// The six-byte field of a "#ETHERNET1R" reply: at least 8 bytes, "_" at byte 0, 0 at byte 7.
ParseResult<EthernetInterfaceField> parseEthernetAddressReply(ReplyBytes reply);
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

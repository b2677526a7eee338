// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The byte layouts of the settings records of the command-string printers: every command, reply
// offset and value table in one place, shared by the command builders, the reply parsers and the
// virtual printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "connection/serial_parameters.h"
#include "settings/records/stored_settings.h"

namespace korrin {

inline constexpr std::uint8_t kEsc = 0x1B;

// ESC followed by the characters of text (without its NUL): N bytes in all.
template <std::size_t N>
consteval std::array<std::uint8_t, N> escCommand(const char (&text)[N]) {
    std::array<std::uint8_t, N> bytes{};
    bytes[0] = kEsc;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        bytes[i + 1] = static_cast<std::uint8_t>(text[i]);
    }
    return bytes;
}

// ESC "=" 1 selects the printer, GS "I" 1 asks its model ID: one byte, not used.
inline constexpr std::array<std::uint8_t, 6> kSelectAndAskModelId{0x1B, 0x3D, 0x01,
                                                                  0x1D, 0x49, 0x01};
inline constexpr std::size_t kModelIdReplyLength = 1;

inline constexpr auto kSerialRead = escCommand("#SERIALR");
inline constexpr auto kSerialWritePrefix = escCommand("#SERIALW");
inline constexpr auto kPrinterRead = escCommand("#PRINTERR");
inline constexpr auto kPrinterWritePrefix = escCommand("#PRINTERW");
inline constexpr auto kWidthRead = escCommand("#WIDTHR");
inline constexpr auto kWidthWritePrefix = escCommand("#WIDTHW");
inline constexpr auto kKoreaRead = escCommand("#KOREAR");
inline constexpr auto kKoreaWritePrefix = escCommand("#KOREAW");
inline constexpr auto kOption2Read = escCommand("#OPTION2R");
inline constexpr auto kOption2WritePrefix = escCommand("#OPTION2W");
inline constexpr auto kEthernetRead = escCommand("#ETHERNET0R");
inline constexpr auto kEthernetWritePrefix = escCommand("#ETHERNET0W");
// Asks the Ethernet interface for the six-byte field the Ethernet write has to carry.
inline constexpr auto kEthernetAddressRead = escCommand("#ETHERNET1R");

// Settings replies are read into a cleared buffer of this size.
inline constexpr int kRecordReplyCapacity = 256;

// A field of StoredSettings that travels as one value byte.
using SettingsField = int StoredSettings::*;

// A printer that supports fewer values says so by the length of its reply. A variant applies when
// the layout's variantKey field holds its key.
struct WriteVariant {
    int key;
    int valueCount;
};

// A record exchanged as ESC "#<NAME>R" (reply: one byte not interpreted, then value n at byte n)
// and ESC "#<NAME>W" followed by the value bytes.
struct RecordLayout {
    Record record;
    std::span<const std::uint8_t> readCommand;
    std::span<const std::uint8_t> writePrefix;
    std::span<const SettingsField> fields;  // value n is fields[n - 1]
    // Empty: the write carries every field. Otherwise the variant whose key equals variantKey.
    SettingsField variantKey;
    std::span<const WriteVariant> variants;
    std::size_t writePadding;  // zero bytes after the values
};

inline constexpr std::array<SettingsField, 5> kSerialFields{
    &StoredSettings::baudIndex, &StoredSettings::flowControl, &StoredSettings::dataBits,
    &StoredSettings::parity, &StoredSettings::stopBits};

inline constexpr std::array<SettingsField, 8> kPrinterFields{
    &StoredSettings::density,      &StoredSettings::paperLowSensor, &StoredSettings::autoCutter,
    &StoredSettings::beepAfterCut, &StoredSettings::codePage,       &StoredSettings::printerByte6,
    &StoredSettings::rotate180,    &StoredSettings::externalBuzzer};

inline constexpr std::array<SettingsField, 1> kWidthFields{&StoredSettings::printingWidth};

inline constexpr std::array<SettingsField, 4> kKoreaFields{
    &StoredSettings::emulation, &StoredSettings::hangulCode, &StoredSettings::autoMelody,
    &StoredSettings::melodyType};

inline constexpr std::array<SettingsField, 9> kOption2Fields{
    &StoredSettings::errorBeep,     &StoredSettings::cutMelody,
    &StoredSettings::melodyKind,    &StoredSettings::cutOnCoverClose,
    &StoredSettings::fontReplace,   &StoredSettings::macOs,
    &StoredSettings::reStickPaper,  &StoredSettings::paperReduce,
    &StoredSettings::coverCloseFeed};

// Value number of paperReduce in the OPTION2 record.
inline constexpr std::size_t kOption2PaperReduceValue = 8;
static_assert(kOption2Fields[kOption2PaperReduceValue - 1] == &StoredSettings::paperReduce);

// PRINTER replies of 8, 9 or 10 bytes carry 6, 7 or 8 values.
inline constexpr std::array<WriteVariant, 3> kPrinterVariants{{{8, 6}, {9, 7}, {10, 8}}};
// OPTION2 replies of 10 or 11 bytes carry 8 or 9 values; the key is the reply length minus 10.
inline constexpr int kOption2BaseReplyLength = 10;
inline constexpr std::array<WriteVariant, 2> kOption2Variants{{{0, 8}, {1, 9}}};
// coverCloseFeed of a printer without the OPTION2 record (50 mm).
inline constexpr int kAbsentCoverCloseFeed = 2;

inline constexpr RecordLayout kSerialRecord{
    Record::Serial, kSerialRead, kSerialWritePrefix, kSerialFields, nullptr, {}, 0};
inline constexpr RecordLayout kPrinterRecord{Record::Printer,
                                             kPrinterRead,
                                             kPrinterWritePrefix,
                                             kPrinterFields,
                                             &StoredSettings::printerReplyLength,
                                             kPrinterVariants,
                                             0};
// The printers take the WIDTH write as 11 bytes: two zero bytes follow the value.
inline constexpr RecordLayout kWidthRecord{
    Record::Width, kWidthRead, kWidthWritePrefix, kWidthFields, nullptr, {}, 2};
inline constexpr RecordLayout kKoreaRecord{
    Record::Korea, kKoreaRead, kKoreaWritePrefix, kKoreaFields, nullptr, {}, 0};
inline constexpr RecordLayout kOption2Record{Record::Option2,
                                             kOption2Read,
                                             kOption2WritePrefix,
                                             kOption2Fields,
                                             &StoredSettings::option2ExtraLength,
                                             kOption2Variants,
                                             0};

// A record reply is a lead byte, the values and a closing byte. Printers that support fewer
// values send less; a reply of the whole record's length is complete at once.
constexpr std::size_t wholeReplyLength(const RecordLayout& layout) {
    return layout.fields.size() + 2;
}

// The records that carry value bytes, in the order of the read.
inline constexpr std::array<const RecordLayout*, 5> kValueRecordLayouts{
    &kSerialRecord, &kPrinterRecord, &kWidthRecord, &kKoreaRecord, &kOption2Record};

constexpr std::size_t writeCommandLength(const RecordLayout& layout, int valueCount) {
    return layout.writePrefix.size() + static_cast<std::size_t>(valueCount) + layout.writePadding;
}

static_assert(writeCommandLength(kSerialRecord, 5) == 14);
static_assert(writeCommandLength(kPrinterRecord, 6) == 16);
static_assert(writeCommandLength(kPrinterRecord, 8) == 18);
static_assert(writeCommandLength(kWidthRecord, 1) == 11);
static_assert(writeCommandLength(kKoreaRecord, 4) == 12);
static_assert(writeCommandLength(kOption2Record, 9) == 19);

// The ETHERNET record: the "#ETHERNET0R" reply and the payload of "#ETHERNET0W" share these
// offsets. Addresses go most significant byte first, the port big-endian.
namespace ethernet_layout {
inline constexpr std::uint8_t kSeparator = '_';
inline constexpr std::array<std::size_t, 6> kSeparatorOffsets{0, 7, 12, 17, 22, 25};
inline constexpr std::size_t kInterfaceField = 1;
inline constexpr std::size_t kInterfaceFieldSize = 6;
inline constexpr std::size_t kIpAddress = 8;
inline constexpr std::size_t kSubnetMask = 13;
inline constexpr std::size_t kGateway = 18;
inline constexpr std::size_t kPort = 23;
inline constexpr std::size_t kDhcp = 26;
inline constexpr std::size_t kPayloadLength = 27;
// The "#ETHERNET0R" reply of an Ethernet interface; a shorter one means the printer has none.
inline constexpr std::size_t kReplyLength = 28;
inline constexpr std::size_t kWriteLength = kEthernetWritePrefix.size() + kPayloadLength;
static_assert(kWriteLength == 39);

// The "#ETHERNET1R" reply: "_", the six-byte field, then a 0 byte.
inline constexpr std::size_t kAddressReplyMinimumLength = 8;
inline constexpr std::size_t kAddressReplyEnd = 7;
}  // namespace ethernet_layout

using EthernetInterfaceField = std::array<std::uint8_t, ethernet_layout::kInterfaceFieldSize>;
using Ipv4Bytes = std::array<std::uint8_t, 4>;

// The dotted-text address fields and where their bytes go in the ETHERNET layout.
struct EthernetAddressField {
    std::string StoredSettings::*text;
    std::size_t offset;
};
inline constexpr std::array<EthernetAddressField, 3> kEthernetAddressFields{{
    {&StoredSettings::ipAddress, ethernet_layout::kIpAddress},
    {&StoredSettings::subnetMask, ethernet_layout::kSubnetMask},
    {&StoredSettings::gateway, ethernet_layout::kGateway},
}};

// The PX207's ExtendedBlock: the QS write and the QG reply share this layout; offsets count the
// ten header bytes. Everything not listed is 0.
namespace extended_block {
inline constexpr std::size_t kLength = 210;
inline constexpr std::size_t kHeaderLength = 10;
inline constexpr auto kMakerEscape = escCommand("#tarvo");
inline constexpr std::size_t kCountOffset = kMakerEscape.size();
inline constexpr std::uint8_t kWriteCount = 0xCA;  // bytes after the count byte: 202
inline constexpr std::uint8_t kRequestCount = 0x02;
inline constexpr std::size_t kBaudRate = 38;  // 32-bit little-endian bits per second
inline constexpr std::size_t kBaudRateSize = 4;

inline constexpr std::array<std::uint8_t, kHeaderLength> kReadRequest{
    0x1B, '#', 't', 'a', 'r', 'v', 'o', kRequestCount, 'Q', 'G'};
inline constexpr std::array<std::uint8_t, kHeaderLength> kWriteHeader{
    0x1B, '#', 't', 'a', 'r', 'v', 'o', kWriteCount, 'Q', 'S'};

struct Field {
    std::size_t offset;
    SettingsField field;
};
inline constexpr std::array<Field, 21> kFields{{
    {11, &StoredSettings::autoCutter},       {12, &StoredSettings::beepAfterCut},
    {13, &StoredSettings::rotate180},        {14, &StoredSettings::cutMelody},
    {24, &StoredSettings::paperWidth},       {25, &StoredSettings::errorBeep},
    {26, &StoredSettings::melodyKind},       {27, &StoredSettings::cutOnCoverClose},
    {28, &StoredSettings::fontReplace},      {29, &StoredSettings::reStickPaper},
    {30, &StoredSettings::paperReduce},      {36, &StoredSettings::parity},
    {37, &StoredSettings::dataBits},         {42, &StoredSettings::stopBits},
    {43, &StoredSettings::flowControl},      {76, &StoredSettings::melodyVolume},
    {77, &StoredSettings::printLanguage},    {78, &StoredSettings::backFeed},
    {79, &StoredSettings::takenSensor},      {80, &StoredSettings::cutMode},
    {81, &StoredSettings::takenSensorLevel},
}};

// baudIndex n travels as kBaudRates[n]; index 6 (2400) and any other go as the first.
inline constexpr auto kBaudRates =
    firstBaudRates<kCommonBaudRateCount>(&korrin::BaudRate::bitsPerSecond);
}  // namespace extended_block

// What a read does with a value byte outside its field's values.
enum class OutOfRangeRule {
    // The field keeps the byte as read: its control shows no selection, and a save writes the
    // byte back unchanged.
    ShowUnknown,
    // No control can show the value without turning it into another one: the read fails.
    FailRead,
};

// The values a field can take, lowest to highest.
struct FieldRange {
    SettingsField field;
    const char* name;
    int lowest;
    int highest;
    OutOfRangeRule rule;
};

inline constexpr auto kShowUnknown = OutOfRangeRule::ShowUnknown;
inline constexpr std::array<FieldRange, 35> kFieldRanges{{
    {&StoredSettings::baudIndex, "baudIndex", 0, 6, kShowUnknown},
    {&StoredSettings::flowControl, "flowControl", 0, 1, kShowUnknown},
    {&StoredSettings::dataBits, "dataBits", 0, 1, kShowUnknown},
    {&StoredSettings::parity, "parity", 0, 2, kShowUnknown},
    {&StoredSettings::stopBits, "stopBits", 0, 1, kShowUnknown},
    {&StoredSettings::density, "density", 0, 2, kShowUnknown},
    {&StoredSettings::paperLowSensor, "paperLowSensor", 0, 1, kShowUnknown},
    {&StoredSettings::autoCutter, "autoCutter", 0, 1, kShowUnknown},
    {&StoredSettings::beepAfterCut, "beepAfterCut", 0, 3, kShowUnknown},
    {&StoredSettings::codePage, "codePage", 0, 36, kShowUnknown},
    // Edited by no control and written back as read: every byte is a value.
    {&StoredSettings::printerByte6, "printerByte6", 0, 255, kShowUnknown},
    {&StoredSettings::rotate180, "rotate180", 0, 1, kShowUnknown},
    {&StoredSettings::externalBuzzer, "externalBuzzer", 0, 3, kShowUnknown},
    {&StoredSettings::printingWidth, "printingWidth", 0, 1, kShowUnknown},
    {&StoredSettings::emulation, "emulation", 0, 2, kShowUnknown},
    {&StoredSettings::hangulCode, "hangulCode", 0, 1, kShowUnknown},
    {&StoredSettings::autoMelody, "autoMelody", 0, 1, kShowUnknown},
    {&StoredSettings::melodyType, "melodyType", 0, 1, kShowUnknown},
    {&StoredSettings::errorBeep, "errorBeep", 0, 1, kShowUnknown},
    // 2 (external melody) exists on the PX207 only.
    {&StoredSettings::cutMelody, "cutMelody", 0, 2, kShowUnknown},
    {&StoredSettings::melodyKind, "melodyKind", 0, 2, kShowUnknown},
    {&StoredSettings::cutOnCoverClose, "cutOnCoverClose", 0, 1, kShowUnknown},
    {&StoredSettings::fontReplace, "fontReplace", 0, 3, kShowUnknown},
    {&StoredSettings::macOs, "macOs", 0, 1, kShowUnknown},
    {&StoredSettings::reStickPaper, "reStickPaper", 0, 1, kShowUnknown},
    // Three two-bit fields; bits 6-7 are 0. The lists show the two-bit fields only, and an edit
    // recomputes the byte from them, which would clear set high bits.
    {&StoredSettings::paperReduce, "paperReduce", 0, 0x3F, OutOfRangeRule::FailRead},
    {&StoredSettings::coverCloseFeed, "coverCloseFeed", 0, 2, kShowUnknown},
    {&StoredSettings::paperWidth, "paperWidth", 0, 1, kShowUnknown},
    {&StoredSettings::backFeed, "backFeed", 0, 1, kShowUnknown},
    {&StoredSettings::melodyVolume, "melodyVolume", 0, 3, kShowUnknown},
    {&StoredSettings::printLanguage, "printLanguage", 0, 4, kShowUnknown},
    {&StoredSettings::cutMode, "cutMode", 0, 2, kShowUnknown},
    {&StoredSettings::takenSensor, "takenSensor", 0, 1, kShowUnknown},
    {&StoredSettings::takenSensorLevel, "takenSensorLevel", 0, 3, kShowUnknown},
    // A check box, and the write sends 1 for 1 and 0 for anything else.
    {&StoredSettings::dhcp, "dhcp", 0, 1, OutOfRangeRule::FailRead},
}};

consteval bool hasFieldRange(SettingsField field) {
    for (const FieldRange& range : kFieldRanges) {
        if (range.field == field) {
            return true;
        }
    }
    return false;
}

consteval bool everyRecordFieldHasARange() {
    for (const RecordLayout* layout : kValueRecordLayouts) {
        for (const SettingsField field : layout->fields) {
            if (!hasFieldRange(field)) {
                return false;
            }
        }
    }
    for (const auto& [offset, field] : extended_block::kFields) {
        if (!hasFieldRange(field)) {
            return false;
        }
    }
    return hasFieldRange(&StoredSettings::dhcp);
}
static_assert(everyRecordFieldHasARange());

// The fields that only the ExtendedBlock carries.
inline constexpr std::array<SettingsField, 7> kExtendedOnlyFields{
    &StoredSettings::paperWidth,      &StoredSettings::backFeed, &StoredSettings::melodyVolume,
    &StoredSettings::printLanguage,   &StoredSettings::cutMode,  &StoredSettings::takenSensor,
    &StoredSettings::takenSensorLevel};

}  // namespace korrin

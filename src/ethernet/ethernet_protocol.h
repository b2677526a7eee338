// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The two UDP protocols of the printers' Ethernet interfaces: 128-byte text records on port 27700
// and, for newer interfaces, short "XP0001" binary frames on port 9000. Layouts, the checksum, the
// request builders and the parser of every datagram an interface may send back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "connection/parse_result.h"
#include "ethernet/crc32_lsb.h"
#include "settings/records/record_layouts.h"

namespace korrin {

inline constexpr std::uint16_t kTextProtocolPort = 27700;
inline constexpr std::uint16_t kBinaryProtocolPort = 9000;
// The TCP port of a printer whose record names none.
inline constexpr std::uint16_t kDefaultPrinterPort = 9100;

// A field of a fixed layout: where it starts and how many bytes it takes.
struct LayoutField {
    std::size_t offset;
    std::size_t width;
};

// The PrinterRecord: 128 ASCII bytes, numbers as hexadecimal digits.
namespace printer_record {
inline constexpr std::size_t kLength = 128;
// Crc32Lsb of bytes 8-127 as 8 digits: written lower case, compared upper case on receipt.
inline constexpr LayoutField kChecksum{0, 8};
inline constexpr std::size_t kChecksummedFrom = 8;
inline constexpr LayoutField kCode{8, 2};
inline constexpr LayoutField kMac{10, 12};
// Addresses first octet first.
inline constexpr LayoutField kIpAddress{22, 8};
inline constexpr LayoutField kNetmask{30, 8};
inline constexpr LayoutField kGateway{38, 8};
// Read low byte first ("8C23" is 9100); a save record writes it most significant first ("238C").
inline constexpr LayoutField kPort{46, 4};
inline constexpr LayoutField kDhcp{50, 1};
// "VERX" in records that stand for a binary-protocol interface.
inline constexpr LayoutField kBinaryMarker{51, 4};
// " 2.30" style: byte 60 a space, 61 the major digit, 62 a point, 63-64 the minor digits, 65 '0'.
inline constexpr LayoutField kFirmwareVersion{60, 6};
inline constexpr std::size_t kVersionMajor = 61;
inline constexpr std::array<std::size_t, 2> kVersionMinor{63, 64};

inline constexpr std::string_view kSearchAllCode = "00";
inline constexpr std::string_view kSearchByMacCode = "01";
inline constexpr std::string_view kSaveCode = "10";
inline constexpr std::string_view kSearchReplyCode = "20";
inline constexpr std::string_view kSaveReplyCode = "21";
inline constexpr std::string_view kBinaryMarkerText = "VERX";
inline constexpr char kVersionLead = ' ';
inline constexpr char kVersionEnd = '0';
inline constexpr std::string_view kUnreadableVersion = "??.??";

static_assert(kFirmwareVersion.offset + kFirmwareVersion.width <= kLength);
static_assert(kBinaryMarker.offset == kDhcp.offset + kDhcp.width);
}  // namespace printer_record

// The binary frames. Addresses first octet first, the port low byte first.
namespace binary_frame {
inline constexpr std::string_view kFramePrefix = "XP0001";
inline constexpr std::string_view kFindRequest = "XP0001FIND";
inline constexpr std::string_view kSaveHeader = "XP0001SAVE";

// The reply to the find request; bytes 0-5 (the prefix, as interfaces send it) are not checked,
// 17-18 not used.
inline constexpr std::size_t kFoundLength = 34;
inline constexpr std::string_view kFoundMarker = "FOUND";
inline constexpr std::size_t kFoundMarkerOffset = 6;
inline constexpr std::size_t kFoundMac = 11;
inline constexpr std::size_t kFoundIpAddress = 19;
inline constexpr std::size_t kFoundNetmask = 23;
inline constexpr std::size_t kFoundGateway = 27;
inline constexpr std::size_t kFoundPort = 31;
inline constexpr std::size_t kFoundDhcp = 33;  // non-zero: on

// The save request; bytes 16-17 are zero.
inline constexpr std::size_t kSaveLength = 33;
inline constexpr std::size_t kSaveMac = 10;
inline constexpr std::size_t kSaveIpAddress = 18;
inline constexpr std::size_t kSaveNetmask = 22;
inline constexpr std::size_t kSaveGateway = 26;
inline constexpr std::size_t kSavePort = 30;
inline constexpr std::size_t kSaveDhcp = 32;  // 1 or 0

static_assert(kFindRequest.starts_with(kFramePrefix) && kSaveHeader.starts_with(kFramePrefix));
static_assert(kFoundMarkerOffset == kFramePrefix.size());
static_assert(kFoundDhcp + 1 == kFoundLength);
static_assert(kSaveDhcp + 1 == kSaveLength);
}  // namespace binary_frame

using PrinterRecord = std::array<std::uint8_t, printer_record::kLength>;
using FoundFrame = std::array<std::uint8_t, binary_frame::kFoundLength>;
using SaveFrame = std::array<std::uint8_t, binary_frame::kSaveLength>;
using MacAddress = std::array<std::uint8_t, 6>;
// The six MAC boxes of a search by MAC address, each as typed.
using MacTexts = std::array<std::string, 6>;

// Requests fill every byte they do not set with random printable characters; the generator is
// the caller's, so tests can seed it.
using FillerGenerator = std::mt19937;
FillerGenerator unpredictableFillerGenerator();

// What a save sets, and what a reply tells, about an interface.
struct InterfaceAddresses {
    Ipv4Bytes ipAddress{};
    Ipv4Bytes netmask{};
    Ipv4Bytes gateway{};
    std::uint16_t port = kDefaultPrinterPort;
    bool dhcp = false;

    bool operator==(const InterfaceAddresses&) const = default;
};

// Everything a listed record says, read from its digits.
struct RecordFields {
    MacAddress mac{};
    InterfaceAddresses addresses;
    bool binaryProtocol = false;  // "VERX": saved with the binary frame
    std::string firmwareVersion;  // " 2.30", or "??.??" when the record carries none

    bool operator==(const RecordFields&) const = default;
};

// The search for every interface ("00").
PrinterRecord buildSearchRecord(FillerGenerator& filler);
// The search for one MAC address ("01"), the six texts as typed; nullopt when a text is not two
// hexadecimal digits.
std::optional<PrinterRecord> buildSearchByMacRecord(const MacTexts& mac, FillerGenerator& filler);
// The save record ("10") for the interface of target: its MAC digits as they are in target.
PrinterRecord buildSaveRecord(const PrinterRecord& target, const InterfaceAddresses& addresses,
                              FillerGenerator& filler);
// The save frame for a binary-protocol interface.
SaveFrame buildSaveFrame(const MacAddress& mac, const InterfaceAddresses& addresses);
// target with the fields of a save, in the digit order of a reply, so that reading it back gives
// the saved values.
PrinterRecord withSavedAddresses(const PrinterRecord& target, const InterfaceAddresses& addresses);

// What an interface sends, as the virtual printer and the tests build it: a search reply ("20")
// carrying version "M.mm" when one is given, a save reply ("21") naming the interface that saved,
// a FOUND frame.
struct InterfaceIdentity {
    MacAddress mac{};
    InterfaceAddresses addresses;
    std::optional<std::string> firmwareVersion;  // "2.30"
    bool binaryProtocol = false;                 // its search reply carries "VERX"
};
PrinterRecord buildSearchReplyRecord(const InterfaceIdentity& interface, FillerGenerator& filler);
PrinterRecord buildSaveReplyRecord(const MacAddress& mac, FillerGenerator& filler);
FoundFrame buildFoundFrame(const InterfaceIdentity& interface);
// The record with the upper-case checksum of its bytes 8-127, as an interface writes it.
PrinterRecord withReplyChecksum(const PrinterRecord& record);

// A datagram an interface sent, understood.
struct InterfaceDatagram {
    enum class Kind {
        SearchReply,       // a text reply ("20"), or a FOUND frame converted into a record
        SaveConfirmation,  // "21"
    };
    Kind kind = Kind::SearchReply;
    PrinterRecord record{};  // SearchReply only
    RecordFields fields;     // SearchReply; a SaveConfirmation holds only the MAC of who saved
};

// A 34-byte FOUND frame or a 128-byte record; a longer datagram is no interface's. Anything else,
// a checksum that differs from the upper-case digits of the computed one, a record code that is
// no reply, or a reply whose fields are not what they must be is dropped with the reason.
ParseResult<InterfaceDatagram> parseInterfaceDatagram(std::span<const std::uint8_t> datagram);

// A datagram Korrin sent to the interfaces, understood: what an interface reads from it.
struct InterfaceRequest {
    enum class Kind {
        SearchAll,    // "00"
        SearchByMac,  // "01"
        Save,         // "10"
        Find,         // XP0001FIND
        SaveFrame,    // XP0001SAVE
    };
    Kind kind = Kind::SearchAll;
    MacAddress mac{};              // SearchByMac, Save, SaveFrame
    InterfaceAddresses addresses;  // Save, SaveFrame

    bool operator==(const InterfaceRequest&) const = default;
};

// The find request, a save frame, or a record of 128 bytes or more (the first 128 count) whose
// checksum matches in either case (Korrin writes it in lower case) and whose code is a request.
// A save record's port is read most significant byte first, a save frame's low byte first.
ParseResult<InterfaceRequest> parseInterfaceRequest(std::span<const std::uint8_t> datagram);

// The fields of a record; a field that is not its digits is OutOfRange with the field's name.
ParseResult<RecordFields> readRecordFields(const PrinterRecord& record);

// "0011223344AA" as "00:11:22:33:44:AA"; the digits are kept as they are.
std::string macWithColons(std::string_view digits);
// The list text of a record: its twelve MAC digits as they are, in pairs between colons.
std::string macListText(const PrinterRecord& record);

// The text a record's bytes hold in field.
std::string_view fieldText(const PrinterRecord& record, LayoutField field);

}  // namespace korrin

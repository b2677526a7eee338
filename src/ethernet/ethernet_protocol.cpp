// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/ethernet_protocol.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "connection/hex_digits.h"

namespace korrin {
namespace {

namespace pr = printer_record;
namespace bf = binary_frame;

inline constexpr std::size_t kDigitsPerByte = 2;
inline constexpr std::size_t kMacBytes = std::tuple_size_v<MacAddress>;
inline constexpr std::size_t kIpv4Bytes = std::tuple_size_v<Ipv4Bytes>;
inline constexpr std::size_t kPortBytes = 2;
static_assert(pr::kMac.width == kMacBytes * kDigitsPerByte);
static_assert(pr::kIpAddress.width == kIpv4Bytes * kDigitsPerByte);
static_assert(pr::kPort.width == kPortBytes * kDigitsPerByte);

// The printable ASCII characters, space to '~'.
inline constexpr unsigned kFirstPrintable = 0x20;
inline constexpr unsigned kPrintableCount = 0x7F - kFirstPrintable;

// The three addresses: where each lies in a record and a save frame, and its field name.
struct AddressField {
    Ipv4Bytes InterfaceAddresses::*address;
    LayoutField recordField;
    std::size_t foundOffset;
    std::size_t saveOffset;
    const char* name;
};
inline constexpr std::array<AddressField, 3> kAddressFields{{
    {&InterfaceAddresses::ipAddress, pr::kIpAddress, bf::kFoundIpAddress, bf::kSaveIpAddress,
     "IP address"},
    {&InterfaceAddresses::netmask, pr::kNetmask, bf::kFoundNetmask, bf::kSaveNetmask, "netmask"},
    {&InterfaceAddresses::gateway, pr::kGateway, bf::kFoundGateway, bf::kSaveGateway, "gateway"},
}};

// How the port's two bytes follow each other in digits or a frame.
enum class PortOrder { MostSignificantFirst, LowByteFirst };

std::array<std::uint8_t, kPortBytes> portBytes(std::uint16_t port, PortOrder order) {
    const auto high = static_cast<std::uint8_t>(port >> 8);
    const auto low = static_cast<std::uint8_t>(port & 0xFF);
    return order == PortOrder::LowByteFirst ? std::array{low, high} : std::array{high, low};
}

std::uint16_t portOf(std::array<std::uint8_t, kPortBytes> bytes, PortOrder order) {
    const auto [high, low] = order == PortOrder::LowByteFirst ? std::pair{bytes[1], bytes[0]}
                                                              : std::pair{bytes[0], bytes[1]};
    return static_cast<std::uint16_t>(high << 8 | low);
}

void putText(PrinterRecord& record, LayoutField field, std::string_view text) {
    std::copy_n(text.begin(), std::min(text.size(), field.width), record.begin() + field.offset);
}

// Upper-case digits, two per byte.
void putHexDigits(PrinterRecord& record, std::size_t offset, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : bytes) {
        record[offset++] = static_cast<std::uint8_t>(kDigits[byte >> 4]);
        record[offset++] = static_cast<std::uint8_t>(kDigits[byte & 0x0F]);
    }
}

void putAddresses(PrinterRecord& record, const InterfaceAddresses& addresses, PortOrder order) {
    for (const AddressField& field : kAddressFields) {
        putHexDigits(record, field.recordField.offset, addresses.*field.address);
    }
    putHexDigits(record, pr::kPort.offset, portBytes(addresses.port, order));
    putText(record, pr::kDhcp, addresses.dhcp ? "1" : "0");
}

// Korrin writes its requests' checksums in lower case; an interface's reply must carry upper-case
// digits, or it is dropped.
inline constexpr const char* kRequestChecksumFormat = "%08x";
inline constexpr const char* kReplyChecksumFormat = "%08X";

std::string checksumDigits(const PrinterRecord& record, const char* format) {
    char digits[pr::kChecksum.width + 1];
    std::snprintf(digits, sizeof digits, format,
                  crc32Lsb(std::span(record).subspan(pr::kChecksummedFrom)));
    return digits;
}

PrinterRecord filledRecord(FillerGenerator& filler) {
    PrinterRecord record{};
    std::generate(record.begin(), record.end(), [&filler] {
        return static_cast<std::uint8_t>(filler() % kPrintableCount + kFirstPrintable);
    });
    return record;
}

PrinterRecord codedRecord(std::string_view code, FillerGenerator& filler) {
    PrinterRecord record = filledRecord(filler);
    putText(record, pr::kCode, code);
    return record;
}

PrinterRecord checksummed(PrinterRecord record, const char* format) {
    putText(record, pr::kChecksum, checksumDigits(record, format));
    return record;
}

PrinterRecord request(const PrinterRecord& record) {
    return checksummed(record, kRequestChecksumFormat);
}

PrinterRecord reply(const PrinterRecord& record) {
    return checksummed(record, kReplyChecksumFormat);
}

bool checksumMatches(const PrinterRecord& record) {
    return fieldText(record, pr::kChecksum) == checksumDigits(record, kReplyChecksumFormat);
}

bool checksumMatchesInEitherCase(const PrinterRecord& record) {
    const std::string expected = checksumDigits(record, kReplyChecksumFormat);
    return std::ranges::equal(fieldText(record, pr::kChecksum), expected, [](char sent, char due) {
        return std::toupper(static_cast<unsigned char>(sent)) == due;
    });
}

PrinterRecord recordOfDatagram(std::span<const std::uint8_t> datagram) {
    PrinterRecord record;
    std::copy_n(datagram.begin(), record.size(), record.begin());
    return record;
}

// Bytes from their digits in field, or nullopt when one is not a hexadecimal digit.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> hexField(const PrinterRecord& record,
                                                    LayoutField field) {
    std::array<std::uint8_t, N> bytes{};
    if (!parseHexBytes(fieldText(record, field), bytes)) {
        return std::nullopt;
    }
    return bytes;
}

ParseError badField(const char* name) {
    return parseError(ParseFailure::OutOfRange, name);
}

ParseResult<MacAddress> readMac(const PrinterRecord& record) {
    const auto mac = hexField<kMacBytes>(record, pr::kMac);
    if (!mac) {
        return badField("MAC address");
    }
    return *mac;
}

std::string versionText(const PrinterRecord& record) {
    const auto isDigit = [&record](std::size_t offset) {
        return record[offset] >= '0' && record[offset] <= '9';
    };
    const bool readable =
        record[pr::kFirmwareVersion.offset] == pr::kVersionLead &&
        record[pr::kFirmwareVersion.offset + pr::kFirmwareVersion.width - 1] == pr::kVersionEnd &&
        isDigit(pr::kVersionMajor) && std::ranges::all_of(pr::kVersionMinor, isDigit);
    if (!readable) {
        return std::string(pr::kUnreadableVersion);
    }
    return {pr::kVersionLead, static_cast<char>(record[pr::kVersionMajor]), '.',
            static_cast<char>(record[pr::kVersionMinor[0]]),
            static_cast<char>(record[pr::kVersionMinor[1]])};
}

// A FOUND frame as the record of a binary-protocol interface: blank but for its values.
PrinterRecord recordOfFoundFrame(std::span<const std::uint8_t> frame) {
    PrinterRecord record;
    record.fill(' ');
    putHexDigits(record, pr::kMac.offset, frame.subspan(bf::kFoundMac, kMacBytes));
    for (const AddressField& field : kAddressFields) {
        putHexDigits(record, field.recordField.offset,
                     frame.subspan(field.foundOffset, kIpv4Bytes));
    }
    // The frame's port is low byte first, as the record's digits are read.
    putHexDigits(record, pr::kPort.offset, frame.subspan(bf::kFoundPort, kPortBytes));
    putText(record, pr::kDhcp, frame[bf::kFoundDhcp] != 0 ? "1" : "0");
    putText(record, pr::kBinaryMarker, pr::kBinaryMarkerText);
    return record;
}

ParseResult<InterfaceDatagram> searchReplyOf(const PrinterRecord& record) {
    auto fields = readRecordFields(record);
    if (!fields) {
        return fields.error();
    }
    return InterfaceDatagram{InterfaceDatagram::Kind::SearchReply, record, *fields};
}

ParseResult<InterfaceDatagram> parseFoundFrame(std::span<const std::uint8_t> frame) {
    const auto marker = frame.subspan(bf::kFoundMarkerOffset, bf::kFoundMarker.size());
    if (!std::ranges::equal(marker, bf::kFoundMarker)) {
        return parseError(ParseFailure::BadFraming, "FOUND marker");
    }
    return searchReplyOf(recordOfFoundFrame(frame));
}

ParseResult<InterfaceDatagram> parseRecord(std::span<const std::uint8_t> datagram) {
    const PrinterRecord record = recordOfDatagram(datagram);
    if (!checksumMatches(record)) {
        return parseError(ParseFailure::BadFraming, "checksum");
    }
    const std::string_view code = fieldText(record, pr::kCode);
    if (code == pr::kSaveReplyCode) {
        // Only the interface that saved may confirm its save: the record names it.
        const auto mac = readMac(record);
        if (!mac) {
            return mac.error();
        }
        InterfaceDatagram confirmation{InterfaceDatagram::Kind::SaveConfirmation, {}, {}};
        confirmation.fields.mac = *mac;
        return confirmation;
    }
    if (code == pr::kSearchReplyCode) {
        return searchReplyOf(record);
    }
    // Our own requests come back to the sockets that broadcast them.
    return parseError(ParseFailure::Unknown, "record code");
}

// The addresses, port and DHCP of a record, its port digits in order.
ParseResult<InterfaceAddresses> readAddresses(const PrinterRecord& record, PortOrder order) {
    InterfaceAddresses addresses;
    for (const AddressField& field : kAddressFields) {
        const auto address = hexField<kIpv4Bytes>(record, field.recordField);
        if (!address) {
            return badField(field.name);
        }
        addresses.*field.address = *address;
    }
    const auto port = hexField<kPortBytes>(record, pr::kPort);
    if (!port) {
        return badField("port");
    }
    addresses.port = portOf(*port, order);
    const std::string_view dhcp = fieldText(record, pr::kDhcp);
    if (dhcp != "1" && dhcp != "0") {
        return badField("DHCP");
    }
    addresses.dhcp = dhcp == "1";
    return addresses;
}

using RequestKind = InterfaceRequest::Kind;

// The request codes and whether the record names an interface and carries addresses.
struct RequestCode {
    std::string_view code;
    RequestKind kind;
    bool namesInterface;
    bool carriesAddresses;
};
inline constexpr std::array<RequestCode, 3> kRequestCodes{{
    {pr::kSearchAllCode, RequestKind::SearchAll, false, false},
    {pr::kSearchByMacCode, RequestKind::SearchByMac, true, false},
    {pr::kSaveCode, RequestKind::Save, true, true},
}};

ParseResult<InterfaceRequest> parseRequestRecord(std::span<const std::uint8_t> datagram) {
    const PrinterRecord record = recordOfDatagram(datagram);
    if (!checksumMatchesInEitherCase(record)) {
        return parseError(ParseFailure::BadFraming, "checksum");
    }
    const auto* code =
        std::ranges::find(kRequestCodes, fieldText(record, pr::kCode), &RequestCode::code);
    if (code == kRequestCodes.end()) {
        // Replies of other interfaces reach the interfaces too.
        return parseError(ParseFailure::Unknown, "record code");
    }
    InterfaceRequest request{code->kind, {}, {}};
    if (code->namesInterface) {
        const auto mac = readMac(record);
        if (!mac) {
            return mac.error();
        }
        request.mac = *mac;
    }
    if (code->carriesAddresses) {
        const auto addresses = readAddresses(record, PortOrder::MostSignificantFirst);
        if (!addresses) {
            return addresses.error();
        }
        request.addresses = *addresses;
    }
    return request;
}

ParseResult<InterfaceRequest> parseSaveFrame(std::span<const std::uint8_t> frame) {
    InterfaceRequest request{RequestKind::SaveFrame, {}, {}};
    std::copy_n(frame.begin() + bf::kSaveMac, kMacBytes, request.mac.begin());
    const std::size_t paddingFrom = bf::kSaveMac + kMacBytes;
    if (std::any_of(frame.begin() + paddingFrom, frame.begin() + bf::kSaveIpAddress,
                    [](std::uint8_t byte) { return byte != 0; })) {
        return parseError(ParseFailure::BadFraming, "save frame padding");
    }
    for (const AddressField& field : kAddressFields) {
        std::copy_n(frame.begin() + field.saveOffset, kIpv4Bytes,
                    (request.addresses.*field.address).begin());
    }
    request.addresses.port =
        portOf({frame[bf::kSavePort], frame[bf::kSavePort + 1]}, PortOrder::LowByteFirst);
    const std::uint8_t dhcp = frame[bf::kSaveDhcp];
    if (dhcp > 1) {
        return badField("DHCP");
    }
    request.addresses.dhcp = dhcp == 1;
    return request;
}

bool startsWith(std::span<const std::uint8_t> datagram, std::string_view text) {
    return datagram.size() >= text.size() && std::ranges::equal(datagram.first(text.size()), text);
}

}  // namespace

FillerGenerator unpredictableFillerGenerator() {
    return FillerGenerator(std::random_device{}());
}

PrinterRecord buildSearchRecord(FillerGenerator& filler) {
    return request(codedRecord(pr::kSearchAllCode, filler));
}

std::optional<PrinterRecord> buildSearchByMacRecord(const MacTexts& mac, FillerGenerator& filler) {
    PrinterRecord record = codedRecord(pr::kSearchByMacCode, filler);
    std::size_t offset = pr::kMac.offset;
    for (const std::string& text : mac) {
        std::array<std::uint8_t, 1> byte{};
        if (!parseHexBytes(text, byte)) {
            return std::nullopt;
        }
        putText(record, {offset, kDigitsPerByte}, text);
        offset += kDigitsPerByte;
    }
    return request(record);
}

PrinterRecord buildSaveRecord(const PrinterRecord& target, const InterfaceAddresses& addresses,
                              FillerGenerator& filler) {
    PrinterRecord record = codedRecord(pr::kSaveCode, filler);
    putText(record, pr::kMac, fieldText(target, pr::kMac));
    putAddresses(record, addresses, PortOrder::MostSignificantFirst);
    return request(record);
}

SaveFrame buildSaveFrame(const MacAddress& mac, const InterfaceAddresses& addresses) {
    SaveFrame frame{};
    std::ranges::copy(bf::kSaveHeader, frame.begin());
    std::ranges::copy(mac, frame.begin() + bf::kSaveMac);
    for (const AddressField& field : kAddressFields) {
        std::ranges::copy(addresses.*field.address, frame.begin() + field.saveOffset);
    }
    std::ranges::copy(portBytes(addresses.port, PortOrder::LowByteFirst),
                      frame.begin() + bf::kSavePort);
    frame[bf::kSaveDhcp] = addresses.dhcp ? 1 : 0;
    return frame;
}

PrinterRecord withSavedAddresses(const PrinterRecord& target, const InterfaceAddresses& addresses) {
    PrinterRecord record = target;
    putAddresses(record, addresses, PortOrder::LowByteFirst);
    return record;
}

PrinterRecord buildSearchReplyRecord(const InterfaceIdentity& interface, FillerGenerator& filler) {
    PrinterRecord record = codedRecord(pr::kSearchReplyCode, filler);
    putHexDigits(record, pr::kMac.offset, interface.mac);
    putAddresses(record, interface.addresses, PortOrder::LowByteFirst);
    const std::string version =
        interface.firmwareVersion ? pr::kVersionLead + *interface.firmwareVersion + pr::kVersionEnd
                                  : std::string(pr::kFirmwareVersion.width, ' ');
    putText(record, pr::kFirmwareVersion, version);
    if (interface.binaryProtocol) {
        putText(record, pr::kBinaryMarker, pr::kBinaryMarkerText);
    }
    return reply(record);
}

PrinterRecord buildSaveReplyRecord(const MacAddress& mac, FillerGenerator& filler) {
    PrinterRecord record = codedRecord(pr::kSaveReplyCode, filler);
    putHexDigits(record, pr::kMac.offset, mac);
    return reply(record);
}

FoundFrame buildFoundFrame(const InterfaceIdentity& interface) {
    FoundFrame frame{};
    std::ranges::copy(bf::kFramePrefix, frame.begin());
    std::ranges::copy(bf::kFoundMarker, frame.begin() + bf::kFoundMarkerOffset);
    std::ranges::copy(interface.mac, frame.begin() + bf::kFoundMac);
    for (const AddressField& field : kAddressFields) {
        std::ranges::copy(interface.addresses.*field.address, frame.begin() + field.foundOffset);
    }
    std::ranges::copy(portBytes(interface.addresses.port, PortOrder::LowByteFirst),
                      frame.begin() + bf::kFoundPort);
    frame[bf::kFoundDhcp] = interface.addresses.dhcp ? 1 : 0;
    return frame;
}

PrinterRecord withReplyChecksum(const PrinterRecord& record) {
    return reply(record);
}

ParseResult<InterfaceDatagram> parseInterfaceDatagram(std::span<const std::uint8_t> datagram) {
    if (datagram.size() == bf::kFoundLength) {
        return parseFoundFrame(datagram);
    }
    if (datagram.size() < pr::kLength) {
        return shortReply(datagram.size(), pr::kLength);
    }
    if (datagram.size() > pr::kLength) {
        return parseError(ParseFailure::BadFraming, "length " + std::to_string(datagram.size()));
    }
    return parseRecord(datagram);
}

ParseResult<RecordFields> readRecordFields(const PrinterRecord& record) {
    RecordFields fields;
    const auto mac = readMac(record);
    if (!mac) {
        return mac.error();
    }
    fields.mac = *mac;
    const auto addresses = readAddresses(record, PortOrder::LowByteFirst);
    if (!addresses) {
        return addresses.error();
    }
    fields.addresses = *addresses;
    fields.binaryProtocol = fieldText(record, pr::kBinaryMarker) == pr::kBinaryMarkerText;
    fields.firmwareVersion = versionText(record);
    return fields;
}

ParseResult<InterfaceRequest> parseInterfaceRequest(std::span<const std::uint8_t> datagram) {
    if (datagram.size() == bf::kFindRequest.size() && startsWith(datagram, bf::kFindRequest)) {
        return InterfaceRequest{RequestKind::Find, {}, {}};
    }
    if (datagram.size() == bf::kSaveLength && startsWith(datagram, bf::kSaveHeader)) {
        return parseSaveFrame(datagram);
    }
    if (startsWith(datagram, bf::kFramePrefix)) {
        return parseError(ParseFailure::BadFraming, "binary frame");
    }
    if (datagram.size() < pr::kLength) {
        return shortReply(datagram.size(), pr::kLength);
    }
    return parseRequestRecord(datagram);
}

std::string macWithColons(std::string_view digits) {
    constexpr std::size_t kDigitsPerByte = 2;
    std::string text;
    for (std::size_t i = 0; i < digits.size(); i += kDigitsPerByte) {
        if (i > 0) {
            text += ':';
        }
        text += digits.substr(i, kDigitsPerByte);
    }
    return text;
}

std::string macListText(const PrinterRecord& record) {
    return macWithColons(fieldText(record, pr::kMac));
}

std::string_view fieldText(const PrinterRecord& record, LayoutField field) {
    return {reinterpret_cast<const char*>(record.data()) + field.offset, field.width};
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/ethernet_interface.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace korrin::vp {
namespace {

namespace pr = printer_record;
namespace bf = binary_frame;
using Kind = InterfaceRequest::Kind;

// Locally administered, "KR".
constexpr MacAddress kNumberedMacBase{0x02, 0x4B, 0x52, 0x00, 0x00, 0x00};
constexpr std::size_t kMacLastByte = 5;
constexpr std::size_t kIpv4LastByte = 3;

bool speaksText(EthernetProtocol protocol) {
    return protocol != EthernetProtocol::Binary;
}

bool speaksBinary(EthernetProtocol protocol) {
    return protocol != EthernetProtocol::Text;
}

// Whether the interface takes the request at all.
bool isFor(const EthernetInterface& interface, const InterfaceRequest& request) {
    switch (request.kind) {
        case Kind::SearchAll:
            return true;
        case Kind::SearchByMac:
            return request.mac == interface.mac;
        case Kind::Save:
            return request.mac == interface.mac && speaksText(interface.protocol);
        case Kind::Find:
            return speaksBinary(interface.protocol);
        case Kind::SaveFrame:
            return request.mac == interface.mac && speaksBinary(interface.protocol);
    }
    return false;
}

bool isSave(Kind kind) {
    return kind == Kind::Save || kind == Kind::SaveFrame;
}

Bytes bytesOf(std::span<const std::uint8_t> datagram) {
    return Bytes(datagram.begin(), datagram.end());
}

char nextHexDigit(char digit) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    const std::size_t position = kDigits.find(digit);
    return kDigits[(position == std::string_view::npos ? 0 : position + 1) % kDigits.size()];
}

Bytes faultyRecord(Bytes bytes, DatagramFault fault) {
    PrinterRecord record;
    std::copy_n(bytes.begin(), record.size(), record.begin());
    switch (fault) {
        case DatagramFault::WrongChecksum: {
            auto& digit = record[pr::kChecksum.offset + pr::kChecksum.width - 1];
            digit = static_cast<std::uint8_t>(nextHexDigit(static_cast<char>(digit)));
            return bytesOf(record);
        }
        case DatagramFault::WrongLength:
            bytes.pop_back();
            return bytes;
        case DatagramFault::GarbageFields:
            record[pr::kMac.offset] = 'G';
            return bytesOf(withReplyChecksum(record));
        case DatagramFault::None:
            break;
    }
    return bytes;
}

Bytes faultyFrame(Bytes bytes, DatagramFault fault) {
    switch (fault) {
        case DatagramFault::WrongLength:
            bytes.push_back(0);
            return bytes;
        case DatagramFault::WrongChecksum:
        case DatagramFault::GarbageFields:
            bytes[bf::kFoundMarkerOffset] = 'X';
            return bytes;
        case DatagramFault::None:
            break;
    }
    return bytes;
}

}  // namespace

EthernetInterfaceDevice::EthernetInterfaceDevice(EthernetInterfaces interfaces)
    : Feature(std::move(interfaces)) {}

UdpResponder EthernetInterfaceDevice::responder() {
    return [this](const UdpDatagram& datagram) { return respond(datagram); };
}

std::vector<UdpReply> EthernetInterfaceDevice::respond(const UdpDatagram& datagram) {
    const ParseResult<InterfaceRequest> request = parseInterfaceRequest(datagram.bytes);
    if (!request) {
        return {};
    }
    std::lock_guard lock(mutex_);
    noteReceived(request->kind, datagram.bytes);
    std::vector<UdpReply> replies;
    for (EthernetInterface& interface : state_) {
        if ((interface.card.empty() || interface.card == datagram.card) &&
            isFor(interface, *request) && !(config_.ignoresSaves && isSave(request->kind))) {
            for (UdpReply& reply : answer(interface, *request)) {
                replies.push_back(faulty(std::move(reply)));
            }
        }
    }
    return config_.silent ? std::vector<UdpReply>{} : replies;
}

std::vector<UdpReply> EthernetInterfaceDevice::answer(EthernetInterface& interface,
                                                      const InterfaceRequest& request) {
    switch (request.kind) {
        case Kind::SearchAll:
        case Kind::SearchByMac:
            return {searchReply(interface)};
        case Kind::Save:
            interface.addresses = request.addresses;
            return {{bytesOf(buildSaveReplyRecord(interface.mac, filler_)),
                     ReplyDestination::Broadcast, interface.lateBy}};
        case Kind::Find:
            return {{bytesOf(buildFoundFrame({interface.mac, interface.addresses, {}})),
                     ReplyDestination::Sender, interface.lateBy}};
        case Kind::SaveFrame:
            interface.addresses = request.addresses;
            return {};
    }
    return {};
}

UdpReply EthernetInterfaceDevice::searchReply(const EthernetInterface& interface) {
    const InterfaceIdentity identity{interface.mac, interface.addresses, interface.firmwareVersion,
                                     interface.protocol == EthernetProtocol::Binary};
    return {bytesOf(buildSearchReplyRecord(identity, filler_)), ReplyDestination::Broadcast,
            interface.lateBy};
}

UdpReply EthernetInterfaceDevice::faulty(UdpReply reply) const {
    reply.bytes = reply.bytes.size() == pr::kLength
                      ? faultyRecord(std::move(reply.bytes), config_.fault)
                      : faultyFrame(std::move(reply.bytes), config_.fault);
    return reply;
}

EthernetInterfaces numberedInterfaces(std::size_t count, EthernetProtocol protocol,
                                      const Ipv4Bytes& first, const Ipv4Bytes& netmask) {
    EthernetInterfaces interfaces;
    for (std::size_t index = 0; index < count; ++index) {
        EthernetInterface interface;
        interface.mac = kNumberedMacBase;
        interface.mac[kMacLastByte] = static_cast<std::uint8_t>(index + 1);
        interface.addresses.ipAddress = first;
        interface.addresses.ipAddress[kIpv4LastByte] =
            static_cast<std::uint8_t>(first[kIpv4LastByte] + index);
        interface.addresses.netmask = netmask;
        interface.protocol = protocol;
        interfaces.push_back(interface);
    }
    return interfaces;
}

}  // namespace korrin::vp

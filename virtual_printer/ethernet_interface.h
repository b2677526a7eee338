// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The printer's Ethernet interfaces as the UDP search sees them: one or more interfaces behind
// one UdpEndpoint, each answering the search, the search by MAC address and the saves of its own
// protocol, and keeping the addresses a save sends.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "ethernet/ethernet_protocol.h"
#include "virtual_printer/feature.h"
#include "virtual_printer/udp_endpoint.h"

namespace korrin::vp {

enum class EthernetProtocol {
    Text,    // answers the "00" search with a "20" record, saves by "10" and answers "21"
    Binary,  // its "20" record carries "VERX"; answers the find request, saves by the save frame
    Both,    // a "20" record without the marker, the FOUND frame, and either save
};

// One interface: who it is, where it answers, and the addresses it stores (what a save changes).
struct EthernetInterface {
    MacAddress mac{};
    InterfaceAddresses addresses;
    std::string firmwareVersion = "2.30";
    EthernetProtocol protocol = EthernetProtocol::Text;
    // The namespace's card it answers on; empty: every card.
    std::string card;
    // Its replies go out this much later than the others.
    std::chrono::milliseconds lateBy{0};

    bool operator==(const EthernetInterface&) const = default;
};

// How every reply comes wrong, so that Korrin must drop it.
enum class DatagramFault {
    None,
    WrongChecksum,  // records: a checksum digit off; FOUND frames, which have none: their marker
    WrongLength,    // records one byte short, FOUND frames one byte long
    GarbageFields,  // records: a MAC digit that is no digit, sealed; FOUND frames: their marker
};

struct EthernetConfig {
    DatagramFault fault = DatagramFault::None;
    // Answers nothing; saves are still stored.
    bool silent = false;
    // Answers the searches but takes no save: stores and confirms nothing.
    bool ignoresSaves = false;
};

using EthernetInterfaces = std::vector<EthernetInterface>;

// The state is the interfaces; received() lists every request understood, with its bytes.
class EthernetInterfaceDevice final
    : public Feature<EthernetConfig, EthernetInterfaces, InterfaceRequest::Kind> {
public:
    explicit EthernetInterfaceDevice(EthernetInterfaces interfaces = {});

    // Its requests come as datagrams, not through the printer's byte stream.
    std::vector<CommandRule> commandRules() override { return {}; }

    // The replies to a datagram, for the UdpEndpoint; none for what is no request.
    std::vector<UdpReply> respond(const UdpDatagram& datagram);
    // respond() as the endpoint takes it; the device must outlive the endpoint.
    UdpResponder responder();

private:
    FillerGenerator filler_ = unpredictableFillerGenerator();

    std::vector<UdpReply> answer(EthernetInterface& interface, const InterfaceRequest& request);
    UdpReply searchReply(const EthernetInterface& interface);
    UdpReply faulty(UdpReply reply) const;
};

// count interfaces numbered from 1: MAC 02:4B:52:00:00:NN, the IP address first plus NN - 1,
// port 9100, DHCP off.
EthernetInterfaces numberedInterfaces(std::size_t count, EthernetProtocol protocol,
                                      const Ipv4Bytes& first, const Ipv4Bytes& netmask);

}  // namespace korrin::vp

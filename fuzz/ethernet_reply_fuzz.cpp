// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The "#ETHERNET0R" reply.
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input reply = inputOf(data, size);
    const auto parsed = parseEthernetReply(reply);
    if (parsed) {
        require(parsed->present == (reply.size() == ethernet_layout::kReplyLength),
                "present with the whole record, absent with less");
        require(parsed->port >= 0 && parsed->port <= 0xFFFF, "the port is 16 bits");
        requireWithinRange(&StoredSettings::dhcp, parsed->dhcp);
    } else {
        require(reply.size() >= ethernet_layout::kReplyLength,
                "a reply too short for the record is absence, not a failure");
    }
    requireStoreStaysInsideItsRecord(Record::Ethernet, reply);
    return 0;
}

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
        require(parsed->present == !reply.empty(), "present when it answered, absent when not");
        require(reply.empty() || reply.size() == ethernet_layout::kReplyLength,
                "only a whole record is read");
        require(parsed->port >= 0 && parsed->port <= 0xFFFF, "the port is 16 bits");
        requireWithinRange(&StoredSettings::dhcp, parsed->dhcp);
    }
    requireStoreStaysInsideItsRecord(Record::Ethernet, reply);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The "#ETHERNET1R" reply.
#include <algorithm>

#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace layout = ethernet_layout;
    const Input reply = inputOf(data, size);
    const auto parsed = parseEthernetAddressReply(reply);
    const bool acceptable = reply.size() >= layout::kAddressReplyMinimumLength &&
                            reply[0] == layout::kSeparator && reply[layout::kAddressReplyEnd] == 0;
    require(parsed.ok() == acceptable, "accepted exactly by its rule");
    if (parsed) {
        require(std::equal(parsed->begin(), parsed->end(), reply.begin() + layout::kInterfaceField),
                "the field is bytes 1 to 6");
        require(!parsed.tolerated(), "an accepted reply is clean");
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The QG reply of the PX207's ExtendedBlock.
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input reply = inputOf(data, size);
    const auto parsed = parseExtendedBlockReply(reply);
    require(!parsed.ok() || reply.size() == extended_block::kLength,
            "only the whole block is read; a short or long one fails");
    if (parsed) {
        for (std::size_t i = 0; i < extended_block::kFields.size(); ++i) {
            const auto& [offset, field] = extended_block::kFields[i];
            require(parsed->values[i] == reply[offset], "a field is its byte");
            requireWithinRange(field, parsed->values[i]);
        }
        require(parsed->baudIndex >= 0 &&
                    parsed->baudIndex < static_cast<int>(extended_block::kBaudRates.size()),
                "a baud rate maps to an index the block carries");
    }
    requireStoreStaysInsideItsRecord(Record::ExtendedBlock, reply);
    return 0;
}

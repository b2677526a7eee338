// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The replies of the value records (SERIAL, PRINTER, WIDTH, KOREA, OPTION2): the first input byte
// picks the record, the rest is its reply.
#include <algorithm>

#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = inputOf(data, size);
    if (input.empty()) {
        return 0;
    }
    const RecordLayout& layout = *kValueRecordLayouts[input[0] % kValueRecordLayouts.size()];
    const Input reply = input.subspan(1);
    const auto parsed = parseRecordReply(layout, reply);
    std::size_t shortest = wholeReplyLength(layout);
    for (const WriteVariant& variant : layout.variants) {
        shortest = std::min(shortest, static_cast<std::size_t>(variant.valueCount) + 2);
    }
    const bool sentLength =
        reply.empty() || (reply.size() >= shortest && reply.size() <= wholeReplyLength(layout));
    require(parsed.ok() || !sentLength || parsed.error().failure == ParseFailure::OutOfRange,
            "a reply of a length the printers send fails only for a value out of range");
    require(sentLength || !parsed.ok(), "a reply that broke off or ran on is no record");
    if (parsed) {
        require(parsed->length == static_cast<int>(reply.size()), "the reply length is kept");
        require(parsed->values.size() <= layout.fields.size(), "no more values than fields");
        require(parsed->values.size() == layout.fields.size() || parsed.tolerated(),
                "a reply with fewer values says so");
        for (std::size_t n = 0; n < parsed->values.size(); ++n) {
            require(parsed->values[n] == reply[n + 1], "value n is byte n");
            requireWithinRange(layout.fields[n], parsed->values[n]);
        }
    }
    requireStoreStaysInsideItsRecord(layout.record, reply);
    return 0;
}

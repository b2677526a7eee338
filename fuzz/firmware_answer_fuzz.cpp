// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The interface's answers to the firmware header and to the file, and the header as the
// interface checks it.
#include "ethernet/firmware_update.h"
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::firmware;
using namespace korrin::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input answer = inputOf(data, size);
    const DeviceMask& mask = kDefaultFirmwareGuardMask;
    const auto parsed = parseFirmwareAnswer(answer, mask);
    if (parsed) {
        require(answer.size() == layout::kAnswerLength, "an answer is 32 bytes");
        require(answer[0] == layout::kLead, "an answer starts with 02");
        require(answer[layout::kAnswerCheckOffset] == (answer[layout::kAnswerKindOffset] ^ mask[0]),
                "byte 6 is byte 1 XOR the mask");
        require(static_cast<std::uint8_t>(*parsed) == answer[layout::kAnswerStateOffset],
                "the state is byte 11");
        require(parseFirmwareAnswer(buildFirmwareAnswer(answer[layout::kAnswerStateOffset], mask),
                                    mask) == *parsed,
                "the interface's own answer of that state parses the same");
    } else {
        require((parsed.error().failure == ParseFailure::Missing) == answer.empty(),
                "Missing exactly for no bytes");
        require((parsed.error().failure == ParseFailure::Short) ==
                    (!answer.empty() && answer.size() < layout::kAnswerLength),
                "Short exactly for 1 to 31 bytes");
    }
    const auto header = parseFirmwareHeader(answer, mask);
    if (header) {
        require(answer.size() >= layout::kHeaderLength, "a header is 32 bytes");
        require(answer[0] == layout::kLead && answer[1] == layout::kHeaderKind,
                "a header starts with 02 20");
        require(header->fileLength <= kLargestFirmwareFile,
                "a header never announces more than an interface takes");
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The replies to the Bluetooth queries: address, discoverable mode, device and BLE names, in both
// code pages.
#include <algorithm>

#include "bluetooth/bluetooth_commands.h"
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

void requireUnquoted(std::string_view text) {
    require(text.empty() || (text.front() != '"' && text.back() != '"'),
            "no quote is left at either end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input reply = inputOf(data, size);
    const auto text = replyText(reply, kAddressTextLimit);
    require(text.ok() == !reply.empty(), "only an empty reply is no text");
    if (text) {
        require(text->size() <= kAddressTextLimit, "the text keeps to its limit");
        require(text->find('\0') == std::string_view::npos, "the text ends at its first NUL");
        const auto unquoted = withoutSurroundingQuotes(*text);
        require(unquoted.ok(), "any text can lose its quotes");
        requireUnquoted(*unquoted);
    }
    for (const CodePage codePage : {CodePage::Cp1252, CodePage::Cp949}) {
        const auto address = parseAddressReply(reply, codePage);
        require(address.ok() == (reply.size() == kAddressReplyLength),
                "an address comes whole as 19 bytes");
        const auto name = parseNameReply(reply, codePage);
        require(name.ok() == !reply.empty(), "any reply but an empty one is a name");
    }
    const auto discoverable = parseDiscoverableReply(reply);
    require(discoverable.ok() == !reply.empty(), "any reply but an empty one is a mode");
    return 0;
}

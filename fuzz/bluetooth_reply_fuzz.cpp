// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The replies to the Bluetooth queries: address, discoverable mode, device and BLE names, in both
// code pages, and Get Bluetooth Information over them through to what `bluetooth get` prints.
// The first two input bytes give the lengths of the address and discoverable replies; the rest
// follows them as the name reply.
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

#include "bluetooth/bluetooth_commands.h"
#include "cli/bluetooth_output.h"
#include "cli/output.h"
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

// A serial link whose printer answers each Bluetooth query with the reply given for its function.
class ReplayLink final : public Link {
public:
    explicit ReplayLink(std::map<std::uint8_t, Input> replies) : replies_(std::move(replies)) {}

    ConnectionKind kind() const override { return ConnectionKind::Serial; }
    int Write(const std::uint8_t* data, int count) override {
        const std::span<const std::uint8_t> command(data, static_cast<std::size_t>(count));
        if (command.size() > kBluetoothFunctionOffset) {
            const auto reply = replies_.find(command[kBluetoothFunctionOffset]);
            pending_ = reply == replies_.end() ? Input{} : reply->second;
        }
        return 1;
    }
    int Close() override { return 0; }
    int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd&) override {
        const std::size_t count = std::min(pending_.size(), static_cast<std::size_t>(capacity));
        std::copy_n(pending_.begin(), count, buffer);
        pending_ = pending_.subspan(count);
        return static_cast<int>(count);
    }
    bool waitReadable(int) override { return !pending_.empty(); }

protected:
    int openTransport() override { return 0; }
    std::optional<int> handshakeWaitMs() const override { return std::nullopt; }
    int completeWriteResult(int) const override { return 1; }

private:
    std::map<std::uint8_t, Input> replies_;
    Input pending_;
};

void requireUnquoted(std::string_view text) {
    require(text.empty() || (text.front() != '"' && text.back() != '"'),
            "no quote is left at either end");
}

// Six two-digit hexadecimal numbers separated by colons.
bool isAddress(std::string_view text) {
    if (text.size() != kAddressReplyLength - 2) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool colon = at % 3 == 2;
        if (colon ? text[at] != ':' : std::isxdigit(static_cast<unsigned char>(text[at])) == 0) {
            return false;
        }
    }
    return true;
}

Input part(Input& input, std::size_t length) {
    const Input taken = input.first(std::min(length, input.size()));
    input = input.subspan(taken.size());
    return taken;
}

// Get Bluetooth Information over the replies, and what `bluetooth get` prints of it.
void readAndPrint(Input input, CodePage codePage) {
    if (input.size() < 2) {
        return;
    }
    const std::size_t addressLength = input[0] % 32;
    const std::size_t discoverableLength = input[1] % 8;
    Input rest = input.subspan(2);
    const Input address = part(rest, addressLength);
    const Input discoverable = part(rest, discoverableLength);
    ReplayLink link({{bluetooth_function::kReadAddress, address},
                     {bluetooth_function::kReadDiscoverable, discoverable},
                     {bluetooth_function::kReadName, rest}});
    const auto information = readBluetoothInformation(link, codePage);
    require(information.ok() ==
                (parseAddressReply(address).ok() && !discoverable.empty() && !rest.empty()),
            "the information is read exactly when every reply holds its part");
    if (!information) {
        require(!describe(information.error()).empty(), "a failed read says why");
        return;
    }
    require(isAddress(information->address), "the address is one");
    std::ostringstream readable;
    cli::printReadable(readable, cli::bluetoothInformationJson(*information));
    require(!cli::bluetoothInformationJson(*information).dump().empty(), "the JSON is printed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input reply = inputOf(data, size);
    const auto text = replyText(reply, reply.size());
    require(text.ok() == !reply.empty(), "only an empty reply is no text");
    if (text) {
        require(text->find('\0') == std::string_view::npos, "the text ends at its first NUL");
        const auto unquoted = withoutSurroundingQuotes(*text);
        require(unquoted.ok(), "any text can lose its quotes");
        requireUnquoted(*unquoted);
    }
    const auto address = parseAddressReply(reply);
    require(!address.ok() || reply.size() == kAddressReplyLength, "an address comes as 19 bytes");
    require(!address.ok() || (reply.front() == '"' && reply.back() == '"' && isAddress(*address)),
            "an address is six hexadecimal numbers in quotes");
    require(address.ok() || !describe(address.error()).empty(), "a refused address says why");
    for (const CodePage codePage : {CodePage::Cp1252, CodePage::Cp949}) {
        const auto name = parseNameReply(reply, codePage);
        require(name.ok() == !reply.empty(), "any reply but an empty one is a name");
        readAndPrint(reply, codePage);
    }
    const auto discoverable = parseDiscoverableReply(reply);
    require(discoverable.ok() == !reply.empty(), "any reply but an empty one is a mode");
    return 0;
}

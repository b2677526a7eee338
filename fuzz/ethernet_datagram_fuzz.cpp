// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// A UDP datagram from anyone on the network: dropped with a reason, or a reply whose fields all
// read back as what they must be. One search takes every input of the run, so its list fills up
// and must stay within its limit, and no save confirmation counts while no save awaits one. The
// same datagram as an interface reads it: dropped with a reason, or a request whose frame Korrin
// would build byte for byte the same.
#include <algorithm>

#include "ethernet/ethernet_search.h"
#include "ethernet/search_status.h"
#include "fuzz_support.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void requireValidRecord(const PrinterRecord& record, const RecordFields& fields) {
    const std::string mac = macListText(record);
    require(mac.size() == 17, "the list text is six pairs of digits");
    for (std::size_t i = 0; i < mac.size(); ++i) {
        require(i % 3 == 2 ? mac[i] == ':' : isHexDigit(mac[i]), "the list text is the MAC");
    }
    const std::string_view dhcp = fieldText(record, printer_record::kDhcp);
    require(dhcp == (fields.addresses.dhcp ? "1" : "0"), "DHCP is 1 or 0");
    const std::string& version = fields.firmwareVersion;
    require(version == printer_record::kUnreadableVersion ||
                (version.size() == 5 && version[0] == ' ' && isDecimalDigit(version[1]) &&
                 version[2] == '.' && isDecimalDigit(version[3]) && isDecimalDigit(version[4])),
            "the firmware version is \" M.mm\" or \"??.??\"");
    const auto again = readRecordFields(record);
    require(again && *again == fields, "a listed record reads back the same fields");
}

void requireValidRequest(std::span<const std::uint8_t> datagram, const InterfaceRequest& request) {
    using Kind = InterfaceRequest::Kind;
    switch (request.kind) {
        case Kind::Find:
            require(std::ranges::equal(datagram, binary_frame::kFindRequest),
                    "a find request is its ten characters");
            break;
        case Kind::SaveFrame: {
            const SaveFrame rebuilt = buildSaveFrame(request.mac, request.addresses);
            require(std::ranges::equal(datagram, rebuilt), "a save frame rebuilds the same");
            break;
        }
        default: {
            PrinterRecord record;
            std::copy_n(datagram.begin(), record.size(), record.begin());
            const std::string_view code = fieldText(record, printer_record::kCode);
            require(code == printer_record::kSearchAllCode ||
                        code == printer_record::kSearchByMacCode ||
                        code == printer_record::kSaveCode,
                    "a request record carries a request code");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input datagram = inputOf(data, size);
    const auto parsed = parseInterfaceDatagram(datagram);
    if (parsed && parsed->kind == InterfaceDatagram::Kind::SearchReply) {
        requireValidRecord(parsed->record, parsed->fields);
    }
    require(parsed || !parsed.error().detail.empty(), "a dropped datagram says what was wrong");
    require(!parsed || size == binary_frame::kFoundLength || size == printer_record::kLength,
            "only a found frame or a record is an interface's");

    const auto request = parseInterfaceRequest(datagram);
    if (request) {
        requireValidRequest(datagram, *request);
    }
    require(request || !request.error().detail.empty(), "a dropped request says what was wrong");

    static EthernetSearch search;
    const ReceiveResult result = search.receive(datagram, 0, 0);
    require((result.outcome == ReceiveOutcome::Dropped) == !parsed,
            "the search drops exactly what the parser drops");
    require(result.outcome != ReceiveOutcome::SaveConfirmed && !SaveConfirmed,
            "nothing confirms a save that never began");
    const std::size_t entryCount = search.entryCount();
    require(entryCount <= kFoundListLimit, "never more than 200 entries");
    if (result.outcome == ReceiveOutcome::Listed) {
        const auto listed = search.listed(entryCount - 1);
        require(listed && listed->fields == parsed->fields, "the new entry is the reply");
        requireValidRecord(listed->record, listed->fields);
    }
    return 0;
}

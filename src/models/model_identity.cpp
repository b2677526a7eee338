// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "models/model_identity.h"

#include "models/printer_models.h"

namespace korrin {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view untilNul(std::string_view reply) {
    return reply.substr(0, reply.find('\0'));
}

// The number that the leading characters of text spell, as the C library's atoi reads it:
// leading white space, an optional sign, then digits up to the first other character; 0 if none.
int leadingNumber(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos) {
        return 0;
    }
    int sign = 1;
    if (text[at] == '+' || text[at] == '-') {
        sign = text[at] == '-' ? -1 : 1;
        ++at;
    }
    int value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
    }
    return sign * value;
}

// Three characters starting `back` characters before the end (clamped to the start).
std::string_view threeCharactersFromEnd(std::string_view reply, std::size_t back) {
    return reply.substr(reply.size() >= back ? reply.size() - back : 0, 3);
}

}  // namespace

// The QR880 counts as its own model only from firmware 5.09 on, or 5.12 on the "BW" variant,
// whose reply ends with the version followed by "BW".
ModelCode qr880HanModel(std::string_view reply) {
    const bool bw = contains(reply, "BW");
    const int firmware = leadingNumber(threeCharactersFromEnd(reply, bw ? 5 : 3));
    return firmware >= (bw ? 512 : 509) ? ModelCode::QR880 : ModelCode::Generic;
}

// The QR880EB counts as a QR880 only with the Korean character set and firmware 1.05 on.
ModelCode qr880EbModel(std::string_view reply) {
    if (!contains(reply, "HAN")) {
        return ModelCode::Generic;
    }
    const std::size_t v = reply.find('V');
    const std::size_t start = v == std::string_view::npos ? 0 : v + 1;
    return leadingNumber(reply.substr(start, 3)) >= 105 ? ModelCode::QR880 : ModelCode::Generic;
}

ModelCode modelCodeOf(std::string_view reply) {
    reply = untilNul(reply);
    for (const PrinterModel& model : kPrinterModels) {
        for (const IdentityMarker& marker : model.markers) {
            if (!marker.text.empty() && contains(reply, marker.text)) {
                return marker.rule != nullptr ? marker.rule(reply) : model.code;
            }
        }
    }
    return ModelCode::Generic;
}

std::string FirmwareVersion(std::string_view reply) {
    reply = untilNul(reply);
    for (std::size_t v = reply.find('V'); v != std::string_view::npos; v = reply.find('V', v + 1)) {
        if (v + 3 < reply.size() && isDigit(reply[v + 1]) && isDigit(reply[v + 2]) &&
            isDigit(reply[v + 3])) {
            return {reply[v + 1], '.', reply[v + 2], reply[v + 3]};
        }
    }
    return std::string(kUnknownFirmwareVersion);
}

ModelIdentity IdentifyModel(std::string_view reply) {
    return {modelCodeOf(reply), FirmwareVersion(reply)};
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/parse_result.h"

namespace korrin {

std::string describe(const ParseError& error) {
    const char* failure = "";
    switch (error.failure) {
        case ParseFailure::Missing:
            failure = "No reply";
            break;
        case ParseFailure::Short:
            failure = "Short reply";
            break;
        case ParseFailure::BadFraming:
            failure = "Bad framing";
            break;
        case ParseFailure::OutOfRange:
            failure = "Value out of range";
            break;
        case ParseFailure::Unknown:
            failure = "Unknown reply";
            break;
    }
    return error.detail.empty() ? std::string(failure) : std::string(failure) + ": " + error.detail;
}

}  // namespace korrin

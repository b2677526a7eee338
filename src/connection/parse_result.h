// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// What every parser of bytes from outside returns: the value, or what was wrong with the bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace korrin {

enum class ParseFailure {
    Missing,     // nothing arrived
    Short,       // fewer bytes than the layout needs
    BadFraming,  // a fixed byte (lead, separator, terminator, quote) is not what it must be
    OutOfRange,  // a value byte holds a value the field cannot take
    Unknown,     // well formed, but names nothing Korrin knows
};

struct ParseError {
    ParseFailure failure = ParseFailure::Missing;
    // Which byte or field, for a message's detail text and the tests.
    std::string detail;

    bool operator==(const ParseError&) const = default;
};

// "Short: 3 of 10 bytes" and the like.
std::string describe(const ParseError& error);

// Error is ParseError for replies; a parser whose failures lead to different messages (bitmap
// files) brings its own error type.
template <typename T, typename Error = ParseError>
class ParseResult {
public:
    // Nothing parsed yet: Missing.
    ParseResult() : outcome_(Error{}) {}
    ParseResult(T value) : outcome_(std::move(value)) {}
    ParseResult(Error error) : outcome_(std::move(error)) {}
    // A value the caller takes although the bytes were not all as they should be (a short record
    // reply, say), with what was wrong with them.
    ParseResult(T value, Error tolerated)
        : outcome_(std::move(value)), tolerated_(std::move(tolerated)) {}

    bool ok() const { return std::holds_alternative<T>(outcome_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(outcome_); }
    T& value() { return std::get<T>(outcome_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<Error>(outcome_); }
    // What was wrong with the bytes of a value taken anyway; nullopt for a clean value or an error.
    const std::optional<Error>& tolerated() const { return tolerated_; }
    // What was wrong, whether or not the value was taken; nullopt when nothing was.
    std::optional<Error> reason() const { return ok() ? tolerated_ : error(); }

    friend bool operator==(const ParseResult& result, const T& value) {
        return result.ok() && result.value() == value;
    }

private:
    std::variant<T, Error> outcome_;
    std::optional<Error> tolerated_;
};

inline ParseError parseError(ParseFailure failure, std::string detail = {}) {
    return ParseError{failure, std::move(detail)};
}

inline ParseError shortReply(std::size_t arrived, std::size_t needed) {
    return parseError(ParseFailure::Short,
                      std::to_string(arrived) + " of " + std::to_string(needed) + " bytes");
}

}  // namespace korrin

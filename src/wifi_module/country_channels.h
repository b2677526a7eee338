// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The countries a 5 GHz module can be set to, with the channels permitted in each: the order is
// the country combo's, the code is what the module stores, the channels what it may be tuned to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korrin {

struct CountryChannels {
    std::string_view name;
    std::string_view code;                   // two capital letters
    std::span<const std::uint8_t> channels;  // ascending
};

inline constexpr std::size_t kCountryCount = 46;

// Every row, in the combo's order.
std::span<const CountryChannels> countryChannelTable();

// The names in table order.
std::vector<std::string_view> countryNames();
std::string_view countryCode(std::size_t row);
std::span<const std::uint8_t> countryChannels(std::size_t row);
// The channel numbers of a row as the combo shows them ("36", "165").
std::vector<std::string> countryChannelTexts(std::size_t row);

// The first row whose code equals code (case as stored); nullopt when none does.
std::optional<std::size_t> findCountryByCode(std::string_view code);

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/country_channels.h"

#include <algorithm>
#include <array>

namespace korrin {
namespace {

using Channels = std::span<const std::uint8_t>;

// Most countries permit list A; list B adds the upper band to it.
constexpr std::array<std::uint8_t, 24> kListB{36,  40,  44,  48,  52,  56,  60,  64,
                                              100, 104, 108, 112, 116, 120, 124, 128,
                                              132, 136, 140, 149, 153, 157, 161, 165};
constexpr Channels kListA = Channels(kListB).first(19);

constexpr std::array<std::uint8_t, 13> kChina{36, 40,  44,  48,  52,  56, 60,
                                              64, 149, 153, 157, 161, 165};
constexpr std::array<std::uint8_t, 5> kIndonesia{149, 153, 157, 161, 165};
constexpr std::array<std::uint8_t, 8> kIsrael{36, 40, 44, 48, 52, 56, 60, 64};
constexpr std::array<std::uint8_t, 21> kKorea{36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108,
                                              112, 116, 120, 124, 128, 149, 153, 157, 161, 165};
// Russia and Singapore share theirs.
constexpr std::array<std::uint8_t, 15> kRussiaSingapore{36,  40,  44,  48,  52,  56,  60, 64,
                                                        132, 136, 140, 149, 153, 157, 161};
constexpr std::array<std::uint8_t, 18> kTaiwan{56,  60,  64,  100, 104, 108, 112, 116, 120,
                                               124, 128, 132, 136, 140, 149, 153, 157, 161};
// The United Kingdom leaves out 136 but keeps 140.
constexpr std::array<std::uint8_t, 18> kUnitedKingdom{36,  40,  44,  48,  52,  56,  60,  64,  100,
                                                      104, 108, 112, 116, 120, 124, 128, 132, 140};

constexpr std::array<CountryChannels, kCountryCount> kCountryChannelTable{{
    {"Austria", "AT", kListA},
    {"Australia", "AU", kListB},
    {"Belgium", "BE", kListA},
    {"Brazil", "BR", kListB},
    {"Canada", "CA", kListB},
    {"China", "CN", kChina},
    {"Cyprus", "CY", kListA},
    {"Czech Republic", "CZ", kListA},
    {"Denmark", "DK", kListA},
    {"Estonia", "EE", kListA},
    {"Finland", "FI", kListA},
    {"France", "FR", kListA},
    {"Germany", "DE", kListA},
    {"Greece", "GR", kListA},
    {"Hong Kong", "HK", kListB},
    {"Hungary", "HU", kListA},
    {"Iceland", "IS", kListA},
    {"India", "IN", kListA},
    {"Indonesia", "ID", kIndonesia},
    {"Ireland", "IE", kListA},
    {"Israel", "IL", kIsrael},
    {"Italy", "IT", kListA},
    {"Japan", "JP", kListA},
    {"Korea", "KR", kKorea},
    {"Latvia", "LV", kListA},
    {"Lithuania", "LT", kListA},
    {"Luxembourg", "LU", kListA},
    {"Malaysia", "MY", kListA},
    {"Netherlands", "NL", kListA},
    {"New Zealand", "NZ", kListB},
    {"Norway", "NO", kListA},
    {"Philippines", "PH", kListA},
    {"Poland", "PL", kListA},
    {"Portugal", "PT", kListA},
    {"Russia", "RU", kRussiaSingapore},
    {"Singapore", "SG", kRussiaSingapore},
    {"Slovak Republic", "SK", kListA},
    {"Slovenia", "SI", kListA},
    {"South Africa", "ZA", kListA},
    {"Spain", "ES", kListA},
    {"Sweden", "SE", kListA},
    {"Switzerland", "CH", kListA},
    {"Taiwan", "TW", kTaiwan},
    {"Thailand", "TH", kListA},
    {"United Kingdom", "GB", kUnitedKingdom},
    {"USA", "US", kListB},
}};

}  // namespace

std::span<const CountryChannels> countryChannelTable() {
    return kCountryChannelTable;
}

std::vector<std::string_view> countryNames() {
    std::vector<std::string_view> names;
    for (const CountryChannels& row : kCountryChannelTable) {
        names.push_back(row.name);
    }
    return names;
}

std::string_view countryCode(std::size_t row) {
    return kCountryChannelTable.at(row).code;
}

std::span<const std::uint8_t> countryChannels(std::size_t row) {
    return kCountryChannelTable.at(row).channels;
}

std::vector<std::string> countryChannelTexts(std::size_t row) {
    std::vector<std::string> texts;
    for (const std::uint8_t channel : countryChannels(row)) {
        texts.push_back(std::to_string(channel));
    }
    return texts;
}

std::optional<std::size_t> findCountryByCode(std::string_view code) {
    const auto found =
        std::find_if(kCountryChannelTable.begin(), kCountryChannelTable.end(),
                     [code](const CountryChannels& row) { return row.code == code; });
    if (found == kCountryChannelTable.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - kCountryChannelTable.begin());
}

}  // namespace korrin

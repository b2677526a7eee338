// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/texts.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "text/locale_language.h"

namespace korrin::cli {
namespace {

struct KoreanText {
    std::string_view context;
    std::string_view source;
    std::string_view translation;
};

constexpr KoreanText kKoreanTexts[] = {
#include "korean_texts.inc"
};

bool gKorean = false;

}  // namespace

void useLanguageOfLocale() {
    useKorean(koreanLocaleFromEnvironment());
}

void useKorean(bool korean) {
    gKorean = korean;
}

bool usesKorean() {
    return gKorean;
}

std::string windowText(std::string_view context, std::string_view source) {
    if (!gKorean) {
        return std::string(source);
    }
    const auto key = std::tie(context, source);
    const auto found = std::lower_bound(std::begin(kKoreanTexts), std::end(kKoreanTexts), key,
                                        [](const KoreanText& entry, const auto& wanted) {
                                            return std::tie(entry.context, entry.source) < wanted;
                                        });
    const bool matches =
        found != std::end(kKoreanTexts) && found->context == context && found->source == source;
    return std::string(matches ? found->translation : source);
}

std::string text(std::string_view source) {
    return windowText(kTextContext, source);
}

// One pass over the pattern, so that a value holding "%2" stays as it is.
std::string withArguments(std::string_view pattern,
                          std::initializer_list<std::string_view> values) {
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (pattern[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            filled += *(values.begin() + index);
            ++at;
        } else {
            filled += pattern[at];
        }
    }
    return filled;
}

}  // namespace korrin::cli

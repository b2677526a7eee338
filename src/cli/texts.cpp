// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli/texts.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "text/locale_language.h"
#include "text/translatable.h"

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

bool koreanInUse() {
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

std::string withArguments(std::string_view pattern,
                          std::initializer_list<std::string_view> values) {
    return korrin::withArguments(pattern, std::vector<std::string_view>(values));
}

std::string withArguments(std::string_view pattern, std::span<const std::string> values) {
    return korrin::withArguments(pattern,
                                 std::vector<std::string_view>(values.begin(), values.end()));
}

std::string windowText(const TextWithArguments& text) {
    return withArguments(windowText(text.text.context, text.text.source), text.arguments);
}

std::string windowText(const TranslatableText& text, std::span<const std::string> arguments) {
    return withArguments(windowText(text.context, text.source), arguments);
}

}  // namespace korrin::cli

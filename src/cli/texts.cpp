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

constexpr std::string_view kReplacement = "\uFFFD";

struct Character {
    char32_t codePoint;
    std::string_view bytes;  // empty for a replaced sequence
};

// The second byte's range after a lead byte, and the sequence's length (0: no lead byte).
struct LeadByte {
    std::size_t length;
    unsigned lowest;
    unsigned highest;
};

LeadByte leadByte(unsigned lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, lead == 0xE0 ? 0xA0U : 0x80U, lead == 0xED ? 0x9FU : 0xBFU};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, lead == 0xF0 ? 0x90U : 0x80U, lead == 0xF4 ? 0x8FU : 0xBFU};
    }
    return {0, 0, 0};
}

// The character at the start of text and how many bytes it takes. An ill-formed sequence is one
// U+FFFD for its longest valid start, as the JSON library replaces it, so both show it alike.
std::pair<Character, std::size_t> characterAt(std::string_view text) {
    const unsigned lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {{lead, text.substr(0, 1)}, 1};
    }
    const LeadByte form = leadByte(lead);
    if (form.length == 0) {
        return {{0xFFFD, {}}, 1};
    }
    char32_t codePoint = lead & (0x7F >> form.length);
    for (std::size_t at = 1; at < form.length; ++at) {
        const unsigned next = at < text.size() ? static_cast<unsigned char>(text[at]) : 0U;
        const unsigned lowest = at == 1 ? form.lowest : 0x80U;
        const unsigned highest = at == 1 ? form.highest : 0xBFU;
        if (next < lowest || next > highest) {
            return {{0xFFFD, {}}, at};
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {{codePoint, text.substr(0, form.length)}, form.length};
}

bool isControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Up to limit characters of text, shown; whether text had more.
bool appendShown(std::string& shown, std::string_view text, bool keepLineBreaks,
                 std::size_t limit = std::string_view::npos) {
    for (std::size_t count = 0; !text.empty(); ++count) {
        if (count == limit) {
            return true;
        }
        const auto [character, length] = characterAt(text);
        text.remove_prefix(length);
        if (character.bytes.empty()) {
            shown += kReplacement;
        } else if (isControl(character.codePoint) &&
                   !(keepLineBreaks && character.codePoint == '\n')) {
            constexpr char kDigits[] = "0123456789abcdef";
            shown +=
                {'\\', 'x', kDigits[character.codePoint >> 4], kDigits[character.codePoint & 0xF]};
        } else {
            shown += character.bytes;
        }
    }
    return false;
}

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

std::string printable(std::string_view outside) {
    std::string shown;
    appendShown(shown, outside, true);
    return shown;
}

std::string quotedValue(std::string_view value) {
    std::string quoted;
    if (appendShown(quoted, value, false, kQuotedCharacters)) {
        quoted += "\u2026";
    }
    return quoted;
}

std::string windowText(const TextWithArguments& text) {
    return withArguments(windowText(text.text.context, text.text.source), text.arguments);
}

std::string windowText(const TranslatableText& text, std::span<const std::string> arguments) {
    return withArguments(windowText(text.context, text.source), arguments);
}

}  // namespace korrin::cli

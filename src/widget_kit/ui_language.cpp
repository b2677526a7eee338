// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/ui_language.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

namespace korrin {
namespace {

UiLanguage gLanguage = UiLanguage::English;

std::string_view activeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

QTranslator& koreanTranslator() {
    static QTranslator translator;
    return translator;
}

}  // namespace

UiLanguage uiLanguageFromEnvironment() {
    const std::string_view locale = activeLocaleName();
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    return language == "ko" ? UiLanguage::Korean : UiLanguage::English;
}

void setUiLanguage(UiLanguage language) {
    gLanguage = language;
    QTranslator& translator = koreanTranslator();
    QCoreApplication::removeTranslator(&translator);
    if (language == UiLanguage::Korean && translator.isEmpty()) {
        const bool loaded = translator.load(QStringLiteral(":/translations/korrin_ko.qm"));
        Q_ASSERT(loaded);
    }
    if (language == UiLanguage::Korean) {
        QCoreApplication::installTranslator(&translator);
    }
}

UiLanguage uiLanguage() {
    return gLanguage;
}

}  // namespace korrin

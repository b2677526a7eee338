// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/ui_language.h"

#include <QCoreApplication>
#include <QTranslator>

#include "text/locale_language.h"

namespace korrin {
namespace {

UiLanguage gLanguage = UiLanguage::English;

QTranslator& koreanTranslator() {
    static QTranslator translator;
    return translator;
}

}  // namespace

UiLanguage uiLanguageFromEnvironment() {
    return koreanLocaleFromEnvironment() ? UiLanguage::Korean : UiLanguage::English;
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

QString translated(const TranslatableText& text) {
    return QCoreApplication::translate(text.context, text.source);
}

QString translated(const TextWithArguments& text) {
    const std::string pattern = translated(text.text).toStdString();
    return QString::fromStdString(
        withArguments(pattern, {text.arguments.begin(), text.arguments.end()}));
}

UiLanguage uiLanguage() {
    return gLanguage;
}

}  // namespace korrin

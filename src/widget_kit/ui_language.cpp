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

// The installed file where there is one, so that an updated translation takes effect; else the
// copy compiled in, which is the same file in a fresh installation and the only one in a build.
bool loadKoreanTranslation(QTranslator& translator) {
    const QString fileName = QStringLiteral("korrin_ko.qm");
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/" KORRIN_TRANSLATIONS_FROM_PROGRAM);
    return translator.load(fileName, installed) ||
           translator.load(fileName, QStringLiteral(":/translations"));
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
        const bool loaded = loadKoreanTranslation(translator);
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

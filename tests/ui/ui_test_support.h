// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "connection/printer_session.h"
#include "widget_kit/ui_language.h"

namespace korrin::test {

// Processes events until condition holds or timeoutMs pass; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// The session of a command-string printer on the given link.
inline PrinterSession sessionOver(ConnectionKind kind, ConnectionSettings settings) {
    PrinterSession session;
    session.kind = kind;
    session.settings = std::move(settings);
    return session;
}

// The child of parent whose objectName is name, or a failed test when there is none.
template <typename Widget>
Widget* child(QWidget* parent, const QString& name) {
    return parent->findChild<Widget*>(name);
}

// The control of window whose object name is id, as the windows name their controls; a failed
// expectation when there is none.
template <typename Widget = QWidget>
Widget* controlIn(const QObject& window, const char* id) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

// The text of the language, for tables that give both.
inline QString inLanguage(UiLanguage language, const char* english, const char* korean) {
    return QString::fromUtf8(language == UiLanguage::Korean ? korean : english);
}

// Names the cases of a test run in each language.
inline const char* languageName(const testing::TestParamInfo<UiLanguage>& info) {
    return info.param == UiLanguage::Korean ? "Korean" : "English";
}

// A control's caption in both languages; id "" is the window itself, and a null korean means the
// English caption in both languages.
struct CaptionRow {
    const char* id;
    const char* english;
    const char* korean;
};

// Sets the interface language for one test and puts English back afterwards.
class LanguageScope {
public:
    explicit LanguageScope(UiLanguage language) { setUiLanguage(language); }
    ~LanguageScope() { setUiLanguage(UiLanguage::English); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

// The caption a control shows: a label's text, a button's text, a group's title, else the title.
QString captionOf(QWidget* widget);

// Sets (or, with nullopt, removes) an environment variable for one scope.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::optional<QByteArray>& value);
    EnvironmentScope(const char* name, const std::string& value)
        : EnvironmentScope(name, std::optional(QByteArray::fromStdString(value))) {}
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* m_name;
};

}  // namespace korrin::test

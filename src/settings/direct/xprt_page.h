// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "settings/direct/direct_commands.h"
#include "widget_kit/page.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace korrin {

class CXPGroupBox;

using direct::CommandBytes;

// The two captions of this family's messages; both read "에러" in Korean.
inline constexpr const char* kErrorCaption = QT_TRANSLATE_NOOP("korrin::XprtPage", "Error");
inline constexpr const char* kErrorUpperCaption = QT_TRANSLATE_NOOP("korrin::XprtPage", "ERROR");

// What the window does once every command of a request went out.
enum class AfterSend { StayOpen, CloseWindow };

// A page of the direct-command settings window. Pages never talk to the printer: they ask the
// window to send, and the window runs each command as one SendCommand, in order. Every control's
// object name is its id; the Escape key does nothing on a page.
class XprtPage : public Page {
    Q_OBJECT

signals:
    // Sends each command with its own SendCommand; a failed one stops the rest.
    void sendRequested(const std::vector<CommandBytes>& commands, AfterSend after);

protected:
    explicit XprtPage(QWidget* parent = nullptr);

    CXPGroupBox* makeGroup(const char* id, const char* caption) const;
    QLabel* makeLabel(const char* id, const char* caption) const;
    QPushButton* makeButton(const char* id, const char* caption) const;
    QComboBox* makeList(const char* id, const QStringList& items, int selected) const;
    // A click on button sends the command that command() builds at that moment.
    void sendOnClick(QPushButton* button, std::function<std::optional<CommandBytes>()> command);
    // Sends the command; a value the command cannot carry is reported and nothing is sent.
    void send(const std::optional<CommandBytes>& command);
    // A message box; caption is kErrorCaption or kErrorUpperCaption, as the message has it. detail
    // tells what exactly was wrong.
    void showError(const char* caption, const QString& text, const QString& detail = {});
};

}  // namespace korrin

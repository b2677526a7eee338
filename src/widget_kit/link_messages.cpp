// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/link_messages.h"

#include <QCoreApplication>

#include "widget_kit/table_lookup.h"

namespace korrin {
namespace {

struct OpenFailureText {
    ConnectionKind kind;
    const char* text;
};

constexpr OpenFailureText kOpenFailureTexts[] = {
    {ConnectionKind::Serial,
     QT_TRANSLATE_NOOP("korrin::LinkMessages", "Serial Port Open Failed !!!")},
    {ConnectionKind::Parallel,
     QT_TRANSLATE_NOOP("korrin::LinkMessages", "Parallel Port Open Failed !!!")},
    {ConnectionKind::Usb, QT_TRANSLATE_NOOP("korrin::LinkMessages", "USB Port Open Failed !!!")},
    {ConnectionKind::Ethernet,
     QT_TRANSLATE_NOOP("korrin::LinkMessages", "Ethernet Connection Failed !!!")},
};

}  // namespace

QString linkOpenFailureText(ConnectionKind kind) {
    const OpenFailureText* row = findRow(kOpenFailureTexts, &OpenFailureText::kind, kind);
    return QCoreApplication::translate("korrin::LinkMessages", row->text);
}

}  // namespace korrin

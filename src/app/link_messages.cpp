// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/link_messages.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>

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
    const auto* row =
        std::find_if(std::begin(kOpenFailureTexts), std::end(kOpenFailureTexts),
                     [kind](const OpenFailureText& entry) { return entry.kind == kind; });
    return QCoreApplication::translate("korrin::LinkMessages", row->text);
}

}  // namespace korrin

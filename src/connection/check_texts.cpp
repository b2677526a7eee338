// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/check_texts.h"

namespace korrin {
namespace {

constexpr TranslatableText kErrorCaption{"korrin::CVelcorDlg",
                                         QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Error")};

}  // namespace

TranslatableText linkOpenFailureSource(ConnectionKind kind) {
    constexpr const char* kContext = "korrin::LinkMessages";
    switch (kind) {
        case ConnectionKind::Serial:
            return {kContext,
                    QT_TRANSLATE_NOOP("korrin::LinkMessages", "Serial Port Open Failed !!!")};
        case ConnectionKind::Parallel:
            return {kContext,
                    QT_TRANSLATE_NOOP("korrin::LinkMessages", "Parallel Port Open Failed !!!")};
        case ConnectionKind::Usb:
            return {kContext,
                    QT_TRANSLATE_NOOP("korrin::LinkMessages", "USB Port Open Failed !!!")};
        case ConnectionKind::Ethernet:
            break;
    }
    return {kContext, QT_TRANSLATE_NOOP("korrin::LinkMessages", "Ethernet Connection Failed !!!")};
}

CheckFailureTexts checkFailureTexts(CheckOutcome outcome, ConnectionKind kind) {
    switch (outcome) {
        case CheckOutcome::PortInUse:
            return {{"korrin::CVelcorDlg", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "ERROR")},
                    {"korrin::CVelcorDlg",
                     QT_TRANSLATE_NOOP("korrin::CVelcorDlg",
                                       "The port(%1) of the printer driver(%2) have to changed")}};
        case CheckOutcome::EmulationRefused:
            return {kErrorCaption,
                    {"korrin::CVelcorDlg",
                     QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Emulation is not ESC/POS.")}};
        case CheckOutcome::OpenFailed:
        case CheckOutcome::Passed:
            break;
    }
    return {kErrorCaption, linkOpenFailureSource(kind)};
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "widget_kit/dialogs/status_msg.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "connection/waits.h"
#include "ethernet/search_run.h"
#include "ethernet/search_status.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/dialogs/ok_button.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

// Shows a status text picked from a table by mode and, for a search or a save, polls shared status
// variables until there is an outcome. The constructor applies the table entry, showEvent starts
// the timer and the wait cursor, and each tick goes to checkSave or checkSearch. Both end the wait
// through report. Hiding or destroying the window stops the polling too, by the same stopPolling.
constexpr int kTickMs = 1000;
// Whole ticks only: the division drops a remainder, so a bound of 5500 ms would give 5 ticks.
constexpr int kSaveTickLimit = kSaveConfirmationBoundMs / kTickMs;
constexpr QSize kWindowSize(380, 170);

// Shown keeps the untranslated caption from the constructor; ShownCaptioned replaces it with the
// translated one.
enum class OkButton { Hidden, Shown, ShownCaptioned };

struct ModeTexts {
    int mode;
    const char* title;
    const char* text;
    bool polls;
    OkButton ok;
};

// The search entry must stay first, since textsOf falls back to kModes[0]. The strings are only
// marked for translation here; applyMode looks them up with tr().
constexpr ModeTexts kModes[] = {
    {CStatusMsg::kSearchMode,
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Ethernet Printer Searching..."),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Now searching printers..."), true, OkButton::Hidden},
    {CStatusMsg::kSaveMode, QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Printer Saving..."),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Now saving...."), true, OkButton::Hidden},
    {CStatusMsg::kFirmwareDoneMode,
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Firmware downloading is completed."),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg",
                       "Firmware downloading is completed.\nPlease turn off the printer and turn "
                       "it on again."),
     false, OkButton::Shown},
    {CStatusMsg::kWiFiReadMode, QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Read Wi-Fi information"),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Read Completed !!!"), false,
     OkButton::ShownCaptioned},
    {CStatusMsg::kWiFiSavedMode, QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Save Wi-Fi information"),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Save Completed !!!"), false,
     OkButton::ShownCaptioned},
    {CStatusMsg::kWiFiSavingMode,
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Now Saving printer settings..."),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Now Saving......"), false, OkButton::ShownCaptioned},
    {CStatusMsg::kSettingsSavedMode,
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Printer Settings Saved"),
     QT_TRANSLATE_NOOP("korrin::CStatusMsg", "Save Completed !!!"), false, OkButton::Hidden},
};

// The texts of mode; an unknown mode gets those of the search.
const ModeTexts& textsOf(int mode) {
    const ModeTexts* found =
        std::find_if(std::begin(kModes), std::end(kModes),
                     [mode](const ModeTexts& entry) { return entry.mode == mode; });
    return found == std::end(kModes) ? kModes[0] : *found;
}

}  // namespace

// m_mode takes the mode of the entry found, not the argument, so mode() returns 0 after an unknown
// value such as 7.
CStatusMsg::CStatusMsg(int mode, QWidget* parent)
    : QDialog(parent), m_mode(textsOf(mode).mode), m_text(new QLabel(this)) {
    m_text->setObjectName(QStringLiteral("1144"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    // The template captions the button in English; some outcomes caption it in the language.
    m_ok = addOkButton(this, layout, QStringLiteral("OK"));
    resize(kWindowSize);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CStatusMsg::onTimerTick);
    // Comes last because it writes to the label and shows or hides the button.
    applyMode();
}

// Once this destructor has run, the base class can no longer reach this class's hideEvent, so the
// application-wide wait cursor has to be given back here.
CStatusMsg::~CStatusMsg() {
    stopPolling();
}

void CStatusMsg::applyMode() {
    const ModeTexts& texts = textsOf(m_mode);
    setWindowTitle(tr(texts.title));
    m_text->setText(tr(texts.text));
    m_waiting = texts.polls;
    switch (texts.ok) {
        case OkButton::Hidden:
            m_ok->hide();
            break;
        case OkButton::Shown:
            m_ok->show();
            break;
        case OkButton::ShownCaptioned:
            showOkButton(tr("OK"));
            break;
    }
}

void CStatusMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_waiting) {
        return;
    }
    m_timer.start();
    // Override cursors form a stack; the flag pairs one push with one pop even if show events
    // repeat.
    if (!m_waitCursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursorShown = true;
    }
}

void CStatusMsg::hideEvent(QHideEvent* event) {
    stopPolling();
    QDialog::hideEvent(event);
}

void CStatusMsg::stopPolling() {
    m_timer.stop();
    if (m_waitCursorShown) {
        QApplication::restoreOverrideCursor();
        m_waitCursorShown = false;
    }
}

void CStatusMsg::onTimerTick() {
    if (!m_waiting) {
        return;
    }
    // Only the search and save entries poll, so a waiting window that is not saving is searching.
    if (m_mode == kSaveMode) {
        checkSave();
    } else {
        checkSearch();
    }
}

void CStatusMsg::checkSave() {
    // Tested before the tick is counted, so a confirmation seen on the last permitted tick still
    // counts as a success.
    if (SaveConfirmed) {
        report(tr("Printer Settings Saved"), tr("Save Completed !!!"));
        m_ok->show();
        return;
    }
    if (++m_saveTicks >= kSaveTickLimit) {
        report(tr("Save Result"), tr("Save Error !!!"));
    }
}

void CStatusMsg::checkSearch() {
    // The comparison is strict: if the limit were 3000 ms, a gap of exactly 3000 would keep
    // waiting and 3001 would end the search.
    const bool quiet = monotonicMilliseconds() - LastActivityTime > kSearchQuietMs;
    if (!SearchSent || !quiet) {
        return;
    }
    report(tr("Ethernet Printer Searching"), tr("Searching Completed !!!"));
    // With printers found the dialog closes as accepted at once; otherwise it stays open with the
    // summary until the user closes it.
    if (PrinterFoundCount != 0) {
        accept();
        return;
    }
    setWindowTitle(tr("Ethernet Printer Searching Results..."));
    m_text->setText(translated(kNothingFoundSummary));
    showOkButton(tr("OK"));
}

void CStatusMsg::report(const QString& title, const QString& text) {
    // Cleared so that a later show does not restart the timer and a direct call of onTimerTick
    // does nothing.
    m_waiting = false;
    stopPolling();
    setWindowTitle(title);
    m_text->setText(text);
}

void CStatusMsg::showOkButton(const QString& caption) {
    m_ok->setText(caption);
    m_ok->show();
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct-command settings window over a virtual printer, for the tests of its pages.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "connection/printer_session.h"
#include "settings/direct/xprt_setting.h"
#include "ui_test_support.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "widget_kit/controls/tab_controls.h"

namespace korrin::test {

inline constexpr int kSendBoundMs = 5000;

// "1B40 1C" and the like: spaces are ignored.
vp::Bytes fromHex(const std::string& hex);

// A direct-command printer on one link kind, and the session that reaches it.
class DirectPrinter {
public:
    explicit DirectPrinter(ConnectionKind kind);

    PrinterSession session() const;
    vp::VirtualPrinter& printer() { return m_usbPrinter != nullptr ? *m_usbPrinter : *m_printer; }
    // The USB printer's device node leads to path from now on.
    void leadUsbNodeTo(const std::string& path) const;
    // What one send puts on the wire: the USB link tells the printer of its Close with a 00 byte.
    vp::Bytes oneSend(const char* hex) const { return oneSend(fromHex(hex)); }
    vp::Bytes oneSend(vp::Bytes bytes) const;

private:
    void useTerminal(const char* variable, const char* port);

    ConnectionKind m_kind;
    ConnectionSettings m_settings;
    std::unique_ptr<vp::VirtualPrinter> m_printer;
    std::unique_ptr<vp::FakeUsbBus> m_bus;
    vp::VirtualUsbPrinter* m_usbDevice = nullptr;
    vp::VirtualPrinter* m_usbPrinter = nullptr;
    std::vector<std::unique_ptr<EnvironmentScope>> m_environment;
};

// A printer that has stopped taking data: a pseudo-terminal whose queue towards it is full.
class StalledTerminal {
public:
    StalledTerminal();
    ~StalledTerminal();
    StalledTerminal(const StalledTerminal&) = delete;
    StalledTerminal& operator=(const StalledTerminal&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::size_t fillOnce() const;

    int m_master;
    int m_filler = -1;
    std::string m_path;
};

enum Tab { Config, Interface, NV, BlackMark };

// The window, shown, with its pages' controls by id.
struct XprtWindow {
    CXprtSetting dialog;

    explicit XprtWindow(const PrinterSession& session) : dialog(session) { dialog.show(); }

    QWidget* page(Tab tab) { return dialog.findChild<CXprtTabCtrl*>()->widget(tab); }
    template <typename Widget = QWidget>
    Widget* control(Tab tab, const char* id) {
        auto* widget = page(tab)->findChild<Widget*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    QMessageBox* message() { return dialog.findChild<QMessageBox*>(QStringLiteral("message")); }
    bool idle() { return dialog.findChild<QAbstractButton*>(QStringLiteral("1"))->isEnabled(); }
    // Clicks the button and waits until what it sent has gone out.
    void press(Tab tab, const char* id);
};

// Whether the printer received exactly expected, once that many bytes have come or the send bound
// has passed.
bool receives(vp::VirtualPrinter& printer, const vp::Bytes& expected);

}  // namespace korrin::test

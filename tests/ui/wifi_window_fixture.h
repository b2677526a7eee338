// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module window shown for a test, and a printer of the virtual printer with a Wi-Fi
// module on COM1 or on USB, for the window's tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "ui_test_support.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "virtual_printer/wifi_module_device.h"
#include "widget_kit/dialogs/status_msg.h"
#include "wifi_module/wifi_settings.h"

namespace korrin::test {
// Generous: opening identifies the printer (about two seconds when it stays silent), pauses,
// and waits for the module's banner; a USB close pauses too.
inline constexpr int kExchangeBoundMs = 20000;

// The window, shown, with its controls by id.
struct WiFiWindow {
    WiFiModuleProgramState ownState;
    CWiFiSettings dialog;

    // state: what the program keeps between openings of the window; a state of its own without.
    explicit WiFiWindow(WiFiModuleProgramState* state = nullptr)
        : dialog(state == nullptr ? ownState : *state) {
        dialog.show();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(dialog, id);
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    QComboBox* list(const char* id) { return control<QComboBox>(id); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
    bool hidden(const char* id) { return !control(id)->isVisible(); }
    QList<QMessageBox*> messages() {
        return dialog.findChildren<QMessageBox*>(QStringLiteral("message"));
    }
    QStringList messageTexts() {
        QStringList texts;
        for (QMessageBox* box : messages()) {
            texts << box->text();
        }
        return texts;
    }
    void closeMessages() {
        for (QMessageBox* box : messages()) {
            delete box;
        }
    }
    // The window is busy while an exchange runs: its controls are disabled as one.
    bool idle() { return enabled("1229"); }
    void waitIdle() {
        ASSERT_TRUE(waitUntil([this] { return idle(); }, kExchangeBoundMs));
    }
    void click(const char* id) {
        button(id)->click();
        waitIdle();
    }
    QString text(const char* id) { return control<QLineEdit>(id)->text(); }
    QString shown(const char* id) { return list(id)->currentText(); }
    CStatusMsg* status() { return dialog.findChild<CStatusMsg*>(); }
    // Open Port on the given port. No print queue exists in these tests, so the spooler notice
    // comes first; it is checked and closed here.
    void openPort(const QString& port) {
        choose("1203", port);
        click("1220");
        QMessageBox* notice = messages().value(0);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->windowTitle(), QStringLiteral("EnumPrinters() Error"));
        EXPECT_EQ(notice->text(), QStringLiteral("EnumPrinters() failed"));
        delete notice;
    }
    void choose(const char* id, const QString& entry) {
        QComboBox* target = list(id);
        const int index = target->findText(entry);
        ASSERT_GE(index, 0) << id << " has no " << entry.toStdString();
        target->setCurrentIndex(index);
    }
};

inline QStringList entriesOf(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

using vp::ModuleBand;
using vp::ModuleBanner;
using vp::ModuleFactorySettings;
using vp::WiFiModuleCommand;
using vp::WiFiModuleConfig;

// A printer with a Wi-Fi module on COM1 (a pseudo-terminal) or on USB (the fake bus). The fake bus
// is there either way, so the machine's own USB printers stay out of the tests; no print scheduler
// answers, so the machine's own print queues do too.
class ModulePrinter {
public:
    explicit ModulePrinter(ConnectionKind kind, vp::PrinterConfig config = {}) {
        m_environment.push_back(std::make_unique<EnvironmentScope>(
            "CUPS_SERVER", QByteArray("/nonexistent/korrin-test-cups.sock")));
        m_environment.push_back(
            std::make_unique<EnvironmentScope>("KORRIN_SYSFS_ROOT", m_bus.sysfsRoot()));
        m_environment.push_back(
            std::make_unique<EnvironmentScope>("KORRIN_DEV_ROOT", m_bus.devRoot()));
        if (kind == ConnectionKind::Serial) {
            m_serialPrinter = std::make_unique<vp::VirtualPrinter>(config);
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_COM1", m_serialPrinter->serveSerial()));
            m_printer = m_serialPrinter.get();
            m_port = QStringLiteral("COM1");
        } else {
            m_printer = &m_bus.plug(0, {"0525", "a705"}, config).printer();
            m_port = QStringLiteral("USB");
        }
        fitModule([](WiFiModuleConfig&) {});
    }

    const QString& port() const { return m_port; }
    vp::VirtualPrinter& printer() { return *m_printer; }
    vp::WiFiModuleDevice& module() { return m_printer->wifiModule(); }
    template <typename Change>
    void fitModule(const Change& change) {
        WiFiModuleConfig config = module().config();
        config.fitted = true;
        change(config);
        module().setConfig(config);
    }
    std::vector<WiFiModuleCommand> commands() {
        std::vector<WiFiModuleCommand> commands;
        for (const auto& received : module().received()) {
            commands.push_back(received.command);
        }
        return commands;
    }
    // The block the module holds, changed at offsets as an independent writer of the layout would.
    void putInBlock(std::size_t offset, std::string_view bytes) {
        vp::WiFiModuleState state = module().state();
        std::copy(bytes.begin(), bytes.end(), state.block.begin() + static_cast<long>(offset));
        module().setState(state);
    }

private:
    vp::FakeUsbBus m_bus;
    std::vector<std::unique_ptr<EnvironmentScope>> m_environment;
    std::unique_ptr<vp::VirtualPrinter> m_serialPrinter;
    vp::VirtualPrinter* m_printer = nullptr;
    QString m_port;
};

inline const char* kindName(const testing::TestParamInfo<ConnectionKind>& info) {
    return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
}

using Commands = std::vector<WiFiModuleCommand>;

}  // namespace korrin::test

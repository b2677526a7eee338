// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QString>
#include <array>

#include "settings/command_string/settings_page.h"

class QCheckBox;
class QLineEdit;

namespace korrin {

class IpAddressEdit;

// The name the settings window shows for a model ("ZN-K70", ...).
QString modelDisplayName(ModelCode model);

// Which printer is attached, its default code page, its own serial parameters and, when it has an
// Ethernet interface, the interface's addresses, TCP port and DHCP use.
class CPrinterTabSerial : public SettingsPage {
    Q_OBJECT

public:
    explicit CPrinterTabSerial(StoredSettings& settings, QWidget* parent = nullptr);

private:
    QWidget* createModelGroup();
    QWidget* createCodePageGroup();
    QWidget* createSerialGroup();
    QWidget* createEthernetGroup();
    void showEthernetSettings();

    void storeAddresses();
    void storePort(const QString& text);
    void storeDhcp(bool checked);

    // IP address, subnet mask, gateway.
    std::array<IpAddressEdit*, 3> m_addresses{};
    QLineEdit* m_port = nullptr;
    QCheckBox* m_dhcp = nullptr;
};

}  // namespace korrin

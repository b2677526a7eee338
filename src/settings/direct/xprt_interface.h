// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include "connection/link.h"
#include "settings/direct/xprt_page.h"

class QComboBox;

namespace korrin {

class IpAddressEdit;

// The interface page: the serial baud rate, the network addresses and the USB port's mode. What
// would cut off the link in use is disabled: the baud rate over serial, the addresses over
// Ethernet. Changing the USB mode ends the whole window, since the port must then be chosen anew.
class CXprtInterface : public XprtPage {
    Q_OBJECT

public:
    explicit CXprtInterface(ConnectionKind kind, QWidget* parent = nullptr);

private:
    QWidget* createSerialGroup(ConnectionKind kind);
    QWidget* createNetworkGroup(ConnectionKind kind);
    QWidget* createUsbModeGroup();
    // Sends the setting with the edits' addresses once every field holds a number and the core's
    // address check passes; otherwise says why.
    void sendAddresses(direct::DirectSetting setting,
                       std::initializer_list<const IpAddressEdit*> edits);
    void askAndSetUsbMode(direct::UsbMode mode);

    QComboBox* m_baudRates = nullptr;
    IpAddressEdit* m_ipAddress = nullptr;
    IpAddressEdit* m_subnetMask = nullptr;
    IpAddressEdit* m_gateway = nullptr;
};

}  // namespace korrin

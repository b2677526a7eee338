// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <vector>

#include "app/session_state.h"
#include "connection/check_communication.h"
#include "connection/port_diagnosis.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace korrin {

class CCeButtonST;
class ExchangeRunner;
class IpAddressEdit;

// The main window: the user picks how the printer is attached and the link's parameters, proves
// the link with "Check Communication", and opens the windows that work over it. Every control's
// object name is its control id ("1001", ...); "deviceFile" shows the device file behind the
// selected COM or LPT port.
class CVelcorDlg : public QDialog {
    Q_OBJECT

public:
    // The window resets session.remembered to its initial values and keeps session updated.
    explicit CVelcorDlg(SessionState& session, QWidget* parent = nullptr);

private:
    // Unchecked: a check may start. Checking: a check runs on a worker thread. Checked: the
    // windows that need a proven link may open.
    enum class CheckState { Unchecked, Checking, Checked };
    // A check, and what stands in the way of a port that did not open.
    struct DiagnosedCheck {
        CheckResult result;
        std::vector<PortFinding> findings;
    };

    void createControls();
    QWidget* createInterfaceGroup();
    QLayout* createParameterGrid();
    QLayout* createButtonColumn();
    void createAboutAction();
    void fillParameterLists();

    void selectInterface(ConnectionKind kind);
    ConnectionKind selectedInterface() const;
    void fillPortList(ConnectionKind kind);
    void onPortSelected(int index);
    void showDeviceFile();

    void onCheckCommunication();
    void showCheckResult(ConnectionKind kind, const DiagnosedCheck& checked);
    void applyCheckState(CheckState state);
    // Read Printer Settings: the settings window of the printer's family.
    void readPrinterSettings();
    // Bluetooth Printer Configuration.
    void configureEthernet();
    void configureBluetooth();
    void configureWiFiModule();
    void openOverCheckedLink(QDialog* window);
    void showAbout();

    QString portTextFromControls() const;
    ConnectionSettings connectionSettingsFromControls() const;

    SessionState& m_session;
    QButtonGroup* m_interfaces = nullptr;
    QLabel* m_portLabel = nullptr;
    QComboBox* m_portList = nullptr;
    QLabel* m_deviceFile = nullptr;
    // The serial parameter lists and their labels, in the order they are shown.
    std::vector<QLabel*> m_parameterLabels;
    std::vector<QComboBox*> m_parameterLists;
    QLabel* m_ipAddressLabel = nullptr;
    IpAddressEdit* m_ipAddress = nullptr;
    QLabel* m_tcpPortLabel = nullptr;
    QLineEdit* m_tcpPort = nullptr;
    CCeButtonST* m_checkButton = nullptr;
    CCeButtonST* m_readSettingsButton = nullptr;
    CCeButtonST* m_ethernetButton = nullptr;
    CCeButtonST* m_bluetoothButton = nullptr;
    CCeButtonST* m_wifiButton = nullptr;
    CCeButtonST* m_exitButton = nullptr;
    // The check state decides which controls a running check disables.
    ExchangeRunner* m_checkRunner = nullptr;
};

}  // namespace korrin

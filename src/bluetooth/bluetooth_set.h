// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "bluetooth/bluetooth_commands.h"
#include "connection/printer_session.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace korrin {

class CCeButtonST;
class ExchangeRunner;

// Reads and changes the Bluetooth interface of the printer over the printer's own link: address,
// device name, PIN, discoverable mode, iOS automatic connection, pairing mode, BLE and BLE name.
// Every control's object name is its control id. The window opens its link when it starts and
// closes it when it ends; exchanges run on a worker thread while the controls that could start
// another one are disabled.
class CBluetoothSet : public QDialog {
    Q_OBJECT

public:
    explicit CBluetoothSet(const PrinterSession& session, QWidget* parent = nullptr);

public slots:
    // Exit, Escape and the close box: closes the link and ends the window, once a running
    // exchange has ended.
    void reject() override;

private:
    void createControls();
    QWidget* createInformationGroup();
    QWidget* createPinGroup();
    QWidget* createDiscoverableGroup();
    QWidget* createIosGroup();
    QWidget* createBleNameGroup();
    QWidget* createBleGroup();
    QWidget* createPairingGroup();
    void connectControls();

    void getBluetoothInformation();
    void showBluetoothInformation(const BluetoothInformation& information);
    void saveDeviceName();
    void savePin();
    void saveDiscoverable();
    void chooseDiscoverable(bool discoverable);
    void showDiscoverable(bool discoverable);
    void getBleName();
    void saveBleName();
    // Runs one of the commands that get no reply; saveButton (if any) is disabled once it went
    // out. field names the text saved, for a refusal's message.
    void sendCommand(std::function<SaveResult(Link&)> command, QWidget* saveButton = nullptr,
                     std::optional<TextField> field = std::nullopt);
    void showSaveResult(const SaveResult& result, QWidget* saveButton,
                        std::optional<TextField> field);
    void saveText(TextField field, const QLineEdit* edit, QWidget* saveButton);
    void showError(const QString& text, const QString& detail = {});

    template <typename Exchange, typename Done>
    void startExchange(Exchange exchange, Done done);
    void closeLinkAndEnd();

    // Shared with the exchange that runs, so that it outlives a window closed meanwhile.
    const std::shared_ptr<Link> m_link;
    const CodePage m_codePage;
    bool m_discoverable = false;
    bool m_closeRequested = false;
    ExchangeRunner* m_runner = nullptr;

    QWidget* m_controls = nullptr;  // everything that can start an exchange
    QLineEdit* m_address = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pin = nullptr;
    QLineEdit* m_bleName = nullptr;
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
    QComboBox* m_pairingModes = nullptr;
    CCeButtonST* m_getInformation = nullptr;
    CCeButtonST* m_saveName = nullptr;
    CCeButtonST* m_savePin = nullptr;
    CCeButtonST* m_saveDiscoverable = nullptr;
    CCeButtonST* m_iosOn = nullptr;
    CCeButtonST* m_iosOff = nullptr;
    CCeButtonST* m_getBleName = nullptr;
    CCeButtonST* m_saveBleName = nullptr;
    CCeButtonST* m_bleOn = nullptr;
    CCeButtonST* m_bleOff = nullptr;
    CCeButtonST* m_savePairingMode = nullptr;
    CCeButtonST* m_numericComparisonOn = nullptr;
    CCeButtonST* m_numericComparisonOff = nullptr;
    CCeButtonST* m_exit = nullptr;
};

}  // namespace korrin

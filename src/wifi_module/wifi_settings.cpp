// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/wifi_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <initializer_list>
#include <variant>

#include "connection/serial_parameters.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/editor_check.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/message_box.h"

namespace korrin {
namespace {

// The module's lists, in the order of the digits the block stores.
const QStringList kModuleBaudRateEntries{"115200", "57600", "38400", "19200",
                                         "9600",   "4800",  "2400",  "1200"};
const QString kInitialBaudRate = QStringLiteral("19200");
const QStringList kModuleDataBitsEntries{"7", "8"};
const QString kSevenDataBits = QStringLiteral("7");
const QString kEightDataBits = QStringLiteral("8");
const QString kUsbPort = QStringLiteral("USB");
const QStringList kKeyFormatEntries{"HEX", "ASCII"};

// The serial parameter lists show the main window's labels.
QString mainWindowText(const char* text) {
    return QCoreApplication::translate("korrin::CVelcorDlg", text);
}

QStringList entryList(std::span<const char* const> entries) {
    QStringList list;
    for (const char* entry : entries) {
        list << QString::fromLatin1(entry);
    }
    return list;
}

QComboBox* makeList(const char* id) {
    return withId<QComboBox>(id);
}

CCeButtonST* makeButton(const char* id, const QString& caption,
                        KorrinIcon icon = KorrinIcon::WiFi) {
    return makeIconButton(id, caption, icon);
}

void enableAll(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* widget : widgets) {
        widget->setEnabled(enabled);
    }
}

void showAll(std::initializer_list<QWidget*> widgets, bool visible) {
    for (QWidget* widget : widgets) {
        widget->setVisible(visible);
    }
}

void addRow(QGridLayout* grid, QWidget* label, QWidget* field) {
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

CWiFiSettings::CWiFiSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Wi-Fi(Embedded Module) Printer Configuration 1.02"));
    setWindowIcon(korrinIcon(KorrinIcon::WiFi));
    createControls();
    fillPortLists();
    connectControls();
    m_runner = new ExchangeRunner(this, {m_controls});
    applyStartUpState();
}

void CWiFiSettings::createControls() {
    m_controls = new QWidget(this);
    auto* outer = withId<CXPGroupBox>("1229", tr("Port and Wi-Fi Information"));
    auto* columns = new QHBoxLayout(outer);
    columns->addWidget(createPortGroup());
    columns->addWidget(createWiFiGroup());
    auto* controlsLayout = new QVBoxLayout(m_controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(outer);
    controlsLayout->addWidget(createUnusedControls());
    controlsLayout->addLayout(createButtonRow());

    // The progress bar stays live while an exchange runs.
    m_progress = withId<QProgressBar>("1236");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(withId<QLabel>("1089", tr("Progress : ")));
    progressRow->addWidget(m_progress);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addLayout(progressRow);
}

QWidget* CWiFiSettings::createPortGroup() {
    auto* group = withId<CXPGroupBox>("1200", tr("Port Information"));
    m_port = makeList("1203");
    m_baudRate = makeList("1204");
    m_parity = makeList("1027");
    m_dataBits = makeList("1025");
    m_stopBits = makeList("1028");
    m_flowControl = makeList("1029");
    auto* grid = new QGridLayout;
    addRow(grid, new QLabel(mainWindowText("Port : ")), m_port);
    addRow(grid, new QLabel(mainWindowText("BaudRate : ")), m_baudRate);
    addRow(grid, new QLabel(mainWindowText("Parity : ")), m_parity);
    addRow(grid, new QLabel(mainWindowText("Data Bits : ")), m_dataBits);
    addRow(grid, new QLabel(mainWindowText("Stop Bits : ")), m_stopBits);
    addRow(grid, new QLabel(mainWindowText("Flow Control : ")), m_flowControl);

    m_openPort = makeButton("1220", tr("Open Port"));
    m_closePort = makeButton("1221", tr("Close Port"));
    m_getInformation = makeButton("1218", tr("Get Wi-Fi Information"), KorrinIcon::ReadSettings);
    m_saveInformation = makeButton("1219", tr("Save Wi-Fi Information"));
    m_reset = makeButton("1256", tr("Reset (Factory Settings)"));
    m_wps = makeButton("1271", QStringLiteral("WPS"));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(grid);
    for (QWidget* button :
         {m_openPort, m_closePort, m_getInformation, m_saveInformation, m_reset, m_wps}) {
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

QWidget* CWiFiSettings::createWiFiGroup() {
    auto* group = withId<CXPGroupBox>("1201", tr("Wi-Fi Information"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(createAddressGrid());
    layout->addWidget(createSecurityGrid());
    layout->addWidget(createWpaGroup());
    layout->addWidget(createBandGroup());
    return group;
}

QWidget* CWiFiSettings::createAddressGrid() {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_mac = withId<QLineEdit>("1213");
    m_mac->setReadOnly(true);
    m_ssid = withId<QLineEdit>("1164");
    m_ssid->setMaxLength(32);
    addRow(grid, new QLabel(QStringLiteral("MAC : ")), m_mac);
    addRow(grid, new QLabel(QStringLiteral("SSID : ")), m_ssid);
    m_dhcp = withId<QCheckBox>("1189", tr("DHCP Settings"));
    grid->addWidget(m_dhcp, grid->rowCount(), 0, 1, 2);
    const char* const addressIds[] = {"1011", "1165", "1166", "1167"};
    const char* const addressLabels[] = {"IP : ", "Subnet Mask : ", "Gateway : ", "DNS : "};
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        m_addresses[i] = withId<IpAddressEdit>(addressIds[i]);
        addRow(grid, new QLabel(QString::fromLatin1(addressLabels[i])), m_addresses[i]);
    }
    m_tcpPort = withId<QLineEdit>("1194");
    addRow(grid, new QLabel(QStringLiteral("TCP Port : ")), m_tcpPort);
    return area;
}

QWidget* CWiFiSettings::createSecurityGrid() {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_mode = makeList("1168");
    m_channel = makeList("1169");
    m_encryption = makeList("1170");
    m_authentication = makeList("1171");
    m_keyInUse = makeList("1172");
    addRow(grid, withId<QLabel>("1223", tr("Wi-Fi Mode : ")), m_mode);
    addRow(grid, withId<QLabel>("1224", tr("Wi-Fi Channel : ")), m_channel);
    addRow(grid, withId<QLabel>("1225", tr("Wi-Fi Encryption : ")), m_encryption);
    addRow(grid, withId<QLabel>("1238", tr("Wi-Fi Authentication : ")), m_authentication);
    addRow(grid, withId<QLabel>("1234", tr("Using KEY ID : ")), m_keyInUse);
    const char* const keyIds[] = {"1173", "1174", "1175", "1176"};
    const char* const formatIds[] = {"1177", "1178", "1179", "1180"};
    const char* const labelIds[] = {"1230", "1231", "1232", "1233"};
    const char* const labels[] = {QT_TR_NOOP("KEY ID 1 : "), QT_TR_NOOP("KEY ID 2 : "),
                                  QT_TR_NOOP("KEY ID 3 : "), QT_TR_NOOP("KEY ID 4 : ")};
    for (std::size_t key = 0; key < m_wepKeys.size(); ++key) {
        const int row = grid->rowCount();
        m_wepKeys[key] = withId<CEditorCheck>(keyIds[key]);
        m_keyFormats[key] = makeList(formatIds[key]);
        grid->addWidget(withId<QLabel>(labelIds[key], tr(labels[key])), row, 0);
        grid->addWidget(m_wepKeys[key], row, 1);
        grid->addWidget(m_keyFormats[key], row, 2);
    }
    grid->addWidget(withId<QLabel>("1263", QStringLiteral("WEP Key is a write-only.")),
                    grid->rowCount(), 0, 1, 3);
    return area;
}

QWidget* CWiFiSettings::createWpaGroup() {
    auto* group = withId<CXPGroupBox>("1244", tr("WPA Authentication"));
    m_wpaAuthentication = makeList("1247");
    m_wpaCipher = makeList("1248");
    m_wpaKey = withId<QLineEdit>("1187");
    m_wpaKey->setEchoMode(QLineEdit::Password);
    m_wpaKey->setMaxLength(64);
    m_wpaHint = withId<QLabel>("1251");
    m_wpaHint->setWordWrap(true);
    auto* grid = new QGridLayout(group);
    addRow(grid, withId<QLabel>("1245", tr("WPA Authentication : ")), m_wpaAuthentication);
    addRow(grid, withId<QLabel>("1246", tr("WPA Encryption : ")), m_wpaCipher);
    addRow(grid, withId<QLabel>("1249", tr("WPA Key : ")), m_wpaKey);
    grid->addWidget(m_wpaHint, grid->rowCount(), 0, 1, 2);
    return group;
}

QWidget* CWiFiSettings::createBandGroup() {
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bandLabel = withId<QLabel>("1269", QStringLiteral("Wi-Fi Band : "));
    m_band = makeList("1270");
    auto* bandRow = new QHBoxLayout;
    bandRow->addWidget(m_bandLabel);
    bandRow->addWidget(m_band);
    layout->addLayout(bandRow);

    m_fiveGigahertzGroup = withId<CXPGroupBox>("1272", tr("Wi-Fi 5GHz Information"));
    m_country = makeList("1274");
    m_countryChannel = makeList("1276");
    auto* grid = new QGridLayout(m_fiveGigahertzGroup);
    addRow(grid, withId<QLabel>("1273", tr("Country Name : ")), m_country);
    addRow(grid, withId<QLabel>("1275", tr("Wi-Fi Country Channel : ")), m_countryChannel);
    layout->addWidget(m_fiveGigahertzGroup);
    return area;
}

// Controls of other module kinds: they stay hidden and do nothing.
QWidget* CWiFiSettings::createUnusedControls() {
    auto* area = new QWidget;
    auto* layout = new QHBoxLayout(area);
    layout->addWidget(withId<QCheckBox>("1265", QStringLiteral("Using 802.11a 5GHz")));
    layout->addWidget(withId<QCheckBox>("1266", QStringLiteral("LPD Enable")));
    layout->addWidget(withId<QLabel>("1267", QStringLiteral("LPD Queue Name : ")));
    layout->addWidget(withId<QLineEdit>("1268"));
    layout->addWidget(makeButton("1258", QStringLiteral("Wi-Fi Search...")));
    layout->addWidget(makeButton("1260", QStringLiteral("Save...")));
    layout->addWidget(withId<QListWidget>("1259"));
    area->hide();
    return area;
}

QLayout* CWiFiSettings::createButtonRow() {
    m_enterprise = makeButton("1264", QStringLiteral("Enterprise\n\nSettings"));
    m_exit = makeButton("1", tr("Exit"), KorrinIcon::Exit);
    m_exit->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_enterprise);
    row->addStretch();
    row->addWidget(m_exit);
    return row;
}

void CWiFiSettings::fillPortLists() {
    m_port->addItem(kUsbPort);
    for (int port = 1; port <= kComPortCount; ++port) {
        m_port->addItem(QStringLiteral("COM%1").arg(port));
    }
    m_baudRate->addItems(kModuleBaudRateEntries);
    m_baudRate->setCurrentText(kInitialBaudRate);
    m_parity->addItems(entryList(kParityEntries));
    m_dataBits->addItems(kModuleDataBitsEntries);
    m_dataBits->setCurrentText(kEightDataBits);
    m_stopBits->addItems(entryList(kStopBitsEntries));
    m_flowControl->addItems(entryList(kFlowControlEntries));
    for (QComboBox* formats : m_keyFormats) {
        formats->addItems(kKeyFormatEntries);
    }
}

void CWiFiSettings::connectControls() {
    connect(m_port, &QComboBox::currentIndexChanged, this, &CWiFiSettings::applyPortChangeRules);
    connect(m_dataBits, &QComboBox::currentIndexChanged, this, &CWiFiSettings::onDataBitsChanged);
    connect(m_parity, &QComboBox::currentIndexChanged, this, &CWiFiSettings::onParityChanged);
    connect(m_exit, &QPushButton::clicked, this, &CWiFiSettings::reject);
}

void CWiFiSettings::applyStartUpState() {
    m_wpaHint->setText(
        tr("WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex characters"));
    enableAll({m_getInformation, m_saveInformation, m_closePort, m_tcpPort, m_reset, m_enterprise},
              false);
    enableWiFiFields(false);
    showCountryFields(false);
    showWps(false);
}

void CWiFiSettings::applyPortChangeRules() {
    const bool serial = m_port->currentText() != kUsbPort;
    for (QComboBox* parameter : {m_baudRate, m_dataBits, m_parity, m_stopBits, m_flowControl}) {
        parameter->setEnabled(serial);
    }
    m_openPort->setEnabled(true);
    m_getInformation->setEnabled(false);
    m_saveInformation->setEnabled(false);
    m_closePort->setEnabled(false);
    m_reset->hide();
    m_dhcp->hide();
    m_wpaHint->setText(
        tr("WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex characters"));
}

// The module's serial side cannot take seven data bits without parity.
bool CWiFiSettings::refusesSerialParameters() {
    if (m_dataBits->currentText() != kSevenDataBits || m_parity->currentIndex() != 0) {
        return false;
    }
    showMessage(this, QStringLiteral("ERROR"),
                QStringLiteral("Data Bits=7, Parity=NONE is not supported"));
    return true;
}

void CWiFiSettings::onDataBitsChanged() {
    if (refusesSerialParameters()) {
        const QSignalBlocker blocker(m_dataBits);
        m_dataBits->setCurrentText(kEightDataBits);
    }
}

void CWiFiSettings::onParityChanged() {
    if (refusesSerialParameters()) {
        const QSignalBlocker blocker(m_parity);
        m_parity->setCurrentIndex(1);  // "ODD"
    }
}

void CWiFiSettings::enableWiFiFields(bool enabled) {
    enableAll({m_ssid, m_dhcp, m_mode, m_channel, m_encryption, m_authentication, m_keyInUse,
               m_wpaAuthentication, m_wpaCipher, m_wpaKey, m_band, m_country, m_countryChannel},
              enabled);
    for (QWidget* address : m_addresses) {
        address->setEnabled(enabled);
    }
    for (std::size_t key = 0; key < m_wepKeys.size(); ++key) {
        m_wepKeys[key]->setEnabled(enabled);
        m_keyFormats[key]->setEnabled(enabled);
    }
}

void CWiFiSettings::showCountryFields(bool shown) {
    showAll({m_bandLabel, m_band, m_fiveGigahertzGroup}, shown);
}

void CWiFiSettings::showWps(bool shown) {
    m_wps->setEnabled(shown);
    m_wps->setVisible(shown);
}

void CWiFiSettings::reject() {
    m_closeRequested = true;
    QDialog::reject();
}

}  // namespace korrin

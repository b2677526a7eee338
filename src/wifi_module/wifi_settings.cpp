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
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "connection/serial_parameters.h"
#include "text/code_page.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/editor_check.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/dialogs/message_window.h"
#include "widget_kit/dialogs/status_msg.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"
#include "wifi_module/country_channels.h"
#include "wifi_module/enterprise_dlg.h"
#include "wifi_module/module_form.h"
#include "wifi_module/wifi_field_rules.h"

namespace korrin {
namespace {

using namespace wifi_position;

// The module's lists, in the order of the digits the block stores.
const QStringList kModuleBaudRateEntries{"115200", "57600", "38400", "19200",
                                         "9600",   "4800",  "2400",  "1200"};
const QString kInitialBaudRate = QString::number(kModuleInitialBaudRate);
const QStringList kModuleDataBitsEntries{"7", "8"};
const QString kSevenDataBits = QStringLiteral("7");
const QString kEightDataBits = QStringLiteral("8");
const QString kUsbPort = QStringLiteral("USB");

QStringList listOf(std::span<const char* const> entries) {
    QStringList list;
    for (const char* entry : entries) {
        list << QString::fromLatin1(entry);
    }
    return list;
}

const QStringList kKeyFormatEntries = listOf(wifi_list::kKeyFormats);
const QStringList kModeEntries = listOf(wifi_list::kModes);
const QStringList kEncryptionEntries = listOf(wifi_list::kEncryptions);
const QStringList kAuthenticationEntries = listOf(wifi_list::kAuthentications);
const QStringList kPersonalWpaEntries = listOf(wifi_list::kPersonalWpa);
const QStringList kEnterpriseWpaEntries = listOf(wifi_list::kEnterpriseWpa);
const QStringList kCipherEntries = listOf(wifi_list::kCiphers);
const QStringList kBandEntries = listOf(wifi_list::kBands);
const QStringList kExtendedBandEntries = listOf(wifi_list::kExtendedBands);

constexpr std::array<ModuleField, 4> kAddressFields{ModuleField::IpAddress, ModuleField::SubnetMask,
                                                    ModuleField::Gateway, ModuleField::DnsServer};

QStringList channelEntries() {
    QStringList entries;
    for (int channel = 1; channel <= wifi_list::kChannelCount; ++channel) {
        entries << QString::number(channel);
    }
    return entries;
}

QStringList wpaAuthenticationEntries(WpaAuthenticationList list) {
    return listOf(wpaAuthenticationChoices(list));
}

QStringList entriesOf(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

// A digit field's value; 0 when the module stored no digit there.
int digitAt(const ModuleSettingsBlock& block, ModuleField field) {
    return readNumber(block, field).value_or(0);
}

// The captions of the Open Port failures: the product gives the settings mode's only in English.
QString portFailureCaption(ModulePortOutcome outcome) {
    switch (outcome) {
        case ModulePortOutcome::NoUsbPrinter:
            return CWiFiSettings::tr("Error");
        case ModulePortOutcome::SettingsModeFailed:
            return QStringLiteral("ERROR");
        case ModulePortOutcome::OpenFailed:
        case ModulePortOutcome::Opened:
            break;
    }
    return CWiFiSettings::tr("ERROR");
}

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

CWiFiSettings::CWiFiSettings(WiFiModuleProgramState& state, QWidget* parent)
    : QDialog(parent), m_state(state) {
    setWindowTitle(tr("Wi-Fi(Embedded Module) Printer Configuration 1.02"));
    setWindowIcon(korrinIcon(KorrinIcon::WiFi));
    createControls();
    collectRuleControls();
    fillPortLists();
    connectControls();
    m_runner = new ExchangeRunner(this, {m_controls});
    applyStartUpState();
    m_enterpriseDialog = new CEnterprise(this);
    connect(m_enterprise, &QPushButton::clicked, this, &CWiFiSettings::openEnterpriseSettings);
    connect(m_enterpriseDialog, &QDialog::accepted, this, &CWiFiSettings::takeEnterpriseSettings);
}

CWiFiSettings::~CWiFiSettings() {
    exportProfile();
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
    connect(m_openPort, &QPushButton::clicked, this, &CWiFiSettings::openPort);
    connect(m_closePort, &QPushButton::clicked, this, [this] { closePort(); });
    connect(m_getInformation, &QPushButton::clicked, this, &CWiFiSettings::getWiFiInformation);
    connect(m_saveInformation, &QPushButton::clicked, this, &CWiFiSettings::saveWiFiInformation);
    connect(m_wps, &QPushButton::clicked, this, &CWiFiSettings::sendWps);
    connect(m_reset, &QPushButton::clicked, this, &CWiFiSettings::resetToFactorySettings);
    connectFieldEdits();
}

void CWiFiSettings::applyStartUpState() {
    m_wpaHint->setText(translated(wifi_text::kWpaKeyHint));
    enableAll({m_getInformation, m_saveInformation, m_closePort, m_tcpPort, m_reset, m_enterprise},
              false);
    enableWiFiFields(false);
    showBandAndCountry(false);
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
    m_wpaHint->setText(translated(wifi_text::kWpaKeyHint));
}

// The module's serial side cannot take seven data bits without parity.
bool CWiFiSettings::refusesSerialParameters() {
    if (m_dataBits->currentText() != kSevenDataBits || m_parity->currentIndex() != 0) {
        return false;
    }
    showMessage(this, QStringLiteral("ERROR"), QString::fromLatin1(kSevenBitsWithoutParityRefusal));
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

void CWiFiSettings::showBandAndCountry(bool shown) {
    showAll({m_bandLabel, m_band}, shown);
    showCountryGroup(shown);
}

void CWiFiSettings::showCountryGroup(bool shown) {
    m_fiveGigahertzGroup->setVisible(shown);
}

void CWiFiSettings::showWps(bool shown) {
    m_wps->setEnabled(shown);
    m_wps->setVisible(shown);
}

void CWiFiSettings::showError(const QString& caption, const QString& text,
                              const std::string& cause) {
    showMessage(this, caption, text, QString::fromStdString(cause));
}

void CWiFiSettings::openStatus(int mode) {
    auto* status = new CStatusMsg(mode, this);
    status->setAttribute(Qt::WA_DeleteOnClose);
    status->open();
}

// --- Exchanges ---------------------------------------------------------------------------------

template <typename Work, typename Done>
void CWiFiSettings::runExchange(Work work, Done done) {
    m_runner->start(std::move(work), [this, done = std::move(done)](auto& result) {
        done(result);
        if (m_closeRequested) {
            endWindow();
        }
    });
}

ModuleProgress CWiFiSettings::progressForwarder() {
    return ExchangeRunner::forwardTo(
        m_progress, [](QProgressBar& bar, int position) { bar.setValue(position); });
}

ConnectionKind CWiFiSettings::chosenKind() const {
    return m_port->currentText().startsWith(kUsbPort) ? ConnectionKind::Usb
                                                      : ConnectionKind::Serial;
}

ConnectionSettings CWiFiSettings::chosenSettings() const {
    ConnectionSettings settings;
    settings.portText = m_port->currentText().toStdString();
    settings.baudRate = m_baudRate->currentText().toInt();
    // The link counts data bits as 8 first, 7 second; this list shows them the other way round.
    settings.dataBitsIndex = m_dataBits->currentText() == kSevenDataBits ? 1 : 0;
    settings.parityIndex = m_parity->currentIndex();
    settings.stopBitsIndex = m_stopBits->currentIndex();
    settings.flowControlIndex = m_flowControl->currentIndex();
    return settings;
}

void CWiFiSettings::openPort() {
    const ConnectionKind kind = chosenKind();
    const ConnectionSettings settings = chosenSettings();
    runExchange([port = settings.portText] { return askSpoolerAboutPort(port); },
                [this, kind, settings](const SpoolerAnswer& answer) {
                    if (answer.occupiedBy) {
                        showError(tr("ERROR"),
                                  translated(wifi_text::kPortOccupied)
                                      .arg(QString::fromStdString(answer.occupiedBy->portName),
                                           QString::fromStdString(answer.occupiedBy->printerName)));
                        return;
                    }
                    if (answer.listedNoQueue) {
                        showError(QStringLiteral("EnumPrinters() Error"),
                                  QStringLiteral("EnumPrinters() failed"));
                    }
                    openCheckedPort(kind, settings);
                });
}

void CWiFiSettings::openCheckedPort(ConnectionKind kind, const ConnectionSettings& settings) {
    runExchange([kind, settings] { return openModulePort(kind, settings); },
                [this, kind](ModulePortOpening& opening) { showOpening(kind, opening); });
}

void CWiFiSettings::showOpening(ConnectionKind kind, ModulePortOpening& opening) {
    if (opening.namesPx207) {
        m_state.extendedBandChoice = true;
    }
    if (const auto failure = portOpeningFailureText(opening.outcome, kind)) {
        // Only a port that would not open, or a frame that did not go out, has a cause to show.
        showError(portFailureCaption(opening.outcome), translated(*failure), opening.cause);
        return;
    }
    m_link = std::move(opening.link);
    m_state.connectionKind = kind;
    m_state.moduleAnswered = true;
    m_portOpen = true;
    applyPortOpenState();
}

void CWiFiSettings::applyPortOpenState() {
    enableAll({m_openPort, m_exit, m_port, m_baudRate, m_parity, m_dataBits, m_stopBits}, false);
    enableAll({m_getInformation, m_closePort}, true);
    m_saveInformation->setEnabled(false);
    showWps(true);
}

void CWiFiSettings::closePort(std::function<void()> then) {
    enableAll({m_ssid, m_mode, m_channel, m_encryption, m_keyInUse, m_authentication, m_wpaCipher},
              false);
    for (QWidget* address : m_addresses) {
        address->setEnabled(false);
    }
    applyKeyFieldRule(kEncryptionNone);
    const auto finish = [this, then = std::move(then)] {
        applyPortClosedState();
        if (then) {
            then();
        }
    };
    if (!m_portOpen) {
        finish();
        return;
    }
    runExchange(
        [link = m_link] {
            return FrameSent{closeModulePort(*link), link->lastError()};
        },
        [this, finish](const FrameSent& left) {
            m_portOpen = false;
            m_link.reset();
            finish();
            if (left.status != WriteStatus::Sent) {
                // A window that is going leaves the message over the one that opened it.
                showMessage(m_closeRequested ? parentWidget() : this, tr("Error"),
                            translated(wifi_text::kLeaveNotSent),
                            QString::fromStdString(left.cause));
            }
        });
}

void CWiFiSettings::applyPortClosedState() {
    enableAll({m_openPort, m_port, m_exit}, true);
    enableAll({m_getInformation, m_saveInformation, m_closePort, m_tcpPort, m_reset, m_enterprise,
               m_band, m_country, m_countryChannel},
              false);
    applyPortChangeRules();
    showWps(false);
}

void CWiFiSettings::runBlockExchange(BlockExchange exchange, const ModuleSettingsBlock& block,
                                     BlockShown show) {
    runExchange(
        [link = m_link, exchange, block = block, progress = progressForwarder()]() mutable {
            WiFiModuleLink module(*link);
            const BlockExchangeOutcome outcome = (module.*exchange)(block, progress);
            // Only a request that did not go out has the link's reason.
            std::string cause =
                outcome == BlockExchangeOutcome::SendFailed ? link->lastError() : std::string();
            return ExchangedBlock{outcome, block, std::move(cause)};
        },
        [this, show](const ExchangedBlock& exchanged) { (this->*show)(exchanged); });
}

void CWiFiSettings::getWiFiInformation() {
    runBlockExchange(&WiFiModuleLink::ReadSettingsBlock, m_state.workingBlock,
                     &CWiFiSettings::showReadBlock);
}

void CWiFiSettings::showReadBlock(const ExchangedBlock& read) {
    if (const auto failure = readFailureText(read.outcome)) {
        showError(QString(), translated(*failure), read.cause);
        return;
    }
    m_state.workingBlock = read.block;
    fillControlsFromBlock();
    openStatus(CStatusMsg::kWiFiReadMode);
    enableAll({m_ssid, m_mode, m_channel, m_encryption, m_authentication}, true);
    for (QWidget* address : m_addresses) {
        address->setEnabled(true);
    }
    m_keyInUse->setEnabled(m_encryption->currentIndex() != kEncryptionNone);
    applyKeyFieldRule(m_encryption->currentIndex());
    m_getInformation->setEnabled(false);
    enableAll({m_saveInformation, m_dhcp, m_tcpPort, m_reset}, true);
    m_enterprise->show();
    m_reset->show();
    applyModeAddressRule();
    if (m_state.moduleLevel >= kBandFieldsModuleLevel) {
        showCountryFieldsOfBand();
    }
}

// The controls' values go into the working block even when a check stops the save.
void CWiFiSettings::saveWiFiInformation() {
    const ModuleSaveContext context{m_state.moduleLevel, m_state.extendedBandChoice,
                                    deviceCodePage(isKorean()), m_state.subnetMaskAsRead};
    const SavePreparation save = prepareSave(controlValues(), context, m_state.workingBlock);
    m_state.workingBlock = save.block;
    if (save.refusal) {
        showSaveRefusal(this, *save.refusal);
        return;
    }
    runBlockExchange(&WiFiModuleLink::WriteSettingsBlock, save.block,
                     &CWiFiSettings::showSavedBlock);
}

// After a failure the working block stays as it was sent.
void CWiFiSettings::showSavedBlock(const ExchangedBlock& saved) {
    if (const auto failure = writeFailureText(saved.outcome)) {
        showError(QString(), translated(*failure), saved.cause);
        return;
    }
    m_state.workingBlock = saved.block;
    fillControlsFromBlock();
    openStatus(CStatusMsg::kWiFiSavedMode);
    if (m_state.moduleLevel >= kBandFieldsModuleLevel) {
        selectBandOfSavedChannel();
    }
}

void CWiFiSettings::selectBandOfSavedChannel() {
    // The "5GHz" entry of the list in use: with the extended band choice the second entry is
    // "2.4GHz Only", which would show a 5 GHz save as the other band.
    const bool fiveGigahertz = storesFiveGigahertzChannel(m_state.workingBlock);
    m_band->setCurrentIndex(
        fiveGigahertz ? bandPosition(module_band::k5GHz, m_state.extendedBandChoice) : 0);
    applyRule([this, fiveGigahertz](WiFiFields& fields) {
        if (fiveGigahertz) {
            showCountryFields(fields, m_state, true);
        } else {
            hideCountryFields(fields, true);
        }
    });
}

// Save takes the controls as the command-line program takes its form.
ModuleControlValues CWiFiSettings::controlValues() const {
    ModuleForm form;
    form.fields = currentFields();
    // Save checks the keys' lengths in UTF-8, as typed.
    for (std::size_t key = 0; key < m_wepKeys.size(); ++key) {
        form.fields.wepKeys[key] = m_wepKeys[key]->text().toStdString();
    }
    form.macText = m_mac->text().toStdString();
    form.ssid = m_ssid->text().toStdString();
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        form.addresses[i] = m_addresses[i]->address();
    }
    bool isNumber = false;
    const uint tcpPort = m_tcpPort->text().toUInt(&isNumber);
    form.tcpPort = isNumber && tcpPort <= 0xFFFF ? static_cast<int>(tcpPort) : -1;
    form.enterprise = m_enterpriseValues;
    return controlValuesOf(form);
}

void CWiFiSettings::showSaveRefusal(QWidget* parent, const SaveRefusal& refusal) {
    showMessage(parent, QStringLiteral("Error"), refusalText(refusal));
}

// The window is going: a message of the export goes over the window that opened it.
void CWiFiSettings::exportProfile() {
    if (!m_state.moduleAnswered) {
        return;
    }
    const ModuleProfileExport exported =
        exportModuleProfile(std::filesystem::path(kModuleProfileFile), controlValues(),
                            deviceCodePage(isKorean()), m_state.workingBlock);
    if (const auto failure = exportFailureText(exported.file)) {
        showMessage(parentWidget(), tr("Error"), translated(*failure));
    }
    if (exported.refusal) {
        showSaveRefusal(parentWidget(), *exported.refusal);
    }
}

// The module starts WPS on its own; the port closes behind the request. A request that did not go
// out leaves the window as it was.
void CWiFiSettings::sendWps() {
    runExchange(
        [link = m_link] {
            return FrameSent{WiFiModuleLink(*link).SendWpsRequest(), link->lastError()};
        },
        [this](const FrameSent& sent) {
            if (sent.status != WriteStatus::Sent) {
                showError(tr("Error"), translated(wifi_text::kWpsNotSent), sent.cause);
                return;
            }
            fillControlsFromBlock();
            openStatus(CStatusMsg::kWiFiSavedMode);
            closePort();
        });
}

void CWiFiSettings::resetToFactorySettings() {
    runExchange(
        [link = m_link] {
            return FrameSent{WiFiModuleLink(*link).SendFactoryReset(), link->lastError()};
        },
        [this](const FrameSent& sent) {
            if (sent.status != WriteStatus::Sent) {
                showError(tr("Error"), translated(wifi_text::kResetNotSent), sent.cause);
                return;
            }
            closePort([this] {
                auto* notice = new CMessage(this);
                notice->setAttribute(Qt::WA_DeleteOnClose);
                notice->open();
            });
        });
}

// --- Showing the working block -----------------------------------------------------------------

void CWiFiSettings::fillControlsFromBlock() {
    const ModuleForm form = storedForm(m_state, deviceCodePage(isKorean()));
    const WiFiFields& fields = form.fields;
    fillLists(fields.wpaAuthenticationList);
    m_mac->setText(QString::fromStdString(form.macText));
    m_ssid->setText(QString::fromStdString(form.ssid));
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        m_addresses[i]->setAddress(form.addresses[i]);
    }
    showSecurity(fields);
    m_tcpPort->setText(QString::number(form.tcpPort));

    m_dhcp->setChecked(fields.dhcp);
    m_dhcp->show();
    m_dhcp->setEnabled(true);
    applyDhcpRule();

    enableAll({m_ssid, m_mode, m_channel, m_encryption, m_authentication}, true);
    m_keyInUse->setEnabled(m_encryption->currentIndex() > 0);
    applyKeyFieldRule(m_encryption->currentIndex());
    enableAll({m_getInformation, m_saveInformation, m_reset, m_enterprise}, false);
    enableAll({m_dhcp, m_tcpPort}, true);
    applyEncryptionRules();
    // The WPA controls the mode allows.
    const int mode = m_mode->currentIndex();
    m_wpaAuthentication->setEnabled(mode == kModeSoftAp);
    m_wpaCipher->setEnabled(false);
    m_wpaKey->setEnabled(mode != kModeAdHoc);
    showBandFields(fields.band);
    m_enterpriseValues = form.enterprise;
}

void CWiFiSettings::fillLists(WpaAuthenticationList wpaList) {
    const auto refill = [](QComboBox* list, const QStringList& entries) {
        list->clear();
        list->addItems(entries);
    };
    refill(m_mode, kModeEntries);
    refill(m_channel, channelEntries());
    refill(m_encryption, kEncryptionEntries);
    refill(m_authentication, kAuthenticationEntries);
    refill(m_keyInUse, {tr("KEY ID 1"), tr("KEY ID 2"), tr("KEY ID 3"), tr("KEY ID 4")});
    for (std::size_t key = 0; key < m_keyFormats.size(); ++key) {
        m_keyFormats[key]->setCurrentIndex(static_cast<int>(m_state.keyFormats[key]));
        m_wepKeys[key]->clear();
    }
    refill(m_wpaAuthentication, wpaAuthenticationEntries(wpaList));
    refill(m_wpaCipher, kCipherEntries);
    refill(m_band, m_state.extendedBandChoice ? kExtendedBandEntries : kBandEntries);
    QStringList countries;
    for (const std::string_view name : countryNames()) {
        countries << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    refill(m_country, countries);
}

void CWiFiSettings::showSecurity(const WiFiFields& fields) {
    m_mode->setCurrentIndex(fields.mode);
    m_channel->setCurrentIndex(fields.channel);
    m_authentication->setCurrentIndex(fields.authentication);
    m_keyInUse->setCurrentIndex(fields.keyInUse);
    for (std::size_t key = 0; key < m_wepKeys.size(); ++key) {
        m_wepKeys[key]->setText(QString::fromLatin1(fields.wepKeys[key]));
    }
    m_wpaKey->setText(QString::fromStdString(fields.wpaKey));
    m_wpaAuthentication->setCurrentIndex(fields.wpaAuthentication);
    m_wpaCipher->setEnabled(digitAt(m_state.workingBlock, ModuleField::WpaAuthentication) != 0);
    m_wpaCipher->setCurrentIndex(fields.wpaCipher);
    m_encryption->setCurrentIndex(fields.encryption);
}

void CWiFiSettings::showBandFields(int band) {
    if (m_state.moduleLevel < kBandFieldsModuleLevel) {
        showBandAndCountry(false);
        return;
    }
    showAll({m_bandLabel, m_band}, true);
    enableAll({m_band, m_country, m_countryChannel}, true);
    m_band->setCurrentIndex(band);
    showCountryFieldsOfBand();
}

void CWiFiSettings::showCountryFieldsOfBand() {
    applyRule([this](WiFiFields& fields) { showCountryFieldsOfStoredBand(fields, m_state); });
}

// --- The field rules, decided by the model of the fields ----------------------------------------

void CWiFiSettings::collectRuleControls() {
    m_ruleControls = {m_channel,       m_encryption,    m_keyInUse,      m_wepKeys[0],
                      m_wepKeys[1],    m_wepKeys[2],    m_wepKeys[3],    m_keyFormats[0],
                      m_keyFormats[1], m_keyFormats[2], m_keyFormats[3], m_wpaAuthentication,
                      m_wpaCipher,     m_wpaKey,        m_enterprise,    m_dhcp,
                      m_addresses[0],  m_addresses[1],  m_addresses[2],  m_addresses[3],
                      m_band,          m_country,       m_countryChannel};
}

// The list whose entries the WPA authentication combo holds; the personal one while it is empty.
WpaAuthenticationList CWiFiSettings::shownWpaAuthenticationList() const {
    const QStringList entries = entriesOf(m_wpaAuthentication);
    for (const WpaAuthenticationList list :
         {WpaAuthenticationList::SoftAp, WpaAuthenticationList::Enterprise}) {
        if (entries == wpaAuthenticationEntries(list)) {
            return list;
        }
    }
    return WpaAuthenticationList::Personal;
}

WiFiFields CWiFiSettings::currentFields() const {
    WiFiFields fields;
    fields.mode = m_mode->currentIndex();
    fields.channel = m_channel->currentIndex();
    fields.encryption = m_encryption->currentIndex();
    fields.authentication = m_authentication->currentIndex();
    fields.keyInUse = m_keyInUse->currentIndex();
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        fields.wepKeys[key] = m_wepKeys[key]->text().toLatin1().toStdString();
        fields.wepKeyLimits[key] = m_wepKeys[key]->maxLength();
        fields.keyFormats[key] =
            static_cast<WepKeyFormat>(std::max(0, m_keyFormats[key]->currentIndex()));
    }
    fields.wpaAuthenticationList = shownWpaAuthenticationList();
    fields.wpaAuthentication = m_wpaAuthentication->currentIndex();
    fields.wpaCipher = m_wpaCipher->currentIndex();
    fields.wpaKey = m_wpaKey->text().toStdString();
    fields.dhcp = m_dhcp->isChecked();
    fields.band = m_band->currentIndex();
    fields.country = m_country->currentIndex();
    for (const QString& channel : entriesOf(m_countryChannel)) {
        fields.countryChannels.push_back(channel.toStdString());
    }
    fields.countryChannel = m_countryChannel->currentIndex();
    fields.countryFieldsShown = !m_fiveGigahertzGroup->isHidden();
    for (std::size_t control = 0; control < kWiFiControlCount; ++control) {
        // The control's own state: the whole window is disabled while an exchange runs.
        fields.enabled[control] = !m_ruleControls[control]->testAttribute(Qt::WA_ForceDisabled);
    }
    return fields;
}

void CWiFiSettings::showFields(const WiFiFields& fields) {
    const QStringList wpaEntries = wpaAuthenticationEntries(fields.wpaAuthenticationList);
    if (m_wpaAuthentication->count() > 0 && entriesOf(m_wpaAuthentication) != wpaEntries) {
        m_wpaAuthentication->clear();
        m_wpaAuthentication->addItems(wpaEntries);
    }
    QStringList countryChannels;
    for (const std::string& channel : fields.countryChannels) {
        countryChannels << QString::fromStdString(channel);
    }
    if (entriesOf(m_countryChannel) != countryChannels) {
        m_countryChannel->clear();
        m_countryChannel->addItems(countryChannels);
    }
    const std::pair<QComboBox*, int> selections[] = {
        {m_mode, fields.mode},
        {m_channel, fields.channel},
        {m_encryption, fields.encryption},
        {m_authentication, fields.authentication},
        {m_keyInUse, fields.keyInUse},
        {m_wpaAuthentication, fields.wpaAuthentication},
        {m_wpaCipher, fields.wpaCipher},
        {m_band, fields.band},
        {m_country, fields.country},
        {m_countryChannel, fields.countryChannel},
    };
    for (const auto& [list, position] : selections) {
        list->setCurrentIndex(position);
    }
    for (std::size_t key = 0; key < kWepKeyCount; ++key) {
        m_keyFormats[key]->setCurrentIndex(static_cast<int>(fields.keyFormats[key]));
        m_wepKeys[key]->setMaxLength(fields.wepKeyLimits[key]);
        if (m_wepKeys[key]->text().toLatin1().toStdString() != fields.wepKeys[key]) {
            m_wepKeys[key]->setText(QString::fromLatin1(fields.wepKeys[key]));
        }
    }
    // Setting the text leaves the caret at its end.
    if (m_wpaKey->text().toStdString() != fields.wpaKey) {
        m_wpaKey->setText(QString::fromStdString(fields.wpaKey));
    }
    m_dhcp->setChecked(fields.dhcp);
    showCountryGroup(fields.countryFieldsShown);
    for (std::size_t control = 0; control < kWiFiControlCount; ++control) {
        m_ruleControls[control]->setEnabled(fields.enabled[control]);
    }
}

template <typename Rule>
void CWiFiSettings::applyRule(Rule rule) {
    WiFiFields fields = currentFields();
    rule(fields);
    showFields(fields);
}

void CWiFiSettings::applyKeyFieldRule(int encryption) {
    applyRule([this, encryption](WiFiFields& fields) {
        korrin::applyKeyFieldRule(fields, encryption, m_state.keyFormats);
    });
}

void CWiFiSettings::applyEncryptionRules() {
    applyRule([this](WiFiFields& fields) { korrin::applyEncryptionRules(fields, m_state); });
}

void CWiFiSettings::applyModeAddressRule() {
    applyRule([](WiFiFields& fields) { korrin::applyModeAddressRule(fields); });
}

void CWiFiSettings::applyDhcpRule() {
    applyRule([](WiFiFields& fields) { korrin::applyDhcpRule(fields); });
}

// --- The user's edits --------------------------------------------------------------------------

void CWiFiSettings::connectFieldEdits() {
    const std::pair<QComboBox*, WiFiChangeKind> lists[] = {
        {m_mode, WiFiChangeKind::Mode},
        {m_channel, WiFiChangeKind::Channel},
        {m_encryption, WiFiChangeKind::Encryption},
        {m_authentication, WiFiChangeKind::Authentication},
        {m_keyInUse, WiFiChangeKind::KeyInUse},
        {m_wpaAuthentication, WiFiChangeKind::WpaAuthentication},
        {m_band, WiFiChangeKind::Band},
        {m_country, WiFiChangeKind::Country},
    };
    for (const auto& [list, kind] : lists) {
        connect(list, &QComboBox::activated, this, [this, kind] { onFieldChanged({kind}); });
    }
    for (std::size_t key = 0; key < m_wepKeys.size(); ++key) {
        connect(m_wepKeys[key], &QLineEdit::textEdited, this, [this, key] {
            onFieldChanged({WiFiChangeKind::WepKey, key});
        });
        connect(m_keyFormats[key], &QComboBox::activated, this, [this, key] {
            onFieldChanged({WiFiChangeKind::KeyFormat, key});
        });
    }
    connect(m_wpaKey, &QLineEdit::textEdited, this,
            [this] { onFieldChanged({WiFiChangeKind::WpaKey}); });
    connect(m_dhcp, &QCheckBox::clicked, this, [this] { onFieldChanged({WiFiChangeKind::Dhcp}); });
    for (std::size_t address = 0; address < m_addresses.size(); ++address) {
        connect(m_addresses[address], &IpAddressEdit::addressEdited, this,
                [this, address] { onAddressEdited(address); });
    }
}

void CWiFiSettings::onFieldChanged(WiFiChange change) {
    const WiFiFieldOutcome outcome = applyFieldChange(m_state, currentFields(), change);
    showFields(outcome.fields);
    if (const auto message = fieldMessageText(outcome.message)) {
        showError(QString(), translated(*message));
    }
}

void CWiFiSettings::onAddressEdited(std::size_t address) {
    if (m_state.moduleAnswered) {
        const IpAddressEdit::Octets octets = m_addresses[address]->address();
        writeHexBytes(m_state.workingBlock, kAddressFields[address], octets);
    }
}

// --- Closing -----------------------------------------------------------------------------------

void CWiFiSettings::reject() {
    m_closeRequested = true;
    endWindow();
}

// The module leaves settings mode before the window ends; a running exchange ends first.
void CWiFiSettings::endWindow() {
    if (m_runner->busy()) {
        return;
    }
    if (m_portOpen) {
        closePort();
        return;
    }
    m_closeRequested = false;
    QDialog::reject();
}

// --- Enterprise Settings -----------------------------------------------------------------------

void CWiFiSettings::openEnterpriseSettings() {
    m_enterpriseDialog->loadFrom(m_state.workingBlock);
    m_enterpriseDialog->open();
}

// The WPA list after the dialog has no AUTO entry, and without a method ends at WPA2-PSK.
void CWiFiSettings::takeEnterpriseSettings() {
    const EnterpriseSettings& settings = m_enterpriseDialog->settings();
    m_enterpriseValues = settings.values;
    ModuleSettingsBlock& block = m_state.workingBlock;
    storeAcceptedEnterpriseSettings(settings, block);
    m_encryption->setCurrentIndex(digitAt(block, ModuleField::Encryption));
    m_authentication->setCurrentIndex(digitAt(block, ModuleField::Authentication));
    m_wpaAuthentication->clear();
    const bool method = digitAt(block, ModuleField::EnterpriseMethod) != 0;
    m_wpaAuthentication->addItems(method ? kEnterpriseWpaEntries : kEnterpriseWpaEntries.first(2));
    m_wpaAuthentication->setCurrentIndex(digitAt(block, ModuleField::WpaAuthentication) - 1);
}

}  // namespace korrin

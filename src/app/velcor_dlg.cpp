// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "app/velcor_dlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>

#include "app/about_dlg.h"
#include "bluetooth/bluetooth_set.h"
#include "connection/check_texts.h"
#include "connection/port_diagnosis.h"
#include "connection/serial_device.h"
#include "connection/serial_parameters.h"
#include "ethernet/ether_config.h"
#include "settings/command_string/printer_setting.h"
#include "settings/direct/xprt_setting.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/link_messages.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"
#include "wifi_module/wifi_settings.h"

namespace korrin {
namespace {

const QColor kInterfaceCaptionColor(16, 140, 231);
constexpr IpAddressEdit::Octets kInitialPrinterAddress{192, 168, 0, 192};

// The link's cause, then each finding: what stands in the way and what was found, and on a line
// of its own the command that removes it.
QString withFindings(const QString& cause, const std::vector<PortFinding>& findings) {
    QStringList parts{cause};
    for (const PortFinding& finding : findings) {
        parts << translated(finding.what) + QLatin1Char(' ') + translated(finding.detail) +
                     QLatin1String("\n    ") + translated(finding.fix);
    }
    parts.removeAll(QString());
    return parts.join(QLatin1String("\n\n"));
}

// How the window looks for each interface; the radio button's id is the kind's value.
struct InterfaceLayout {
    ConnectionKind kind;
    const char* radioId;
    const char* caption;
    KorrinIcon checkIcon;
    bool serialParametersEnabled;
    // Ethernet shows the IP address and TCP port instead of the port and serial lists.
    bool usesNetworkAddress;
    // Where the port list's position is remembered; the single-entry lists remember nothing.
    int RememberedSelections::*rememberedPort;
};

constexpr InterfaceLayout kInterfaces[] = {
    {ConnectionKind::Serial, "1002", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Serial"),
     KorrinIcon::Serial, true, false, &RememberedSelections::comPortIndex},
    {ConnectionKind::Parallel, "1003", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Parallel"),
     KorrinIcon::Parallel, false, false, &RememberedSelections::lptPortIndex},
    {ConnectionKind::Usb, "1004", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "USB"), KorrinIcon::Usb,
     false, false, nullptr},
    {ConnectionKind::Ethernet, "1005", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Ethernet"),
     KorrinIcon::Ethernet, false, true, nullptr},
};

const InterfaceLayout& layoutOf(ConnectionKind kind) {
    return *std::find_if(std::begin(kInterfaces), std::end(kInterfaces),
                         [kind](const InterfaceLayout& layout) { return layout.kind == kind; });
}

// The serial parameter lists, in the order they are shown. Each remembers its position for the
// run and hands it (the baud rate: the number it shows) to ConnectionSettings.
struct ParameterList {
    const char* labelId;
    const char* labelCaption;
    const char* listId;
    QStringList entries;
    int RememberedSelections::*remembered;
    int ConnectionSettings::*setting;
    bool carriesEntryNumber;
};

QStringList entryList(std::span<const char* const> entries) {
    QStringList list;
    for (const char* entry : entries) {
        list << QString::fromLatin1(entry);
    }
    return list;
}

const std::vector<ParameterList>& parameterLists() {
    static const std::vector<ParameterList> lists{
        {"1016", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "BaudRate : "), "1007",
         entryList(kCommonBaudRateEntries), &RememberedSelections::baudRateIndex,
         &ConnectionSettings::baudRate, true},
        {"1018", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Data Bits : "), "1009",
         entryList(kDataBitsEntries), &RememberedSelections::dataBitsIndex,
         &ConnectionSettings::dataBitsIndex, false},
        {"1017", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Parity : "), "1008",
         entryList(kParityEntries), &RememberedSelections::parityIndex,
         &ConnectionSettings::parityIndex, false},
        {"1019", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Stop Bits : "), "1010",
         entryList(kStopBitsEntries), &RememberedSelections::stopBitsIndex,
         &ConnectionSettings::stopBitsIndex, false},
        {"1021", QT_TRANSLATE_NOOP("korrin::CVelcorDlg", "Flow Control : "), "1022",
         entryList(kFlowControlEntries), &RememberedSelections::flowControlIndex,
         &ConnectionSettings::flowControlIndex, false},
    };
    return lists;
}

QStringList numberedPorts(const QString& prefix, int count) {
    QStringList ports;
    for (int number = 1; number <= count; ++number) {
        ports << prefix + QString::number(number);
    }
    return ports;
}

QStringList portEntries(ConnectionKind kind) {
    switch (kind) {
        case ConnectionKind::Serial:
            return numberedPorts(QStringLiteral("COM"), kComPortCount);
        case ConnectionKind::Parallel:
            return numberedPorts(QStringLiteral("LPT"), kLptPortCount);
        case ConnectionKind::Usb:
            return {QStringLiteral("USB")};
        case ConnectionKind::Ethernet:
            break;
    }
    return {QStringLiteral("TCP/IP")};
}

// The link is chosen by what the port text names; an IP address names none of them.
ConnectionKind linkKindFor(const std::string& portText) {
    for (const auto& [name, kind] :
         {std::pair{"COM", ConnectionKind::Serial}, std::pair{"USB", ConnectionKind::Usb},
          std::pair{"LPT", ConnectionKind::Parallel}}) {
        if (portText.find(name) != std::string::npos) {
            return kind;
        }
    }
    return ConnectionKind::Ethernet;
}

QString deviceFileFor(const QString& portText) {
    const std::string port = portText.toStdString();
    std::optional<std::string> device = serialDeviceFor(port);
    if (!device) {
        device = parallelDeviceFor(port);
    }
    return device ? QString::fromStdString(*device) : QString();
}

}  // namespace

CVelcorDlg::CVelcorDlg(SessionState& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_checkRunner(new ExchangeRunner(this)) {
    m_session.remembered = RememberedSelections{};
    setWindowTitle(tr("Memory and Ethernet(Wi-Fi), Bluetooth Configuration 3.0.9"));
    setWindowIcon(korrinIcon(KorrinIcon::Application));
    createControls();
    createAboutAction();
    fillParameterLists();
    m_ipAddress->setAddress(kInitialPrinterAddress);
    m_interfaces->button(static_cast<int>(ConnectionKind::Serial))->setChecked(true);
    selectInterface(ConnectionKind::Serial);
    applyCheckState(CheckState::Unchecked);
}

void CVelcorDlg::createControls() {
    auto* settings = new QVBoxLayout;
    settings->addWidget(createInterfaceGroup());
    settings->addLayout(createParameterGrid());
    settings->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(settings, 1);
    layout->addLayout(createButtonColumn());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* CVelcorDlg::createInterfaceGroup() {
    auto* group = new CXPGroupBox(tr("Connected Printer's Interface Type"), this);
    group->setObjectName(QStringLiteral("1000"));
    group->SetCaptionTextColor(kInterfaceCaptionColor);

    m_interfaces = new QButtonGroup(this);
    auto* radios = new QHBoxLayout(group);
    for (const InterfaceLayout& layout : kInterfaces) {
        auto* radio = new QRadioButton(tr(layout.caption), group);
        radio->setObjectName(QString::fromLatin1(layout.radioId));
        m_interfaces->addButton(radio, static_cast<int>(layout.kind));
        radios->addWidget(radio);
    }
    connect(m_interfaces, &QButtonGroup::idClicked, this,
            [this](int id) { selectInterface(static_cast<ConnectionKind>(id)); });

    return group;
}

QLayout* CVelcorDlg::createParameterGrid() {
    auto* grid = new QGridLayout;
    m_portLabel = withId<QLabel>("1015", tr("Port : "), this);
    m_portList = withId<QComboBox>("1006", this);
    m_portLabel->setBuddy(m_portList);
    m_deviceFile = new QLabel(this);
    m_deviceFile->setObjectName(QStringLiteral("deviceFile"));
    m_deviceFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(m_portList, &QComboBox::currentIndexChanged, this, &CVelcorDlg::onPortSelected);
    grid->addWidget(m_portLabel, 0, 0);
    grid->addWidget(m_portList, 0, 1);
    grid->addWidget(m_deviceFile, 0, 2);

    int row = 1;
    for (const ParameterList& parameter : parameterLists()) {
        QLabel* label = withId<QLabel>(parameter.labelId, tr(parameter.labelCaption), this);
        QComboBox* list = withId<QComboBox>(parameter.listId, this);
        label->setBuddy(list);
        grid->addWidget(label, row, 0);
        grid->addWidget(list, row, 1);
        m_parameterLabels.push_back(label);
        m_parameterLists.push_back(list);
        ++row;
    }

    const int networkRow = row;
    m_ipAddressLabel = withId<QLabel>("1012", tr("IP : "), this);
    m_ipAddress = new IpAddressEdit(this);
    m_ipAddress->setObjectName(QStringLiteral("1011"));
    m_ipAddressLabel->setBuddy(m_ipAddress);
    m_tcpPortLabel = withId<QLabel>("1013", tr("Port # : "), this);
    // Every connection over Ethernet uses this port; the field only shows it.
    m_tcpPort = new QLineEdit(QString::number(kPrinterTcpPort), this);
    m_tcpPort->setObjectName(QStringLiteral("1014"));
    m_tcpPort->setAlignment(Qt::AlignCenter);
    m_tcpPort->setEnabled(false);
    grid->addWidget(m_ipAddressLabel, networkRow, 0);
    grid->addWidget(m_ipAddress, networkRow, 1);
    grid->addWidget(m_tcpPortLabel, networkRow + 1, 0);
    grid->addWidget(m_tcpPort, networkRow + 1, 1);
    return grid;
}

QLayout* CVelcorDlg::createButtonColumn() {
    const auto makeButton = [this](const char* id, const QString& caption, KorrinIcon icon) {
        return makeIconButton(id, caption, icon, this);
    };
    m_checkButton = makeButton("1001", tr("Check Communication"), KorrinIcon::Serial);
    m_readSettingsButton =
        makeButton("1020", tr("Read Printer Settings"), KorrinIcon::ReadSettings);
    m_ethernetButton =
        makeButton("1146", tr("Ethernet Printer Configuration"), KorrinIcon::EthernetConfig);
    m_bluetoothButton =
        makeButton("1147", tr("Bluetooth Printer Configuration"), KorrinIcon::Bluetooth);
    m_wifiButton =
        makeButton("1149", tr("Wi-Fi Printer (Embedded Module) Configuration"), KorrinIcon::WiFi);
    m_exitButton = makeButton("1", tr("E&xit"), KorrinIcon::Exit);
    m_exitButton->setDefault(true);

    connect(m_checkButton, &QPushButton::clicked, this, &CVelcorDlg::onCheckCommunication);
    connect(m_readSettingsButton, &QPushButton::clicked, this, &CVelcorDlg::readPrinterSettings);
    connect(m_ethernetButton, &QPushButton::clicked, this, &CVelcorDlg::configureEthernet);
    connect(m_bluetoothButton, &QPushButton::clicked, this, &CVelcorDlg::configureBluetooth);
    connect(m_wifiButton, &QPushButton::clicked, this, &CVelcorDlg::configureWiFiModule);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout;
    for (CCeButtonST* button : {m_checkButton, m_readSettingsButton, m_ethernetButton,
                                m_bluetoothButton, m_wifiButton, m_exitButton}) {
        column->addWidget(button);
    }
    return column;
}

// The window manager's system menu takes no items of a program on Linux, so the About box is
// offered in the window's context menu and on F1.
void CVelcorDlg::createAboutAction() {
    auto* about = new QAction(tr("&About Korrin..."), this);
    about->setObjectName(QStringLiteral("about"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &CVelcorDlg::showAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CVelcorDlg::fillParameterLists() {
    for (std::size_t row = 0; row < m_parameterLists.size(); ++row) {
        const ParameterList& parameter = parameterLists()[row];
        QComboBox* list = m_parameterLists[row];
        list->addItems(parameter.entries);
        list->setCurrentIndex(m_session.remembered.*parameter.remembered);
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, member = parameter.remembered](int index) {
                    m_session.remembered.*member = index;
                });
    }
}

void CVelcorDlg::selectInterface(ConnectionKind kind) {
    const InterfaceLayout& layout = layoutOf(kind);
    fillPortList(kind);
    const bool network = layout.usesNetworkAddress;
    for (QWidget* portRow :
         std::initializer_list<QWidget*>{m_portLabel, m_portList, m_deviceFile}) {
        portRow->setVisible(!network);
    }
    m_portList->setEnabled(!network);
    for (QLabel* label : m_parameterLabels) {
        label->setVisible(!network);
    }
    for (QComboBox* list : m_parameterLists) {
        list->setVisible(!network);
        list->setEnabled(layout.serialParametersEnabled);
    }
    for (QWidget* networkField : std::initializer_list<QWidget*>{m_ipAddressLabel, m_ipAddress,
                                                                 m_tcpPortLabel, m_tcpPort}) {
        networkField->setVisible(network);
    }
    setButtonIcon(m_checkButton, layout.checkIcon);
}

ConnectionKind CVelcorDlg::selectedInterface() const {
    return static_cast<ConnectionKind>(m_interfaces->checkedId());
}

void CVelcorDlg::fillPortList(ConnectionKind kind) {
    const auto remembered = layoutOf(kind).rememberedPort;
    {
        // Refilling is no choice of the user's: it must not overwrite a remembered position.
        const QSignalBlocker blocker(m_portList);
        m_portList->clear();
        m_portList->addItems(portEntries(kind));
        m_portList->setCurrentIndex(remembered ? m_session.remembered.*remembered : 0);
    }
    showDeviceFile();
}

void CVelcorDlg::onPortSelected(int index) {
    if (const auto remembered = layoutOf(selectedInterface()).rememberedPort) {
        m_session.remembered.*remembered = index;
    }
    showDeviceFile();
}

void CVelcorDlg::showDeviceFile() {
    m_deviceFile->setText(deviceFileFor(m_portList->currentText()));
}

void CVelcorDlg::onCheckCommunication() {
    const ConnectionSettings settings = connectionSettingsFromControls();
    const ConnectionKind kind = linkKindFor(settings.portText);
    applyCheckState(CheckState::Checking);
    // The print spooler is asked first, on the worker too: a stuck one may take seconds.
    // A port that does not open is diagnosed there as well, so the message can say why.
    m_checkRunner->start(
        [kind, settings] {
            DiagnosedCheck checked{checkCommunication(kind, settings), {}};
            if (checked.result.outcome == CheckOutcome::OpenFailed) {
                checked.findings = diagnosePort(kind, settings, DiagnosedSystem::fromEnvironment());
            }
            return checked;
        },
        [this, kind](const DiagnosedCheck& checked) { showCheckResult(kind, checked); });
}

void CVelcorDlg::showCheckResult(ConnectionKind kind, const DiagnosedCheck& checked) {
    const CheckResult& result = checked.result;
    if (result.outcome == CheckOutcome::Passed) {
        m_session.printer = result.session;
        applyCheckState(CheckState::Checked);
        return;
    }
    applyCheckState(CheckState::Unchecked);
    const CheckFailureTexts texts = checkFailureTexts(result.outcome, kind);
    QString text = translated(texts.text);
    if (result.outcome == CheckOutcome::PortInUse) {
        text = text.arg(QString::fromStdString(result.occupiedBy.portName),
                        QString::fromStdString(result.occupiedBy.printerName));
    }
    showMessage(this, translated(texts.caption), text,
                withFindings(QString::fromStdString(result.cause), checked.findings));
}

void CVelcorDlg::applyCheckState(CheckState state) {
    const bool unchecked = state == CheckState::Unchecked;
    const bool checked = state == CheckState::Checked;
    for (QAbstractButton* radio : m_interfaces->buttons()) {
        radio->setEnabled(unchecked);
    }
    m_portList->setEnabled(unchecked && !layoutOf(selectedInterface()).usesNetworkAddress);
    m_checkButton->setEnabled(unchecked);
    m_readSettingsButton->setEnabled(checked);
    m_bluetoothButton->setEnabled(checked);
    // Their windows talk to printers too; no exchange may overlap the running check.
    m_ethernetButton->setEnabled(state != CheckState::Checking);
    m_wifiButton->setEnabled(state != CheckState::Checking);
}

void CVelcorDlg::readPrinterSettings() {
    m_session.printer.settings = connectionSettingsFromControls();
    if (m_session.printer.family == PrinterFamily::CommandString) {
        openOverCheckedLink(new CPrinterSetting(m_session.printer, this));
    } else {
        openOverCheckedLink(new CXprtSetting(m_session.printer, this));
    }
    applyCheckState(CheckState::Unchecked);
}

// The Ethernet window finds printers on the network itself; it needs no checked link.
void CVelcorDlg::configureEthernet() {
    openOverCheckedLink(new CEtherConfig(this));
}

// The Wi-Fi module window opens the port the user picks there; it needs no checked link.
void CVelcorDlg::configureWiFiModule() {
    openOverCheckedLink(new CWiFiSettings(m_session.wifiModule, this));
}

void CVelcorDlg::configureBluetooth() {
    m_session.printer.settings = connectionSettingsFromControls();
    openOverCheckedLink(new CBluetoothSet(m_session.printer, this));
    applyCheckState(CheckState::Unchecked);
}

// The window opens its own link and blocks this one while it runs; a further exchange from here
// needs a new check.
void CVelcorDlg::openOverCheckedLink(QDialog* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void CVelcorDlg::showAbout() {
    auto* about = new CAboutDlg(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

QString CVelcorDlg::portTextFromControls() const {
    const QString selected = m_portList->currentText();
    return selected.contains(QStringLiteral("TCP")) ? m_ipAddress->text() : selected;
}

ConnectionSettings CVelcorDlg::connectionSettingsFromControls() const {
    ConnectionSettings settings;
    settings.portText = portTextFromControls().toStdString();
    for (std::size_t row = 0; row < m_parameterLists.size(); ++row) {
        const ParameterList& parameter = parameterLists()[row];
        const QComboBox* list = m_parameterLists[row];
        settings.*parameter.setting =
            parameter.carriesEntryNumber ? list->currentText().toInt() : list->currentIndex();
    }
    return settings;
}

}  // namespace korrin

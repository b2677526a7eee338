// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/ether_config.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "connection/subnet_mask.h"
#include "connection/waits.h"
#include "ethernet/ether_texts.h"
#include "ethernet/search_run.h"
#include "ethernet/search_status.h"
#include "ethernet/tcp_connect.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "widget_kit/dialogs/status_msg.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"

namespace korrin {

// One search of the window: its serial number, and the run the transport's thread feeds.
struct CEtherConfig::SearchRun {
    SearchRun(int serialNumber, EthernetSearch::EntryAdded onEntryAdded)
        : serial(serialNumber), run(std::move(onEntryAdded)) {}

    const int serial;
    korrin::SearchRun run;
};

namespace {

using namespace ether_texts;
constexpr const char* kMacBoxIds[] = {"1106", "1107", "1108", "1109", "1110", "1111"};
// The fixed manufacturer prefix of the interfaces fills the first three MAC boxes.
constexpr const char* kMacPrefix[] = {"02", "5A", "C7"};
constexpr std::size_t kMacPrefixBoxes = std::size(kMacPrefix);
constexpr int kMacBoxDigits = 2;

QString translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// The text of a line with its arguments filled in, in order.
QString filled(const TranslatableText& text, const std::vector<std::string>& arguments) {
    QString line = QCoreApplication::translate(text.context, text.source);
    for (const std::string& argument : arguments) {
        line = line.arg(QString::fromStdString(argument));
    }
    return line;
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

CCeButtonST* makeButton(const char* id, const QString& caption,
                        KorrinIcon icon = KorrinIcon::EthernetConfig) {
    auto* button = makeIconButton(id, caption, icon);
    // Enter must not press a button the focus merely rests on.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeReadOnlyEdit(const char* id) {
    auto* edit = withId<QLineEdit>(id);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

CEtherConfig::CEtherConfig(QWidget* parent, TransportFactory makeTransport)
    : QDialog(parent),
      m_makeTransport(std::move(makeTransport)),
      m_chooseOpenFile([this] {
          return QFileDialog::getOpenFileName(
              this, QString(), QString(), QStringLiteral("Binary File (*.bin);;All Files (*.*)"));
      }),
      m_filler(unpredictableFillerGenerator()) {
    if (!m_makeTransport) {
        m_makeTransport = [](CUdpAsySk::DatagramHandler handler) {
            return std::make_unique<CUdpAsySk>(std::move(handler));
        };
    }
    setWindowTitle(tr("Ethernet Printer Configuration 2.30"));
    setWindowIcon(korrinIcon(KorrinIcon::EthernetConfig));
    createControls();
    connectControls();
    m_runner = new ExchangeRunner(this, {m_testPrint, m_openFirmware, m_updateFirmware});
    // The runner enables its widgets again after an exchange; the update needs a file as well.
    connect(m_runner, &ExchangeRunner::busyChanged, this, [this](bool busy) {
        if (!busy) {
            m_updateFirmware->setEnabled(m_firmware != nullptr);
        }
    });
    applyStartUpState();
}

CEtherConfig::~CEtherConfig() {
    closeTransport();
}

void CEtherConfig::setOpenFileChooser(OpenFileChooser chooser) {
    m_chooseOpenFile = std::move(chooser);
}

void CEtherConfig::createControls() {
    m_exit = makeButton("1105", tr("Exit"), KorrinIcon::Exit);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createSearchGroup());
    layout->addWidget(createInformationGroup());
    layout->addWidget(createFirmwareGroup());
    layout->addLayout(exitRow);
}

QWidget* CEtherConfig::createSearchGroup() {
    auto* group = withId<CXPGroupBox>("1143", tr("Searching printers"));
    m_search = makeButton("1104", tr("Search"));
    m_read = makeButton("1137", tr("Read"));
    m_macMode = withId<QCheckBox>("1145", tr("Search using MAC Address"));
    auto* macRow = new QHBoxLayout;
    for (std::size_t box = 0; box < m_macBoxes.size(); ++box) {
        m_macBoxes[box] = withId<QLineEdit>(kMacBoxIds[box]);
        m_macBoxes[box]->setMaxLength(kMacBoxDigits);
        macRow->addWidget(m_macBoxes[box]);
    }
    macRow->addWidget(m_read);
    m_list = withId<QListWidget>("1112");
    // How each network card fared in the last search, and why nothing was found.
    m_searchDetails = withId<QLabel>("searchDetails");
    m_searchDetails->setWordWrap(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_search);
    layout->addWidget(m_macMode);
    layout->addLayout(macRow);
    layout->addWidget(m_list);
    layout->addWidget(m_searchDetails);
    return group;
}

QWidget* CEtherConfig::createInformationGroup() {
    auto* group = withId<CXPGroupBox>("1142", tr("Ethernet printer's Information"));
    m_ipAddress = withId<IpAddressEdit>("1114");
    m_netmask = withId<IpAddressEdit>("1115");
    m_gateway = withId<IpAddressEdit>("1116");
    m_port = withId<QLineEdit>("1113");
    m_dhcp = withId<QCheckBox>("1119", tr("DHCP Setting(Use DHCP)"));
    m_save = makeButton("1117", tr("Save"));
    m_testPrint = makeButton("1118", tr("Test print"));
    m_addressLabels = {withId<QLabel>("ipAddressLabel", tr("IP Address")),
                       withId<QLabel>("netmaskLabel", tr("Subnet Mask")),
                       withId<QLabel>("gatewayLabel", tr("Gateway"))};
    const std::array<IpAddressEdit*, 3> addressFields{m_ipAddress, m_netmask, m_gateway};
    auto* layout = new QGridLayout(group);
    for (int row = 0; row < 3; ++row) {
        layout->addWidget(m_addressLabels[row], row, 0);
        layout->addWidget(addressFields[row], row, 1);
    }
    layout->addWidget(withId<QLabel>("portLabel", tr("Port")), 3, 0);
    layout->addWidget(m_port, 3, 1);
    layout->addWidget(m_dhcp, 4, 0, 1, 2);
    layout->addWidget(m_save, 5, 0);
    layout->addWidget(m_testPrint, 5, 1);
    return group;
}

QWidget* CEtherConfig::createFirmwareGroup() {
    m_firmwareGroup = withId<CXPGroupBox>("1138", tr("F/W Update"));
    m_openFirmware = makeButton("1132", tr("Open Firmware"));
    m_updateFirmware = makeButton("1130", tr("Firmware Update"));
    m_firmwareTarget = withId<IpAddressEdit>("1134");
    m_firmwareFile = makeReadOnlyEdit("1129");
    m_firmwareVersion = makeReadOnlyEdit("1135");
    auto* layout = new QGridLayout(m_firmwareGroup);
    layout->addWidget(m_firmwareTarget, 0, 0);
    layout->addWidget(m_firmwareVersion, 0, 1);
    layout->addWidget(withId<QLabel>("1140", tr("Update File Name : ")), 1, 0);
    layout->addWidget(m_firmwareFile, 1, 1);
    layout->addWidget(m_openFirmware, 2, 0);
    layout->addWidget(m_updateFirmware, 2, 1);
    return m_firmwareGroup;
}

void CEtherConfig::connectControls() {
    connect(m_search, &QPushButton::clicked, this, &CEtherConfig::search);
    connect(m_read, &QPushButton::clicked, this, &CEtherConfig::readByMac);
    connect(m_macMode, &QCheckBox::toggled, this, &CEtherConfig::chooseMacMode);
    for (std::size_t box = 0; box < m_macBoxes.size(); ++box) {
        connect(m_macBoxes[box], &QLineEdit::textEdited, this,
                [this, box] { moveFocusFromMacBox(box); });
    }
    connect(m_list, &QListWidget::currentRowChanged, this, &CEtherConfig::showSelectedEntry);
    connect(m_dhcp, &QCheckBox::toggled, this, &CEtherConfig::showDhcp);
    connect(m_save, &QPushButton::clicked, this, &CEtherConfig::save);
    connect(m_testPrint, &QPushButton::clicked, this, &CEtherConfig::testPrint);
    connect(m_openFirmware, &QPushButton::clicked, this, &CEtherConfig::openFirmware);
    connect(m_updateFirmware, &QPushButton::clicked, this, &CEtherConfig::updateFirmware);
    connect(m_exit, &QPushButton::clicked, this, &CEtherConfig::reject);
}

void CEtherConfig::applyStartUpState() {
    for (std::size_t box = 0; box < m_macBoxes.size(); ++box) {
        m_macBoxes[box]->setText(box < kMacPrefixBoxes ? QString::fromLatin1(kMacPrefix[box])
                                                       : QString());
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_read, m_updateFirmware, m_ipAddress, m_netmask, m_gateway, m_port, m_firmwareTarget,
             m_openFirmware, m_save, m_testPrint}) {
        control->setEnabled(false);
    }
    chooseMacMode(false);
    m_dhcp->hide();
    // Shown while an entry is selected.
    m_firmwareGroup->hide();
}

void CEtherConfig::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CEtherConfig::reject() {
    closeTransport();
    m_list->clear();
    QDialog::reject();
}

// --- Search -------------------------------------------------------------------------------------

// Search is disabled in MAC mode, where Read searches instead.
void CEtherConfig::search() {
    startSearch(buildSearchRecord(m_filler));
}

void CEtherConfig::readByMac() {
    m_list->clear();
    MacTexts mac;
    for (std::size_t box = 0; box < mac.size(); ++box) {
        mac[box] = m_macBoxes[box]->text().toStdString();
    }
    const std::optional<PrinterRecord> request = buildSearchByMacRecord(mac, m_filler);
    if (!request) {
        showError(QStringLiteral("ERROR"), QString::fromLatin1(kMacMissing));
        return;
    }
    startSearch(*request);
}

void CEtherConfig::startSearch(const PrinterRecord& request) {
    closeTransport();
    m_list->clear();
    const int serial = ++m_searchSerial;
    auto run = std::make_shared<SearchRun>(
        serial, ExchangeRunner::forwardTo(
                    this, [serial](CEtherConfig& window, std::size_t, const FoundEntry& entry) {
                        window.appendEntry(serial, entry);
                    }));
    m_run = run;
    run->run.search().beginSearch();
    // Modeless: the window stays live while the replies come in.
    m_searchStatus = openStatus(CStatusMsg::kSearchMode, false);

    const auto refreshDetails =
        ExchangeRunner::forwardTo(this, [](CEtherConfig& window) { window.showSearchDetails(); });
    // The run outlives the window's hold on it while the transport's thread uses it.
    auto handler = [run, refreshDetails](std::span<const std::uint8_t> datagram, std::size_t card) {
        if (run->run.receive(datagram, card, monotonicMilliseconds()).newOnCard) {
            refreshDetails();
        }
    };
    try {
        m_transport = m_makeTransport(std::move(handler));
    } catch (const std::exception& failure) {
        // Nothing goes out: the status window reports that nothing was found.
        run->run.search().requestsSent(monotonicMilliseconds());
        showError(QString(), QString::fromLatin1(kNoUdpSocket), failure.what());
        return;
    }
    m_transport->send(request);
    showSearchDetails();
    QTimer::singleShot(kFindRequestGapMs, this, [this, run] { sendFindRequest(run); });
}

void CEtherConfig::sendFindRequest(const std::shared_ptr<SearchRun>& run) {
    if (run != m_run || !m_transport) {
        return;  // a newer search, or the window closed its transport
    }
    const std::string_view find = binary_frame::kFindRequest;
    m_transport->send(std::span(reinterpret_cast<const std::uint8_t*>(find.data()), find.size()));
    run->run.markRequestsSent(monotonicMilliseconds());
    showSearchDetails();
    if (sentNowhere(m_transport->cards())) {
        failSearchSentNowhere();
    }
}

// Nothing can answer a search that never went out: the failure replaces the searching window,
// and the lines under the list say why on each card.
void CEtherConfig::failSearchSentNowhere() {
    if (m_searchStatus) {
        m_searchStatus->close();
    }
    showError(tr("ERROR"), korrin::translated(kSentNowhere));
}

void CEtherConfig::appendEntry(int searchSerial, const FoundEntry& entry) {
    if (!m_run || m_run->serial != searchSerial) {
        return;  // from a search that a newer one replaced
    }
    m_list->addItem(fromStd(entry.macText));
    m_list->setCurrentRow(0);
    showSelectedEntry();
    showSearchDetails();
}

void CEtherConfig::showSearchDetails() {
    if (!m_run || !m_transport) {
        m_searchDetails->clear();
        return;
    }
    QStringList lines;
    for (const ExplanationLine& line : searchExplanation(*m_transport, m_run->run)) {
        lines << filled(line.text, line.arguments);
    }
    m_searchDetails->setText(lines.join(QLatin1Char('\n')));
}

void CEtherConfig::closeTransport() {
    if (m_transport) {
        m_transport->close();
        m_transport.reset();
    }
}

// --- MAC mode and the list ---------------------------------------------------------------------

void CEtherConfig::chooseMacMode(bool macMode) {
    for (std::size_t box = 0; box < m_macBoxes.size(); ++box) {
        m_macBoxes[box]->setEnabled(macMode && box >= kMacPrefixBoxes);
    }
    m_read->setEnabled(macMode);
    m_search->setEnabled(!macMode);
}

void CEtherConfig::moveFocusFromMacBox(std::size_t box) {
    const int length = static_cast<int>(m_macBoxes[box]->text().size());
    if (length == kMacBoxDigits) {
        QWidget* next = box + 1 < m_macBoxes.size() ? static_cast<QWidget*>(m_macBoxes[box + 1])
                                                    : static_cast<QWidget*>(m_search);
        next->setFocus();
    } else if (length == 0 && box > 0) {
        m_macBoxes[box - 1]->setFocus();
    }
}

void CEtherConfig::showSelectedEntry() {
    const std::optional<ListedInterface> listed = selectedInterface();
    if (!listed) {
        return;
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_ipAddress, m_netmask, m_gateway, m_port,
                                         m_firmwareTarget, m_openFirmware, m_save, m_testPrint}) {
        control->setEnabled(true);
    }
    m_firmwareGroup->show();
    m_read->setEnabled(m_macMode->isChecked());
    m_macMode->setEnabled(true);
    const InterfaceAddresses& addresses = listed->fields.addresses;
    m_ipAddress->setAddress(addresses.ipAddress);
    m_firmwareTarget->setAddress(addresses.ipAddress);
    m_netmask->setAddress(addresses.netmask);
    m_gateway->setAddress(addresses.gateway);
    m_port->setText(QString::number(addresses.port));
    m_dhcp->show();
    m_dhcp->setChecked(addresses.dhcp);
    showDhcp(addresses.dhcp);
    m_firmwareVersion->setText(fromStd(listed->fields.firmwareVersion));
}

std::optional<ListedInterface> CEtherConfig::selectedInterface() const {
    const int row = m_list->currentRow();
    if (!m_run || row < 0) {
        return std::nullopt;
    }
    return m_run->run.search().listed(static_cast<std::size_t>(row));
}

void CEtherConfig::showDhcp(bool dhcp) {
    for (int field = 0; field < 3; ++field) {
        m_addressLabels[field]->setEnabled(!dhcp);
    }
    for (IpAddressEdit* field : {m_ipAddress, m_netmask, m_gateway}) {
        field->setEnabled(!dhcp);
    }
}

// --- Save and test print -----------------------------------------------------------------------

void CEtherConfig::save() {
    SaveConfirmed = false;
    if (!m_transport) {
        showError(QString(), QStringLiteral("Please create socket first."));
        return;
    }
    const int row = m_list->currentRow();
    if (row < 0) {
        return;
    }
    const std::optional<InterfaceAddresses> addresses = addressesFromFields();
    if (!addresses) {
        return;
    }
    const std::optional<SaveRequest> request =
        m_run->run.search().beginSave(static_cast<std::size_t>(row), *addresses, m_filler);
    if (!request) {
        showError(tr("ERROR"), translated(kNotListed));
        return;
    }
    const bool sent = m_transport->sendOn(request->datagram, request->cards) > 0;
    // A binary-protocol interface does not answer its save frame: done once sent. A save that
    // went out nowhere is never confirmed, and the saving status window says so.
    openStatus(sent && !request->awaitsConfirmation ? CStatusMsg::kSettingsSavedMode
                                                    : CStatusMsg::kSaveMode);
}

std::optional<InterfaceAddresses> CEtherConfig::addressesFromFields() {
    if (!m_ipAddress->isComplete() || !m_netmask->isComplete() || !m_gateway->isComplete()) {
        showError(tr("ERROR"), translated(kBadAddresses));
        return std::nullopt;
    }
    const std::optional<ListedInterface> selected = selectedInterface();
    if (selected && !subnetMaskSavable(m_netmask->address(), selected->fields.addresses.netmask)) {
        showError(tr("ERROR"), korrin::translated(kSubnetMaskRefusal));
        return std::nullopt;
    }
    const std::optional<int> port = portFromField();
    if (!port) {
        return std::nullopt;
    }
    return InterfaceAddresses{m_ipAddress->address(), m_netmask->address(), m_gateway->address(),
                              static_cast<std::uint16_t>(*port), m_dhcp->isChecked()};
}

std::optional<int> CEtherConfig::portFromField() {
    bool number = false;
    const int port = m_port->text().trimmed().toInt(&number);
    if (!number || port < kLowestPort || port > kHighestPort) {
        showError(tr("ERROR"), translated(kBadPort).arg(kLowestPort).arg(kHighestPort));
        return std::nullopt;
    }
    return port;
}

void CEtherConfig::testPrint() {
    if (!m_ipAddress->isComplete()) {
        showError(QString(), QString::fromLatin1(kTypeIpAddress));
        return;
    }
    const std::optional<int> port = portFromField();
    if (!port) {
        return;
    }
    const std::optional<ListedInterface> listed = selectedInterface();
    TestPrintPage page;
    page.macDigits = listed ? std::string(fieldText(listed->record, printer_record::kMac)) : "";
    page.ipAddress = m_ipAddress->address();
    page.netmask = m_netmask->address();
    page.gateway = m_gateway->address();
    page.port = *port;
    m_runner->start([page] { return printTestPage(page); },
                    [this](const TestPrintResult& result) { showTestPrintResult(result); });
}

void CEtherConfig::showTestPrintResult(const TestPrintResult& result) {
    switch (result.outcome) {
        case TestPrintOutcome::Printed:
            break;
        case TestPrintOutcome::ConnectFailed:
            showConnectFailure(result.connectResult, result.cause);
            break;
        case TestPrintOutcome::WriteShort:
            showError(tr("ERROR"), translated(kTestPageCut), result.cause);
            break;
    }
}

// --- Firmware -----------------------------------------------------------------------------------

void CEtherConfig::openFirmware() {
    const QString path = m_chooseOpenFile();
    if (path.isEmpty()) {
        return;
    }
    ParseResult<firmware::FirmwareFile, firmware::FileError> file =
        firmware::loadFirmwareFile(path.toStdString());
    if (!file) {
        const firmware::FileError& error = file.error();
        const TextWithArguments refusal = firmwareFileRefusal(error.failure);
        // "Can't Open File !" keeps its caption as it always was, untranslated.
        const QString caption = error.failure == firmware::FileFailure::CannotOpen
                                    ? QStringLiteral("Warning")
                                    : tr("Warning");
        showError(caption, filled(refusal.text, refusal.arguments), error.detail)
            ->setIcon(QMessageBox::Critical);
        return;
    }
    m_firmware = std::make_shared<const firmware::FirmwareFile>(std::move(file.value()));
    m_firmwareFile->setText(path);
    m_updateFirmware->setEnabled(true);
}

void CEtherConfig::updateFirmware() {
    if (!m_firmware) {
        return;
    }
    if (!m_firmwareTarget->isComplete()) {
        showError(QString(), QString::fromLatin1(kTypeIpAddress));
        return;
    }
    if (!firmware::matchesGeneration(m_firmware->path, m_firmwareVersion->text().toStdString())) {
        showError(QString(), QString::fromLatin1(kWrongGeneration));
        return;
    }
    auto* progress = new CFirmwareUploadProgress(this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setRange(0, static_cast<int>(m_firmware->bytes.size()));
    progress->show();
    const auto showProgress = ExchangeRunner::forwardTo(
        progress, [](CFirmwareUploadProgress& window, std::size_t written, std::size_t) {
            window.setPosition(static_cast<int>(written));
        });
    m_runner->start(
        [address = m_firmwareTarget->text().toStdString(), file = m_firmware, showProgress] {
            firmware::HeaderRandom random = firmware::headerRandomFromClock();
            return firmware::uploadFirmware(address, *file, random, showProgress);
        },
        [this, progress = QPointer<CFirmwareUploadProgress>(progress)](
            const firmware::UploadResult& result) {
            if (progress) {
                progress->close();
            }
            showUploadResult(result);
        });
}

void CEtherConfig::showUploadResult(const firmware::UploadResult& result) {
    switch (result.outcome) {
        case firmware::UploadOutcome::Accepted:
            openStatus(CStatusMsg::kFirmwareDoneMode);
            break;
        case firmware::UploadOutcome::Failed:
            showError(QString(), QString::fromLatin1(kDownloadFailed));
            break;
        case firmware::UploadOutcome::ConnectFailed:
            showConnectFailure(result.connectResult, result.cause);
            break;
        case firmware::UploadOutcome::ConnectionLost:
            showError(tr("ERROR"), translated(kConnectionLost), result.cause);
            break;
        case firmware::UploadOutcome::NoVerdict:
            showError(tr("ERROR"), translated(kNoVerdict));
            break;
        case firmware::UploadOutcome::TooLarge:
            // Open Firmware refuses such a file before it can be sent.
            break;
    }
}

void CEtherConfig::showConnectFailure(int connectResult, const std::string& cause) {
    if (const std::optional<TranslatableText> text = connectFailureText(connectResult)) {
        showError(tr("ERROR"), filled(*text, {}), cause);
    }
}

CStatusMsg* CEtherConfig::openStatus(int mode, bool modal) {
    auto* status = new CStatusMsg(mode, this);
    status->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        status->open();
    } else {
        status->show();
    }
    return status;
}

QMessageBox* CEtherConfig::showError(const QString& caption, const QString& text,
                                     const std::string& cause) {
    return showMessage(this, caption, text, fromStd(cause));
}

}  // namespace korrin

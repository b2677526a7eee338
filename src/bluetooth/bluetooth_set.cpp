// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "bluetooth/bluetooth_set.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/exchange_runner.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

constexpr int kCentredCaption = 1;

CXPGroupBox* makeGroup(const char* id, const QString& caption, int captionAlignment = 0) {
    auto* group = withId<CXPGroupBox>(id, caption);
    group->SetCaptionAlignment(captionAlignment);
    return group;
}

CCeButtonST* makeButton(const char* id, const QString& caption,
                        KorrinIcon icon = KorrinIcon::Bluetooth) {
    return makeIconButton(id, caption, icon);
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

template <typename Exchange, typename Done>
void CBluetoothSet::startExchange(Exchange exchange, Done done) {
    m_runner->start([link = m_link, exchange = std::move(exchange)] { return exchange(*link); },
                    [this, done = std::move(done)](const auto& result) {
                        if (m_closeRequested) {
                            closeLinkAndEnd();
                            return;
                        }
                        done(result);
                    });
}

CBluetoothSet::CBluetoothSet(const PrinterSession& session, QWidget* parent)
    : QDialog(parent), m_link(makeLink(session)), m_codePage(deviceCodePage(isKorean())) {
    setWindowTitle(tr("Bluetooth settings"));
    setWindowIcon(korrinIcon(KorrinIcon::Bluetooth));
    createControls();
    connectControls();
    // Exit stays enabled: it ends the window once the running exchange has ended.
    m_runner = new ExchangeRunner(this, {m_controls});
    // The printer may not answer yet; the first Get reports that.
    startExchange([](Link& link) { return link.Open(); }, [](int) {});
}

void CBluetoothSet::createControls() {
    m_controls = new QWidget(this);
    auto* columns = new QHBoxLayout(m_controls);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    for (QWidget* group : {createInformationGroup(), createPinGroup(), createDiscoverableGroup()}) {
        left->addWidget(group);
    }
    auto* right = new QVBoxLayout;
    for (QWidget* group :
         {createIosGroup(), createBleNameGroup(), createBleGroup(), createPairingGroup()}) {
        right->addWidget(group);
    }
    columns->addLayout(left);
    columns->addLayout(right);

    m_exit = makeButton("1", tr("E&xit"), KorrinIcon::Exit);
    // Control 1 is the dialog's OK: Enter ends the window too.
    m_exit->setDefault(true);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addLayout(exitRow);
}

QWidget* CBluetoothSet::createInformationGroup() {
    auto* group = makeGroup("1147", tr("Bluetooth Information"));
    m_getInformation = makeButton("1150", tr("Get Bluetooth Information"));
    m_address = withId<QLineEdit>("1153");
    m_address->setEnabled(false);
    m_name = withId<QLineEdit>("1155");
    m_name->setMaxLength(static_cast<int>(*textFieldRule(TextField::DeviceName).maxCharacters));
    m_name->setEnabled(false);
    m_saveName = makeButton("1151", tr("Save Bluetooth Information"));
    m_saveName->setEnabled(false);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_getInformation);
    layout->addWidget(withId<QLabel>("1152", tr("BT Address")));
    layout->addWidget(m_address);
    layout->addWidget(withId<QLabel>("1154", tr("Bluetooth device name(Bluetooth ID)")));
    layout->addWidget(m_name);
    layout->addWidget(m_saveName);
    return group;
}

QWidget* CBluetoothSet::createPinGroup() {
    auto* group = makeGroup("1148", tr("PIN Code Information"));
    m_pin = withId<QLineEdit>("1157");
    m_pin->setMaxLength(kPinMaxCharacters);
    m_savePin = makeButton("1158", tr("Save Bluetooth PIN Code"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(withId<QLabel>("1156", tr("PIN Code : ")), 0, 0);
    layout->addWidget(m_pin, 0, 1);
    layout->addWidget(m_savePin, 1, 0, 1, 2);
    return group;
}

QWidget* CBluetoothSet::createDiscoverableGroup() {
    auto* group = makeGroup("1149", tr("Discoverable Mode Information"));
    m_on = withId<QRadioButton>("1160", QStringLiteral("ON"));
    m_off = withId<QRadioButton>("1161", QStringLiteral("OFF"));
    showDiscoverable(m_discoverable);
    m_saveDiscoverable = makeButton("1159", tr("Save Discoverable Mode"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(m_on, 0, 0);
    layout->addWidget(m_off, 0, 1);
    layout->addWidget(m_saveDiscoverable, 1, 0, 1, 2);
    return group;
}

QWidget* CBluetoothSet::createIosGroup() {
    auto* group = makeGroup("1162", tr("iOS auto connection Settings"), kCentredCaption);
    m_iosOn = makeButton("1163", tr("Enable auto connection"));
    m_iosOff = makeButton("1164", tr("Disable auto connection"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_iosOn);
    layout->addWidget(m_iosOff);
    return group;
}

QWidget* CBluetoothSet::createBleNameGroup() {
    auto* group = makeGroup("1315", tr("BLE Infomation"));
    m_bleName = withId<QLineEdit>("1314");
    m_bleName->setEnabled(false);
    m_getBleName = makeButton("1312", tr("Get BLE Name"));
    m_saveBleName = makeButton("1313", tr("Save BLE Name"));
    m_saveBleName->setEnabled(false);
    auto* layout = new QGridLayout(group);
    layout->addWidget(withId<QLabel>("1316", tr("BLE Name ")), 0, 0);
    layout->addWidget(m_bleName, 0, 1);
    layout->addWidget(m_getBleName, 1, 0);
    layout->addWidget(m_saveBleName, 1, 1);
    return group;
}

QWidget* CBluetoothSet::createBleGroup() {
    auto* group = makeGroup("1311", tr("BLE (Bluetooth Low Energy) Settings"), kCentredCaption);
    m_bleOn = makeButton("1309", tr("Enable BLE"));
    m_bleOff = makeButton("1310", tr("Disable BLE"));
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_bleOn);
    layout->addWidget(m_bleOff);
    return group;
}

QWidget* CBluetoothSet::createPairingGroup() {
    auto* group = makeGroup("1165", tr("Pairing Mode Settings"), kCentredCaption);
    m_pairingModes = new QComboBox;
    m_pairingModes->setObjectName(QStringLiteral("1374"));
    // In PairingMode order.
    m_pairingModes->addItems(
        {tr("Numeric Comparison Mode"), tr("Simple Pairing Mode"), tr("Pincode Mode")});
    m_pairingModes->setCurrentIndex(static_cast<int>(PairingMode::SimplePairing));
    m_savePairingMode = makeButton("1168", tr("Save Pairing Mode"));
    m_numericComparisonOn = makeButton("1166", tr("Enable numeric comparison"));
    m_numericComparisonOff = makeButton("1167", tr("Disable numeric comparison"));
    m_numericComparisonOn->hide();
    m_numericComparisonOff->hide();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_pairingModes);
    layout->addWidget(m_savePairingMode);
    layout->addWidget(m_numericComparisonOn);
    layout->addWidget(m_numericComparisonOff);
    return group;
}

void CBluetoothSet::connectControls() {
    connect(m_getInformation, &QPushButton::clicked, this, &CBluetoothSet::getBluetoothInformation);
    connect(m_saveName, &QPushButton::clicked, this, &CBluetoothSet::saveDeviceName);
    connect(m_savePin, &QPushButton::clicked, this, &CBluetoothSet::savePin);
    connect(m_saveDiscoverable, &QPushButton::clicked, this, &CBluetoothSet::saveDiscoverable);
    connect(m_getBleName, &QPushButton::clicked, this, &CBluetoothSet::getBleName);
    connect(m_saveBleName, &QPushButton::clicked, this, &CBluetoothSet::saveBleName);
    connect(m_exit, &QPushButton::clicked, this, &CBluetoothSet::reject);
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_saveName->setEnabled(!text.isEmpty()); });
    connect(m_pin, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_savePin->setEnabled(!text.isEmpty()); });
    connect(m_on, &QRadioButton::clicked, this, [this] { chooseDiscoverable(true); });
    connect(m_off, &QRadioButton::clicked, this, [this] { chooseDiscoverable(false); });

    // The commands that get no reply, each with its argument.
    const std::pair<CCeButtonST*, std::function<SaveResult(Link&)>> commands[] = {
        {m_iosOn, [](Link& link) { return switchIosAutoConnection(link, true); }},
        {m_iosOff, [](Link& link) { return switchIosAutoConnection(link, false); }},
        {m_bleOn, [](Link& link) { return switchBle(link, true); }},
        {m_bleOff, [](Link& link) { return switchBle(link, false); }},
        // Numeric comparison on and off are the first two pairing modes.
        {m_numericComparisonOn,
         [](Link& link) { return savePairingMode(link, PairingMode::NumericComparison); }},
        {m_numericComparisonOff,
         [](Link& link) { return savePairingMode(link, PairingMode::SimplePairing); }},
    };
    for (const auto& [button, command] : commands) {
        connect(button, &QPushButton::clicked, this, [this, command] { sendCommand(command); });
    }
    connect(m_savePairingMode, &QPushButton::clicked, this, [this] {
        const auto mode = static_cast<PairingMode>(m_pairingModes->currentIndex());
        sendCommand([mode](Link& link) { return savePairingMode(link, mode); });
    });
}

void CBluetoothSet::getBluetoothInformation() {
    startExchange(
        [codePage = m_codePage](Link& link) { return readBluetoothInformation(link, codePage); },
        [this](const ParseResult<BluetoothInformation>& information) {
            if (information) {
                showBluetoothInformation(*information);
            } else {
                showError(translated(bluetooth_text::kReadInformationFailed),
                          fromUtf8(describe(information.error())));
            }
        });
}

void CBluetoothSet::showBluetoothInformation(const BluetoothInformation& information) {
    m_address->setText(fromUtf8(information.address));
    m_discoverable = information.discoverable;
    showDiscoverable(m_discoverable);
    // The printer does not report its PIN.
    m_pin->setText(QStringLiteral("?"));
    m_name->setText(fromUtf8(information.name));
    m_saveName->setEnabled(true);
    m_name->setEnabled(true);
    m_savePin->setEnabled(false);
    m_saveDiscoverable->setEnabled(false);
}

void CBluetoothSet::saveDeviceName() {
    saveText(TextField::DeviceName, m_name, m_saveName);
}

void CBluetoothSet::savePin() {
    saveText(TextField::Pin, m_pin, m_savePin);
}

void CBluetoothSet::saveBleName() {
    saveText(TextField::BleName, m_bleName, m_saveBleName);
}

void CBluetoothSet::saveText(TextField field, const QLineEdit* edit, QWidget* saveButton) {
    sendCommand([field, text = edit->text().toStdString(), codePage = m_codePage](
                    Link& link) { return saveTextField(link, field, text, codePage); },
                saveButton, field);
}

void CBluetoothSet::saveDiscoverable() {
    const bool discoverable = m_discoverable;
    sendCommand([discoverable](Link& link) { return saveDiscoverableMode(link, discoverable); },
                m_saveDiscoverable);
}

void CBluetoothSet::chooseDiscoverable(bool discoverable) {
    if (discoverable != m_discoverable) {
        m_discoverable = discoverable;
        m_saveDiscoverable->setEnabled(true);
    }
}

void CBluetoothSet::showDiscoverable(bool discoverable) {
    (discoverable ? m_on : m_off)->setChecked(true);
}

void CBluetoothSet::getBleName() {
    startExchange([codePage = m_codePage](Link& link) { return readBleName(link, codePage); },
                  [this](const ParseResult<std::string>& name) {
                      if (!name) {
                          showError(translated(bluetooth_text::kReadBleNameFailed),
                                    fromUtf8(describe(name.error())));
                          return;
                      }
                      m_bleName->setText(fromUtf8(*name));
                      m_bleName->setEnabled(true);
                      m_saveBleName->setEnabled(true);
                  });
}

void CBluetoothSet::sendCommand(std::function<SaveResult(Link&)> command, QWidget* saveButton,
                                std::optional<TextField> field) {
    startExchange(std::move(command), [this, saveButton, field](const SaveResult& result) {
        showSaveResult(result, saveButton, field);
    });
}

void CBluetoothSet::showSaveResult(const SaveResult& result, QWidget* saveButton,
                                   std::optional<TextField> field) {
    if (result.sent()) {
        if (saveButton != nullptr) {
            saveButton->setEnabled(false);
        }
        return;
    }
    if (result.linkFailed()) {
        showError(translated(linkFailureText(result.outcome, m_link->kind())),
                  fromUtf8(result.cause));
        return;
    }
    // The edit takes no PIN the rule refuses as too long, so that refusal has no words.
    const std::optional<TranslatableText> refusal =
        field ? textRefusalText(*field, result.outcome) : std::nullopt;
    showError(refusal ? translated(*refusal) : QString());
}

void CBluetoothSet::showError(const QString& text, const QString& detail) {
    showMessage(this, tr("Error"), text, detail);
}

void CBluetoothSet::reject() {
    m_closeRequested = true;
    // The runner refuses the close while an exchange runs; that exchange ends the window when it
    // ends.
    closeLinkAndEnd();
}

void CBluetoothSet::closeLinkAndEnd() {
    // Closing a USB link pauses before it returns; the window stays live meanwhile.
    m_runner->start(
        [link = m_link] {
            link->Close();
            return std::monostate{};
        },
        [this](std::monostate) {
            m_closeRequested = false;
            QDialog::reject();
        });
}

}  // namespace korrin

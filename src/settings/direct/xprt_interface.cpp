// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/xprt_interface.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/direct/direct_command_names.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/ui_language.h"

namespace korrin {
namespace {

using namespace direct;

// The addresses the page offers before the user edits them.
constexpr IpAddressEdit::Octets kDefaultIpAddress{192, 168, 0, 1};
constexpr IpAddressEdit::Octets kDefaultSubnetMask{255, 255, 255, 0};
constexpr IpAddressEdit::Octets kDefaultGateway{192, 168, 0, 254};

IpAddressEdit* makeAddressEdit(const char* id, const IpAddressEdit::Octets& address) {
    auto* edit = withId<IpAddressEdit>(id);
    edit->setAddress(address);
    return edit;
}

}  // namespace

CXprtInterface::CXprtInterface(ConnectionKind kind, QWidget* parent) : XprtPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createSerialGroup(kind));
    layout->addWidget(createNetworkGroup(kind));
    layout->addWidget(createUsbModeGroup());
    layout->addStretch();
}

QWidget* CXprtInterface::createSerialGroup(ConnectionKind kind) {
    QStringList rates;
    for (const NamedValue& rate : kBaudRates) {
        rates << QString::fromLatin1(rate.name.data(), static_cast<qsizetype>(rate.name.size()));
    }
    m_baudRates = makeList("1348", rates, 0);
    QPushButton* set = makeButton("1349", QT_TR_NOOP("SET"));
    sendOnClick(set, [this] { return baudRateCommand(m_baudRates->currentText().toInt()); });
    // Changing the rate of the serial link in use would cut it off.
    const bool cutsOff = cutsOffLink(DirectSetting::BaudRate, kind);
    m_baudRates->setEnabled(!cutsOff);
    set->setEnabled(!cutsOff);

    CXPGroupBox* group = makeGroup("1407", QT_TR_NOOP("Serial"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(makeLabel("1408", QT_TR_NOOP("Baudrate")));
    row->addWidget(m_baudRates);
    row->addWidget(set);
    row->addStretch();
    return group;
}

QWidget* CXprtInterface::createNetworkGroup(ConnectionKind kind) {
    m_ipAddress = makeAddressEdit("1350", kDefaultIpAddress);
    m_subnetMask = makeAddressEdit("1351", kDefaultSubnetMask);
    m_gateway = makeAddressEdit("1352", kDefaultGateway);
    struct AddressRow {
        const char* labelId;
        const char* label;
        IpAddressEdit* edit;
        const char* setId;
        DirectSetting setting;
    };
    const AddressRow rows[] = {
        {"1410", QT_TR_NOOP("IP Address"), m_ipAddress, "1353", DirectSetting::IpAddress},
        {"1411", QT_TR_NOOP("Subnet"), m_subnetMask, "1354", DirectSetting::SubnetMask},
        {"1412", QT_TR_NOOP("Gateway"), m_gateway, "1355", DirectSetting::Gateway},
    };
    CXPGroupBox* group = makeGroup("1409", QT_TR_NOOP("Network"));
    auto* grid = new QGridLayout(group);
    for (int index = 0; index < static_cast<int>(std::size(rows)); ++index) {
        const AddressRow& row = rows[index];
        QPushButton* set = makeButton(row.setId, QT_TR_NOOP("SET"));
        connect(set, &QPushButton::clicked, this,
                [this, edit = row.edit, setting = row.setting] { sendAddresses(setting, {edit}); });
        grid->addWidget(makeLabel(row.labelId, row.label), index, 0);
        grid->addWidget(row.edit, index, 1);
        grid->addWidget(set, index, 2);
    }
    QPushButton* setAll = makeButton("1356", QT_TR_NOOP("SET ALL(IP, Subnet, Gateway)"));
    connect(setAll, &QPushButton::clicked, this, [this] {
        sendAddresses(DirectSetting::AllAddresses, {m_ipAddress, m_subnetMask, m_gateway});
    });
    grid->addWidget(setAll, static_cast<int>(std::size(rows)), 0, 1, 3);
    // Changing the addresses of the network link in use would cut it off.
    group->setEnabled(!cutsOffLink(DirectSetting::IpAddress, kind));
    return group;
}

QWidget* CXprtInterface::createUsbModeGroup() {
    QPushButton* printerClass = makeButton("1357", QT_TR_NOOP("USB"));
    QPushButton* virtualCom = makeButton("1358", QT_TR_NOOP("Virtual COM"));
    connect(printerClass, &QPushButton::clicked, this,
            [this] { askAndSetUsbMode(UsbMode::PrinterClass); });
    connect(virtualCom, &QPushButton::clicked, this,
            [this] { askAndSetUsbMode(UsbMode::VirtualCom); });
    CXPGroupBox* group = makeGroup("1413", QT_TR_NOOP("USB Mode"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(printerClass);
    row->addWidget(virtualCom);
    return group;
}

void CXprtInterface::sendAddresses(DirectSetting setting,
                                   std::initializer_list<const IpAddressEdit*> edits) {
    if (!std::ranges::all_of(edits, &IpAddressEdit::isComplete)) {
        showError(kErrorCaption, tr(kAddressRefusalText.source));
        return;
    }
    std::vector<std::uint16_t> values;
    for (const IpAddressEdit* edit : edits) {
        const IpAddressEdit::Octets octets = edit->address();
        values.insert(values.end(), octets.begin(), octets.end());
    }
    if (const auto refused = addressRefusal(setting, values)) {
        showError(kErrorCaption, korrin::translated(*refused));
        return;
    }
    send(buildCommand(setting, values));
}

void CXprtInterface::askAndSetUsbMode(UsbMode mode) {
    auto* question =
        new QMessageBox(QMessageBox::Question, QString(),
                        tr("When changing the USB mode, the port changes and must be reconnected.\n"
                           "Do you want to change?"),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
    question->setObjectName(QStringLiteral("question"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::accepted, this, [this, mode] {
        // The port changes its identity: it must be chosen again in the main window.
        if (const std::optional<CommandBytes> command = usbModeCommand(mode)) {
            emit sendRequested({*command}, AfterSend::CloseWindow);
        }
    });
    question->open();
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/command_string/printer_tab_serial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "connection/serial_parameters.h"
#include "models/printer_models.h"
#include "settings/records/named_settings.h"
#include "settings/records/record_codec.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/ip_address_edit.h"

namespace korrin {
namespace {

// Shows the model and firmware version as plain text and lets the user edit the code page, the
// serial parameters and the network settings. The drop-down lists are tied to their fields through
// tables, while the address, port and DHCP controls have store methods of their own, which write
// to the settings and emit changed(). The constructor creates all groups first and then fills the
// Ethernet group, or hides it when the settings report no Ethernet.
const ComboRow kCodePageRow{"1095", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Code Page : "),
                            "1069", &StoredSettings::codePage, setting_words::kCodePage};

// The serial parameters take their entries from shared lists, not from setting_words. The page
// shows the rows in this order, which does not follow the ids.
const ComboRow kSerialRows[] = {
    {"1016", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "BaudRate : "), "1026",
     &StoredSettings::baudIndex, kRecordBaudRateEntries},
    {"1018", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Data Bits : "), "1025",
     &StoredSettings::dataBits, kDataBitsEntries},
    {"1017", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Parity : "), "1027",
     &StoredSettings::parity, kParityEntries},
    {"1019", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Stop Bits : "), "1028",
     &StoredSettings::stopBits, kStopBitsEntries},
    {"1021", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Flow Control : "), "1029",
     &StoredSettings::flowControl, kFlowControlEntries},
};

// Describes one address line. The field is a std::string, so the address is kept as text in the
// settings and parsed only for display.
struct AddressRow {
    const char* labelId;
    const char* label;
    const char* editId;
    std::string StoredSettings::*field;
};

// Entry i belongs to m_addresses[i] in creation, display and storing, so this table needs an entry
// for every element of that array.
constexpr AddressRow kAddressRows[] = {
    {"1451", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "IP Address :"), "1114",
     &StoredSettings::ipAddress},
    {"1452", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Subnet :"), "1115",
     &StoredSettings::subnetMask},
    {"1453", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Gateway :"), "1116",
     &StoredSettings::gateway},
};

// The number the text starts with; 0 when it starts with no digit.
int leadingNumber(const QString& text) {
    // Cuts the text at the first character that is no digit: "91a0" gives 91, while "a910" and an
    // empty text give 0, because toInt returns 0 for an empty string.
    const auto firstNonDigit =
        std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); });
    return text.left(static_cast<int>(firstNonDigit - text.begin())).toInt();
}

// For values that are shown as they are, such as the firmware version, and so do not pass through
// translation.
QLabel* valueLabel(const char* id, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

// Five digits hold every TCP port.
constexpr int kPortDigits = 5;

}  // namespace

QString modelDisplayName(ModelCode model) {
    const std::string_view name = printerModel(model).displayName;
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The model and code page groups are stacked on the left, the serial group fills both of their
// rows on the right, and the Ethernet group lies below across both columns. The empty row 3 takes
// the spare height.
CPrinterTabSerial::CPrinterTabSerial(StoredSettings& settings, QWidget* parent)
    : SettingsPage(settings, parent) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(createModelGroup(), 0, 0);
    layout->addWidget(createCodePageGroup(), 1, 0);
    layout->addWidget(createSerialGroup(), 0, 1, 2, 1);
    layout->addWidget(createEthernetGroup(), 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    // Has to come last, because it finds the group by name and fills controls that
    // createEthernetGroup makes.
    showEthernetSettings();
}

QWidget* CPrinterTabSerial::createModelGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Model Information")), this);
    group->setObjectName(QStringLiteral("1098"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(
        addLabel("1100", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Model  : "), group), 0, 0);
    grid->addWidget(valueLabel("1101", modelDisplayName(m_settings.model), group), 0, 1);
    grid->addWidget(
        addLabel("1099", QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Version : "), group), 1,
        0);
    grid->addWidget(valueLabel("1102", QString::fromStdString(m_settings.firmwareVersion), group),
                    1, 1);
    return group;
}

QWidget* CPrinterTabSerial::createCodePageGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Default Code Page Settings")),
        this);
    group->setObjectName(QStringLiteral("1068"));
    auto* grid = new QGridLayout(group);
    storeSelections(addComboRow(grid, 0, kCodePageRow), kCodePageRow.field);
    return group;
}

QWidget* CPrinterTabSerial::createSerialGroup() {
    auto* group =
        new CXPGroupBox(translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial",
                                                     "Printer's Serial Properties Settings")),
                        this);
    group->setObjectName(QStringLiteral("1031"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const ComboRow& described : kSerialRows) {
        storeSelections(addComboRow(grid, row++, described), described.field);
    }
    return group;
}

QWidget* CPrinterTabSerial::createEthernetGroup() {
    auto* group = new CXPGroupBox(
        translated(QT_TRANSLATE_NOOP("korrin::CPrinterTabSerial", "Ethernet Settings")), this);
    group->setObjectName(QStringLiteral("1070"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    // The row counter outlives the loop, so the port and DHCP lines continue directly below the
    // last address.
    for (std::size_t i = 0; i < m_addresses.size(); ++i, ++row) {
        const AddressRow& described = kAddressRows[i];
        QLabel* label = addLabel(described.labelId, described.label, group);
        auto* edit = new IpAddressEdit(group);
        edit->setObjectName(QString::fromLatin1(described.editId));
        label->setBuddy(edit);
        connect(edit, &IpAddressEdit::addressEdited, this, &CPrinterTabSerial::storeAddresses);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_addresses[i] = edit;
    }
    m_port = new QLineEdit(group);
    m_port->setObjectName(QStringLiteral("1113"));
    m_port->setMaxLength(kPortDigits);
    // textEdited reports only the user's typing. With textChanged, the setText in
    // showEthernetSettings would already store the port and emit changed().
    connect(m_port, &QLineEdit::textEdited, this, &CPrinterTabSerial::storePort);
    grid->addWidget(addLabel("1454", "Port :", group), row, 0);
    grid->addWidget(m_port, row++, 1);
    m_dhcp = new QCheckBox(group);
    m_dhcp->setObjectName(QStringLiteral("1189"));
    // For the same reason this uses clicked, which setChecked does not emit, and not toggled.
    connect(m_dhcp, &QCheckBox::clicked, this, &CPrinterTabSerial::storeDhcp);
    grid->addWidget(addLabel("1456", "DHCP :", group), row, 0);
    grid->addWidget(m_dhcp, row, 1);
    return group;
}

// Copies the settings into the controls once. Any value of ethernetPresent other than 1 hides the
// whole group, and its controls then stay unfilled.
void CPrinterTabSerial::showEthernetSettings() {
    auto* group = findChild<QWidget*>(QStringLiteral("1070"));
    if (m_settings.ethernetPresent != 1) {
        // Its controls are the group's children and go with it.
        group->hide();
        return;
    }
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        // A text that is no address leaves its control empty.
        if (const auto address = parseDottedAddress(m_settings.*kAddressRows[i].field)) {
            m_addresses[i]->setAddress(*address);
        }
    }
    m_port->setText(QString::number(m_settings.port));
    // Only the value 1 ticks the box; storeDhcp writes back 1 or 0.
    m_dhcp->setChecked(m_settings.dhcp == 1);
}

// One slot serves all the address controls, so an edit to one of them rewrites every address field
// from the text its control shows.
void CPrinterTabSerial::storeAddresses() {
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        m_settings.*kAddressRows[i].field = m_addresses[i]->text().toStdString();
    }
    emit changed();
}

// Stores on every keystroke, so intermediate values reach the settings too: typing 9100 stores 9,
// 91, 910 and 9100, and clearing the line stores 0. With at most five characters the number always
// fits an int.
void CPrinterTabSerial::storePort(const QString& text) {
    m_settings.port = leadingNumber(text);
    emit changed();
}

void CPrinterTabSerial::storeDhcp(bool checked) {
    m_settings.dhcp = checked ? 1 : 0;
    emit changed();
}

}  // namespace korrin

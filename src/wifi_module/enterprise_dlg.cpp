// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/enterprise_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <initializer_list>

#include "text/code_page.h"
#include "widget_kit/control_id.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/message_box.h"
#include "widget_kit/ui_language.h"
#include "wifi_module/module_form.h"

namespace korrin {
namespace {

const QStringList kMethodEntries{"None", "PEAP", "TLS", "TTLS"};
const QStringList kWpaTypeEntries{"None", "WPA-PSK", "WPA2-PSK", "WPA-ENT", "WPA2-ENT"};
const QStringList kLeapAuthenticationEntries{"None", "Open System", "Shared Key", "Both"};
const QStringList kProvisioningEntries{"Unauthenticated", "Authenticated", "Either"};
constexpr int kLargestServerCount = 255;
// QLineEdit's own limit, which stands for none.
constexpr int kNoLengthLimit = 32767;

QStringList serverCountEntries() {
    QStringList entries;
    for (int count = 1; count <= kLargestServerCount; ++count) {
        entries << QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0'));
    }
    return entries;
}

// A label without an id is its field's buddy.
std::array<QWidget*, 2> addRow(QGridLayout* grid, const char* labelId, const QString& caption,
                               QWidget* field) {
    auto* label = new QLabel(caption);
    if (labelId != nullptr) {
        label->setObjectName(QString::fromLatin1(labelId));
    }
    label->setBuddy(field);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return {label, field};
}

void showRow(const std::array<QWidget*, 2>& row, bool shown) {
    for (QWidget* widget : row) {
        widget->setVisible(shown);
    }
}

// Texts the module stores are in the code page of the interface language.
QString fromDevice(const std::string& bytes) {
    return QString::fromStdString(fromCodePage(bytes, deviceCodePage(isKorean())));
}

}  // namespace

QString refusalText(const SaveRefusal& refusal) {
    return QString::fromStdString(saveRefusalMessage(
        refusal, [](const TranslatableText& text) { return translated(text).toStdString(); }));
}

CEnterprise::CEnterprise(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Enterprise  Settings"));
    setWindowIcon(korrinIcon(KorrinIcon::WiFi));
    createControls();
    fillLists();
    connectControls();
}

void CEnterprise::createControls() {
    m_method = withId<QComboBox>("1277");
    m_identity = withId<QLineEdit>("1278");
    m_password = withId<QLineEdit>("1279");
    m_password->setEchoMode(QLineEdit::Password);
    m_wpaType = withId<QComboBox>("1280");
    m_wpaType->setEnabled(false);
    m_leapAuthentication = withId<QComboBox>("1282");
    auto* caCertificate = withId<QLineEdit>("1286");
    auto* clientCertificate = withId<QLineEdit>("1287");
    auto* privateKey = withId<QLineEdit>("1288");
    m_provisioning = withId<QComboBox>("1290");
    m_serverCount = withId<QComboBox>("1292");
    m_texts = {m_identity, m_password, caCertificate, clientCertificate, privateKey};

    auto* grid = new QGridLayout;
    addRow(grid, nullptr, QStringLiteral("Enterprise Security : "), m_method);
    addRow(grid, nullptr, QStringLiteral("EAP ID : "), m_identity);
    addRow(grid, nullptr, QStringLiteral("EAP PASSWORD : "), m_password);
    addRow(grid, nullptr, QStringLiteral("WPA Type : "), m_wpaType);
    m_leapRow = addRow(grid, "1281", QStringLiteral("Wi-Fi Authentication for WEP-LEAP : "),
                       m_leapAuthentication);
    m_caCertificateRow =
        addRow(grid, "1283", QStringLiteral("CA Certificate File Name : "), caCertificate);
    m_clientCertificateRow =
        addRow(grid, "1284", QStringLiteral("Client Certificate File Name : "), clientCertificate);
    m_privateKeyRow = addRow(grid, "1285", QStringLiteral("Private Key File Name : "), privateKey);
    m_provisioningRow =
        addRow(grid, "1289", QStringLiteral("EAP-FAST Provisioning Type : "), m_provisioning);
    m_serverCountRow =
        addRow(grid, "1291", QStringLiteral("Maximum of EAP-FAST Servers : "), m_serverCount);

    auto* acceptButton = makeIconButton("1", QStringLiteral("Accept"), KorrinIcon::Ok);
    acceptButton->setDefault(true);
    auto* cancelButton = makeIconButton("2", QStringLiteral("Cancel"), KorrinIcon::Exit);
    connect(acceptButton, &QPushButton::clicked, this, &CEnterprise::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CEnterprise::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // This module kind has no WEP-LEAP and no EAP-FAST.
    for (const auto& row : {m_leapRow, m_provisioningRow, m_serverCountRow}) {
        showRow(row, false);
    }
}

void CEnterprise::fillLists() {
    m_method->addItems(kMethodEntries);
    m_wpaType->addItems(kWpaTypeEntries);
    m_leapAuthentication->addItems(kLeapAuthenticationEntries);
    m_provisioning->addItems(kProvisioningEntries);
    m_serverCount->addItems(serverCountEntries());
}

void CEnterprise::connectControls() {
    connect(m_method, &QComboBox::activated, this, &CEnterprise::onMethodChosen);
    connect(m_leapAuthentication, &QComboBox::activated, this,
            [this](int position) { m_settings.digits.authentication = position; });
    connect(m_provisioning, &QComboBox::activated, this,
            [this](int position) { m_settings.digits.eapFastProvisioning = position; });
    connect(m_serverCount, &QComboBox::activated, this,
            [this](int position) { m_settings.digits.eapFastMaxServers = position + 1; });
}

void CEnterprise::loadFrom(const ModuleSettingsBlock& block) {
    m_settings = loadEnterpriseSettings(block);
    selectFromMembers();
    showTexts();
    onMethodChosen(m_method->currentIndex());
}

// A digit outside its list selects the list's first entry.
void CEnterprise::selectFromMembers() {
    const auto select = [](QComboBox* list, int position) {
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
    };
    const EnterpriseDigits& digits = m_settings.digits;
    select(m_wpaType, digits.wpaAuthentication);
    select(m_leapAuthentication, digits.authentication);
    select(m_method, digits.method);
    select(m_provisioning, digits.eapFastProvisioning);
    select(m_serverCount, digits.eapFastMaxServers - 1);
}

void CEnterprise::showTexts() {
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_texts[i]->setMaxLength(kNoLengthLimit);
        m_texts[i]->setText(fromDevice(m_settings.values.*kEnterpriseTextFields[i].member));
    }
}

void CEnterprise::onMethodChosen(int position) {
    const EnterpriseMethodRule rule = enterpriseMethodRule(static_cast<EnterpriseMethod>(position));
    applyMethodRule(rule, m_settings.digits);
    m_wpaType->setCurrentIndex(static_cast<int>(rule.wpaType));
    showRow(m_caCertificateRow, rule.caCertificateShown);
    showRow(m_clientCertificateRow, rule.clientKeyFilesShown);
    showRow(m_privateKeyRow, rule.clientKeyFilesShown);
    for (QLineEdit* credential : {m_identity, m_password}) {
        if (!rule.credentialsEnabled) {
            credential->clear();
        }
        credential->setMaxLength(rule.credentialsEnabled ? static_cast<int>(kEnterpriseTextLimit)
                                                         : kNoLengthLimit);
        credential->setEnabled(rule.credentialsEnabled);
    }
}

void CEnterprise::accept() {
    EnterpriseValues typed;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const EnterpriseTextField& field = kEnterpriseTextFields[i];
        const auto bytes = storableEnterpriseText(field.field, m_texts[i]->text().toStdString(),
                                                  deviceCodePage(isKorean()));
        if (!bytes) {
            m_texts[i]->setFocus();
            m_texts[i]->selectAll();
            showMessage(this, QStringLiteral("Error"), refusalText(bytes.error()));
            return;
        }
        typed.*field.member = *bytes;
    }
    m_settings.values = typed;
    QDialog::accept();
}

}  // namespace korrin

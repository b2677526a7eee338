// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <array>

#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_save.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace korrin {

// A refused value's message as the Wi-Fi windows show it, the field named, in the interface
// language.
QString refusalText(const SaveRefusal& refusal);

// The 802.1X settings of the Wi-Fi module: the enterprise method, the EAP identity and password
// and the file names of the certificates and key. Filled from the working block before each
// showing, so a cancelled edit leaves no trace; the window writes what Accept took. Every
// control's object name is its control id; a label without an id is its field's buddy.
class CEnterprise : public QDialog {
    Q_OBJECT

public:
    explicit CEnterprise(QWidget* parent = nullptr);

    // The members, the lists' selections and the texts from the block, then the method rule.
    void loadFrom(const ModuleSettingsBlock& block);
    // The digits and texts as Accept took them.
    const EnterpriseSettings& settings() const { return m_settings; }

public slots:
    // Takes the texts; one the block cannot hold keeps the dialog open with a message.
    void accept() override;

private:
    void createControls();
    void fillLists();
    void connectControls();
    void selectFromMembers();
    void showTexts();
    void onMethodChosen(int position);

    EnterpriseSettings m_settings;

    QComboBox* m_method = nullptr;
    QComboBox* m_wpaType = nullptr;
    QComboBox* m_leapAuthentication = nullptr;
    QComboBox* m_provisioning = nullptr;
    QComboBox* m_serverCount = nullptr;
    // In the order of kEnterpriseTextFields.
    std::array<QLineEdit*, kEnterpriseTextFields.size()> m_texts{};
    QLineEdit* m_identity = nullptr;
    QLineEdit* m_password = nullptr;
    std::array<QWidget*, 2> m_leapRow{};
    std::array<QWidget*, 2> m_caCertificateRow{};
    std::array<QWidget*, 2> m_clientCertificateRow{};
    std::array<QWidget*, 2> m_privateKeyRow{};
    std::array<QWidget*, 2> m_provisioningRow{};
    std::array<QWidget*, 2> m_serverCountRow{};
};

}  // namespace korrin

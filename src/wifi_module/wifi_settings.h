// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "connection/link.h"
#include "wifi_module/enterprise_values.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_port.h"
#include "wifi_module/module_save.h"
#include "wifi_module/wifi_field_rules.h"
#include "wifi_module/wifi_module_link.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace korrin {

class CCeButtonST;
class CEnterprise;
class CEditorCheck;
class CXPGroupBox;
class ExchangeRunner;
class IpAddressEdit;

// Sets up the Wi-Fi module embedded in a printer, over the printer's serial or USB link: opens
// the port and switches the module into its settings mode, reads its settings block into the
// controls, starts WPS and resets the module to its factory settings. Every control's object
// name is its control id. Exchanges run on a worker thread while the controls that could start
// another one are disabled; the progress bar shows how far a block exchange got. What the window
// keeps for the run (the working block, the module level, ...) lives in the state it is given.
class CWiFiSettings : public QDialog {
    Q_OBJECT

public:
    explicit CWiFiSettings(WiFiModuleProgramState& state, QWidget* parent = nullptr);
    // Exports the shown settings into the INI file beside the program, when a module answered.
    ~CWiFiSettings() override;

    // The 802.1X texts as last loaded from the working block or accepted in the Enterprise dialog.
    const EnterpriseValues& enterpriseValues() const { return m_enterpriseValues; }

public slots:
    // Exit, Escape and the close box: leaves the settings mode and closes the port when it is
    // open, then ends the window, once a running exchange has ended.
    void reject() override;

private:
    void createControls();
    QWidget* createPortGroup();
    QWidget* createWiFiGroup();
    QWidget* createAddressGrid();
    QWidget* createSecurityGrid();
    QWidget* createWpaGroup();
    QWidget* createBandGroup();
    QWidget* createUnusedControls();
    QLayout* createButtonRow();
    void fillPortLists();
    void connectControls();
    void applyStartUpState();

    // Runs work on a worker thread, then done(result) here; ends the window afterwards when it
    // was closed meanwhile.
    template <typename Work, typename Done>
    void runExchange(Work work, Done done);
    ModuleProgress progressForwarder();
    void endWindow();

    void openPort();
    void openCheckedPort(ConnectionKind kind, const ConnectionSettings& settings);
    void showOpening(ConnectionKind kind, ModulePortOpening& opening);
    void applyPortOpenState();
    // Close Port; then runs once the port is closed.
    void closePort(std::function<void()> then = {});
    void applyPortClosedState();
    // A frame sent on the worker thread, and why the link failed when it did not go out.
    struct FrameSent {
        WriteStatus status;
        std::string cause;
    };
    // A block exchange's outcome and block; the link's reason when the request did not go out.
    struct ExchangedBlock {
        BlockExchangeOutcome outcome;
        ModuleSettingsBlock block;
        std::string cause;
    };
    void getWiFiInformation();
    void showReadBlock(const ExchangedBlock& read);
    using BlockExchange = BlockExchangeOutcome (WiFiModuleLink::*)(ModuleSettingsBlock&,
                                                                   const ModuleProgress&);
    using BlockShown = void (CWiFiSettings::*)(const ExchangedBlock&);
    // Sends or reads block on a worker thread with the progress bar, then shows the outcome.
    void runBlockExchange(BlockExchange exchange, const ModuleSettingsBlock& block,
                          BlockShown show);
    void saveWiFiInformation();
    void showSavedBlock(const ExchangedBlock& saved);
    void selectBandOfSavedChannel();
    ModuleControlValues controlValues() const;
    void showSaveRefusal(QWidget* parent, const SaveRefusal& refusal);
    void exportProfile();
    void sendWps();
    void resetToFactorySettings();
    ConnectionKind chosenKind() const;
    ConnectionSettings chosenSettings() const;

    // The working block's stored form (module_form.h) into the controls, then the window's rules.
    void fillControlsFromBlock();
    void fillLists(WpaAuthenticationList wpaList);
    void showSecurity(const WiFiFields& fields);
    void showBandFields(int band);
    // The country fields the chosen band calls for, with the stored country and channel.
    void showCountryFieldsOfBand();

    // The field rules are the model's (wifi_field_rules.h): the window reads its controls into
    // fields, lets a rule change them and shows the result.
    void collectRuleControls();
    WpaAuthenticationList shownWpaAuthenticationList() const;
    WiFiFields currentFields() const;
    void showFields(const WiFiFields& fields);
    template <typename Rule>
    void applyRule(Rule rule);
    void applyKeyFieldRule(int encryption);
    void applyEncryptionRules();
    void applyModeAddressRule();
    void applyDhcpRule();

    // Edits of the user, written into the working block at once once a module has answered.
    void connectFieldEdits();
    void onFieldChanged(WiFiChange change);
    void onAddressEdited(std::size_t address);

    void applyPortChangeRules();
    void onDataBitsChanged();
    void onParityChanged();
    bool refusesSerialParameters();

    // The Wi-Fi fields, each enabled or disabled as one.
    void enableWiFiFields(bool enabled);
    void showBandAndCountry(bool shown);
    void showCountryGroup(bool shown);
    void showWps(bool shown);
    void showError(const QString& caption, const QString& text, const std::string& cause = {});
    void openStatus(int mode);

    // Shared with the exchange that runs, so that it outlives a window closed meanwhile.
    std::shared_ptr<Link> m_link;
    WiFiModuleProgramState& m_state;
    bool m_portOpen = false;
    bool m_closeRequested = false;
    ExchangeRunner* m_runner = nullptr;

    QWidget* m_controls = nullptr;  // everything that can start an exchange
    QComboBox* m_port = nullptr;
    QComboBox* m_baudRate = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_stopBits = nullptr;
    QComboBox* m_flowControl = nullptr;
    CCeButtonST* m_openPort = nullptr;
    CCeButtonST* m_closePort = nullptr;
    CCeButtonST* m_getInformation = nullptr;
    CCeButtonST* m_saveInformation = nullptr;
    CCeButtonST* m_exit = nullptr;
    CCeButtonST* m_reset = nullptr;
    CCeButtonST* m_wps = nullptr;
    CCeButtonST* m_enterprise = nullptr;

    QLineEdit* m_mac = nullptr;
    QLineEdit* m_ssid = nullptr;
    std::array<IpAddressEdit*, 4> m_addresses{};  // IP, netmask, gateway, DNS
    QCheckBox* m_dhcp = nullptr;
    QLineEdit* m_tcpPort = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_channel = nullptr;
    QComboBox* m_encryption = nullptr;
    QComboBox* m_authentication = nullptr;
    QComboBox* m_keyInUse = nullptr;
    std::array<CEditorCheck*, 4> m_wepKeys{};
    std::array<QComboBox*, 4> m_keyFormats{};
    QComboBox* m_wpaAuthentication = nullptr;
    QComboBox* m_wpaCipher = nullptr;
    QLineEdit* m_wpaKey = nullptr;
    QLabel* m_wpaHint = nullptr;

    QLabel* m_bandLabel = nullptr;
    QComboBox* m_band = nullptr;
    CXPGroupBox* m_fiveGigahertzGroup = nullptr;
    QComboBox* m_country = nullptr;
    QComboBox* m_countryChannel = nullptr;

    QProgressBar* m_progress = nullptr;

    // Enterprise Settings: the dialog filled from the working block; Accept writes it back.
    void openEnterpriseSettings();
    void takeEnterpriseSettings();
    CEnterprise* m_enterpriseDialog = nullptr;
    EnterpriseValues m_enterpriseValues;
    // The controls the field rules enable, in the order of WiFiControl.
    std::array<QWidget*, kWiFiControlCount> m_ruleControls{};
};

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ethernet/ethernet_search.h"
#include "ethernet/firmware_update.h"
#include "ethernet/test_print.h"
#include "ethernet/udp_transport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;

namespace korrin {

class CCeButtonST;
class CStatusMsg;
class CXPGroupBox;
class ExchangeRunner;
class IpAddressEdit;

// Finds the Ethernet interfaces of printers by UDP broadcast, shows and saves their addresses,
// prints a test page over TCP and updates an interface's firmware. Every control's object name is
// its control id. Each search builds a new transport and a new search state; replies arrive on
// the transport's thread and are shown on this one. The test print and the upload run through
// the exchange runner.
class CEtherConfig : public QDialog {
    Q_OBJECT

public:
    // Builds the transport of a search. The transport lists the cards of the calling thread's
    // network namespace, so a test can build it inside a namespace of its own.
    using TransportFactory =
        std::function<std::unique_ptr<CUdpAsySk>(CUdpAsySk::DatagramHandler handler)>;
    using OpenFileChooser = std::function<QString()>;

    explicit CEtherConfig(QWidget* parent = nullptr, TransportFactory makeTransport = {});
    ~CEtherConfig() override;

    // Replaces the file dialog of Open Firmware.
    void setOpenFileChooser(OpenFileChooser chooser);

public slots:
    // Exit and the close box: closes the transport and ends the window.
    void reject() override;

protected:
    // Enter and Esc do not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the transport's thread tells about one search; shared with that thread.
    struct SearchRun;

    void createControls();
    QWidget* createSearchGroup();
    QWidget* createInformationGroup();
    QWidget* createFirmwareGroup();
    void connectControls();
    void applyStartUpState();

    void search();
    void readByMac();
    void startSearch(const PrinterRecord& request);
    void sendFindRequest(const std::shared_ptr<SearchRun>& run);
    void failSearchSentNowhere();
    void appendEntry(int searchSerial, const FoundEntry& entry);
    void showSearchDetails();
    void closeTransport();

    void chooseMacMode(bool macMode);
    void moveFocusFromMacBox(std::size_t box);
    std::optional<ListedInterface> selectedInterface() const;
    void showSelectedEntry();
    void showDhcp(bool dhcp);

    void save();
    std::optional<InterfaceAddresses> addressesFromFields();
    std::optional<int> portFromField();
    void testPrint();
    void openFirmware();
    void updateFirmware();
    void showTestPrintResult(const TestPrintResult& result);
    void showUploadResult(const firmware::UploadResult& result);
    void showConnectFailure(int connectResult, const std::string& cause);
    // The status window in mode, window-modal unless told; it deletes itself when closed.
    CStatusMsg* openStatus(int mode, bool modal = true);
    QMessageBox* showError(const QString& caption, const QString& text,
                           const std::string& cause = {});

    TransportFactory m_makeTransport;
    OpenFileChooser m_chooseOpenFile;
    FillerGenerator m_filler;
    int m_searchSerial = 0;
    std::shared_ptr<SearchRun> m_run;
    std::unique_ptr<CUdpAsySk> m_transport;
    // The status window of the last search, while it is open.
    QPointer<CStatusMsg> m_searchStatus;
    // Read once when opened: these bytes are checked and sent.
    std::shared_ptr<const firmware::FirmwareFile> m_firmware;
    ExchangeRunner* m_runner = nullptr;

    CCeButtonST* m_search = nullptr;
    CCeButtonST* m_read = nullptr;
    QCheckBox* m_macMode = nullptr;
    std::array<QLineEdit*, 6> m_macBoxes{};
    QListWidget* m_list = nullptr;
    QLabel* m_searchDetails = nullptr;
    std::array<QLabel*, 3> m_addressLabels{};
    IpAddressEdit* m_ipAddress = nullptr;
    IpAddressEdit* m_netmask = nullptr;
    IpAddressEdit* m_gateway = nullptr;
    QLineEdit* m_port = nullptr;
    QCheckBox* m_dhcp = nullptr;
    CCeButtonST* m_save = nullptr;
    CCeButtonST* m_testPrint = nullptr;
    CXPGroupBox* m_firmwareGroup = nullptr;
    CCeButtonST* m_openFirmware = nullptr;
    CCeButtonST* m_updateFirmware = nullptr;
    IpAddressEdit* m_firmwareTarget = nullptr;
    QLineEdit* m_firmwareFile = nullptr;
    QLineEdit* m_firmwareVersion = nullptr;
    CCeButtonST* m_exit = nullptr;
};

}  // namespace korrin

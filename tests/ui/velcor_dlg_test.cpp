// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/velcor_dlg.h"
#include "cannot_run_here.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "cups_fixture.h"
#include "ethernet/ether_config.h"
#include "settings/command_string/printer_setting.h"
#include "ui_test_support.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "widget_kit/controls/icons.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "widget_kit/ip_address_edit.h"
#include "widget_kit/ui_language.h"
#include "wifi_module/wifi_settings.h"

namespace korrin::test {
namespace {

constexpr int kCheckBoundMs = 10000;
const vp::Bytes kIdentityQueryBytes(kIdentityQuery.begin(), kIdentityQuery.end());
const vp::Bytes kEmulationQueryBytes(kEmulationQuery.begin(), kEmulationQuery.end());
const vp::Bytes kHandshakeStart(kHandshakePrefix.begin(), kHandshakePrefix.end());
const vp::Bytes kStatusRequest(kAutomaticStatusAll.begin(), kAutomaticStatusAll.end());

bool contains(const vp::Bytes& haystack, const vp::Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

vp::Bytes joined(std::initializer_list<vp::Bytes> parts) {
    vp::Bytes bytes;
    for (const vp::Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// The main window with the session it fills, and its controls by id.
struct MainWindow {
    SessionState session;
    CVelcorDlg dialog{session};

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(dialog, id);
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    QComboBox* list(const char* id) { return control<QComboBox>(id); }
    bool shown(const char* id) { return !control(id)->isHidden(); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
    QMessageBox* message() { return dialog.findChild<QMessageBox*>(QStringLiteral("message")); }

    void choose(const char* listId, const QString& entry) {
        QComboBox* box = list(listId);
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->setCurrentIndex(index);
    }
    // Clicks Check Communication and waits until the result is shown.
    void checkCommunication() {
        button("1001")->click();
        ASSERT_TRUE(waitUntil([this] { return enabled("1146"); }, kCheckBoundMs));
    }
};

QImage imageOf(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage();
}

class MainWindowInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) {
                             return info.param == UiLanguage::Korean ? "Korean" : "English";
                         });

constexpr CaptionRow kCaptions[] = {
    {"", "Memory and Ethernet(Wi-Fi), Bluetooth Configuration 3.0.9",
     "Tarvo 메모리 및 Ethernet(Wi-Fi), Bluetooth 설정 유틸리티 3.09"},
    {"1000", "Connected Printer's Interface Type", "연결된 프린터 인터페이스"},
    {"1002", "Serial", "Serial"},
    {"1003", "Parallel", "Parallel"},
    {"1004", "USB", "USB"},
    {"1005", "Ethernet", "Ethernet"},
    {"1015", "Port : ", "포트 이름 : "},
    {"1016", "BaudRate : ", "비트/초(&B) : "},
    {"1018", "Data Bits : ", "데이터 비트(&D) : "},
    {"1017", "Parity : ", "패리티(&P) : "},
    {"1019", "Stop Bits : ", "정지 비트(&S) : "},
    {"1021", "Flow Control : ", "흐름 제어(&F) : "},
    {"1012", "IP : ", "연결할 IP 주소 : "},
    {"1013", "Port # : ", "연결할 포트 넘버 : "},
    {"1001", "Check Communication", "프린터 연결 확인"},
    {"1020", "Read Printer Settings", "프린터 설정 읽어오기"},
    {"1146", "Ethernet Printer Configuration", "Ethernet 프린터 설정"},
    {"1147", "Bluetooth Printer Configuration", "블루투스 프린터 설정"},
    {"1149", "Wi-Fi Printer (Embedded Module) Configuration", "Wi-Fi(내장 Type) 프린터 설정"},
    {"1", "E&xit", "프로그램 종료"},
};

TEST_P(MainWindowInBothLanguages, ShowsTheCaptionsOfItsLanguage) {
    MainWindow window;
    for (const CaptionRow& row : kCaptions) {
        QWidget* widget = *row.id ? window.control(row.id) : &window.dialog;
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(captionOf(widget), inLanguage(GetParam(), row.english, row.korean))
            << "control " << row.id;
    }
}

struct ListRow {
    const char* id;
    QStringList firstEntries;
    int count;
    QString selected;
};

TEST(MainWindow, StartsUncheckedOnSerialWithTheInitialSelections) {
    MainWindow window;
    const ListRow lists[] = {
        {"1006", {"COM1", "COM2"}, 49, "COM1"},
        {"1007", {"9600", "19200", "38400", "115200", "57600", "4800"}, 6, "38400"},
        {"1009", {"8", "7"}, 2, "8"},
        {"1008", {"NONE", "ODD", "EVEN"}, 3, "NONE"},
        {"1010", {"1", "2"}, 2, "1"},
        {"1022", {"DTR/DSR", "Xon/Xoff"}, 2, "DTR/DSR"},
    };
    for (const ListRow& row : lists) {
        QComboBox* list = window.list(row.id);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), row.count) << row.id;
        for (int index = 0; index < row.firstEntries.size(); ++index) {
            EXPECT_EQ(list->itemText(index), row.firstEntries[index]) << row.id;
        }
        EXPECT_EQ(list->currentText(), row.selected) << row.id;
    }
    EXPECT_TRUE(window.button("1002")->isChecked());

    for (const char* id : {"1002", "1003", "1004", "1005", "1006", "1001", "1146", "1149", "1"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    for (const char* id : {"1020", "1147", "1014"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    for (const char* id : {"1012", "1011", "1013", "1014"}) {
        EXPECT_FALSE(window.shown(id)) << id;
    }
    EXPECT_EQ(window.control<QLineEdit>("1014")->text(), "9100");
    EXPECT_EQ(window.control<QLineEdit>("1014")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(window.control<IpAddressEdit>("1011")->text(), "192.168.0.192");
    EXPECT_TRUE(window.control<QAbstractButton>("1")->property("default").toBool());
}

// The Ethernet window finds its printers itself, and the Wi-Fi module window opens the port the
// user picks there: both open without a checked link.
TEST(MainWindow, EthernetAndWiFiPrinterConfigurationOpenTheirWindows) {
    const struct {
        const char* button;
        std::function<QDialog*(QWidget&)> find;
    } rows[] = {
        {"1146", [](QWidget& parent) { return parent.findChild<CEtherConfig*>(); }},
        {"1149", [](QWidget& parent) { return parent.findChild<CWiFiSettings*>(); }},
    };
    for (const auto& row : rows) {
        MainWindow window;
        window.dialog.show();
        window.button(row.button)->click();
        QDialog* opened = row.find(window.dialog);
        ASSERT_NE(opened, nullptr) << row.button;
        EXPECT_TRUE(opened->isVisible()) << row.button;
        EXPECT_TRUE(opened->isModal()) << row.button;
        opened->reject();
    }
}

TEST(MainWindow, CaptionsTheInterfaceGroupInBlue) {
    MainWindow window;
    window.dialog.show();
    const QImage group = window.control("1000")->grab().toImage();
    bool blueFound = false;
    for (int y = 0; y < group.height() && !blueFound; ++y) {
        for (int x = 0; x < group.width() && !blueFound; ++x) {
            blueFound = group.pixelColor(x, y) == QColor(16, 140, 231);
        }
    }
    EXPECT_TRUE(blueFound);
}

struct InterfaceRow {
    const char* radio;
    const char* previousRadio;  // selected first, so each row also shows what changes
    KorrinIcon checkIcon;
    QStringList ports;  // first and last entry
    int portCount;
    bool serialListsEnabled;
    bool network;
};

TEST(MainWindow, InterfaceSelectionSetsTheListsAndFields) {
    const InterfaceRow rows[] = {
        {"1002", "1005", KorrinIcon::Serial, {"COM1", "COM49"}, 49, true, false},
        {"1003", "1005", KorrinIcon::Parallel, {"LPT1", "LPT3"}, 3, false, false},
        {"1004", "1002", KorrinIcon::Usb, {"USB", "USB"}, 1, false, false},
        {"1005", "1002", KorrinIcon::Ethernet, {"TCP/IP", "TCP/IP"}, 1, false, true},
    };
    const char* serialLists[] = {"1007", "1009", "1008", "1010", "1022"};
    const char* serialLabels[] = {"1015", "1016", "1018", "1017", "1019", "1021"};
    for (const InterfaceRow& row : rows) {
        SCOPED_TRACE(row.radio);
        MainWindow window;
        window.button(row.previousRadio)->click();
        window.button(row.radio)->click();

        QComboBox* ports = window.list("1006");
        EXPECT_EQ(ports->count(), row.portCount);
        EXPECT_EQ(ports->itemText(0), row.ports.front());
        EXPECT_EQ(ports->itemText(ports->count() - 1), row.ports.back());
        EXPECT_EQ(ports->currentIndex(), 0);
        EXPECT_EQ(window.shown("1006"), !row.network);
        EXPECT_EQ(window.enabled("1006"), !row.network);
        for (const char* id : serialLists) {
            EXPECT_EQ(window.shown(id), !row.network) << id;
            EXPECT_EQ(window.enabled(id), row.serialListsEnabled) << id;
        }
        for (const char* id : serialLabels) {
            EXPECT_EQ(window.shown(id), !row.network) << id;
        }
        for (const char* id : {"1012", "1013", "1011", "1014"}) {
            EXPECT_EQ(window.shown(id), row.network) << id;
        }
        EXPECT_FALSE(window.enabled("1014"));
        EXPECT_EQ(imageOf(window.button("1001")->icon()), imageOf(korrinIcon(row.checkIcon)));
    }
}

TEST(MainWindow, RemembersTheComAndLptPortsApart) {
    EnvironmentScope com5("KORRIN_COM5", std::nullopt);
    EnvironmentScope lpt2("KORRIN_LPT2", std::nullopt);
    MainWindow window;
    QComboBox* ports = window.list("1006");
    auto* deviceFile = window.control<QLabel>("deviceFile");

    window.choose("1006", "COM5");
    EXPECT_EQ(deviceFile->text(), "/dev/ttyS4");
    window.button("1003")->click();
    EXPECT_EQ(ports->currentText(), "LPT1");
    window.choose("1006", "LPT2");
    EXPECT_EQ(deviceFile->text(), "/dev/lp1");
    window.button("1004")->click();
    EXPECT_EQ(deviceFile->text(), "");
    window.button("1002")->click();
    EXPECT_EQ(ports->currentText(), "COM5");
    EXPECT_EQ(deviceFile->text(), "/dev/ttyS4");
    window.button("1003")->click();
    EXPECT_EQ(ports->currentText(), "LPT2");

    EXPECT_EQ(window.session.remembered.comPortIndex, 4);
    EXPECT_EQ(window.session.remembered.lptPortIndex, 1);
}

TEST(MainWindow, RemembersTheSerialParameterSelections) {
    MainWindow window;
    window.choose("1007", "115200");
    window.choose("1009", "7");
    window.choose("1008", "EVEN");
    window.choose("1010", "2");
    window.choose("1022", "Xon/Xoff");
    const RememberedSelections& remembered = window.session.remembered;
    EXPECT_EQ(remembered.baudRateIndex, 3);
    EXPECT_EQ(remembered.dataBitsIndex, 1);
    EXPECT_EQ(remembered.parityIndex, 2);
    EXPECT_EQ(remembered.stopBitsIndex, 1);
    EXPECT_EQ(remembered.flowControlIndex, 1);
}

// A virtual printer on the pseudo-terminal that a COM port resolves to.
struct PrinterOnComPort {
    vp::VirtualPrinter printer;
    std::string device;
    EnvironmentScope port;

    explicit PrinterOnComPort(const vp::PrinterConfig& config, const char* variable = "KORRIN_COM1")
        : printer(config),
          device(printer.serveSerial()),
          port(variable, QByteArray::fromStdString(device)) {}
};

vp::PrinterConfig printerAnswering(std::optional<std::string> identity, std::string emulation,
                                   vp::HandshakeBehaviour handshake) {
    vp::PrinterConfig config;
    config.identityReply = std::move(identity);
    config.emulationReply = std::move(emulation);
    config.handshake = handshake;
    return config;
}

vp::PrinterConfig commandStringPrinter() {
    return printerAnswering("PX207 V123", "1", vp::HandshakeBehaviour::Correct);
}

// Its wrong handshake shows that it is not asked for one.
vp::PrinterConfig directCommandPrinter() {
    return printerAnswering(vp::kDirectCommandIdentityReply, "1", vp::HandshakeBehaviour::Wrong);
}

vp::PrinterConfig printerFailingTheHandshake() {
    return printerAnswering("PX207 V123", "1", vp::HandshakeBehaviour::Wrong);
}

// Unchecked or checked; the port list and the serial lists otherwise keep what the interface
// selection gave them.
void expectState(MainWindow& window, bool checked) {
    for (const char* id : {"1001", "1002", "1003", "1004", "1005"}) {
        EXPECT_EQ(window.enabled(id), !checked) << id;
    }
    for (const char* id : {"1020", "1147"}) {
        EXPECT_EQ(window.enabled(id), checked) << id;
    }
    for (const char* id : {"1146", "1149"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    EXPECT_EQ(window.enabled("1006"), !checked && !window.button("1005")->isChecked());
    EXPECT_EQ(window.enabled("1007"), window.button("1002")->isChecked());
}

// The message box of the window: none when english is nullptr, else the text of the language
// with the cause (detail) in its detailed text.
void expectMessage(MainWindow& window, UiLanguage language, const char* english, const char* korean,
                   const char* detail, const char* englishCaption = "Error",
                   const char* koreanCaption = "에러") {
    QMessageBox* message = window.message();
    ASSERT_EQ(message != nullptr, english != nullptr);
    if (message) {
        EXPECT_EQ(message->text(), inLanguage(language, english, korean));
        EXPECT_EQ(message->windowTitle(), inLanguage(language, englishCaption, koreanCaption));
        EXPECT_EQ(message->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(message->detailedText().contains(QString::fromUtf8(detail)))
            << message->detailedText().toStdString();
    }
}

// ---- Check Communication over each link ----

// The address "a.b.c.d" as the IP control takes it.
IpAddressEdit::Octets octetsOf(const std::string& address) {
    const QStringList parts = QString::fromStdString(address).split(QLatin1Char('.'));
    IpAddressEdit::Octets octets{};
    for (int index = 0; index < int(octets.size()) && index < parts.size(); ++index) {
        octets[std::size_t(index)] = static_cast<std::uint8_t>(parts[index].toUInt());
    }
    return octets;
}

void selectSerial(MainWindow& window, const char* port) {
    window.button("1002")->click();
    window.choose("1006", QString::fromLatin1(port));
}

void selectParallel(MainWindow& window, const char* port) {
    window.button("1003")->click();
    window.choose("1006", QString::fromLatin1(port));
}

void selectUsb(MainWindow& window) {
    window.button("1004")->click();
}

void selectEthernet(MainWindow& window, const std::string& address) {
    window.button("1005")->click();
    window.control<IpAddressEdit>("1011")->setAddress(octetsOf(address));
}

// A virtual printer where the window reaches it over one link.
class ServedPrinter {
public:
    virtual ~ServedPrinter() = default;
    virtual vp::Bytes received() const = 0;
    // Selects the printer's link in the window.
    virtual void selectIn(MainWindow& window) const = 0;
};

class PrinterOnCom1 final : public ServedPrinter {
public:
    explicit PrinterOnCom1(const vp::PrinterConfig& config) : m_com1(config) {}
    vp::Bytes received() const override { return m_com1.printer.received(); }
    void selectIn(MainWindow& window) const override { selectSerial(window, "COM1"); }

private:
    PrinterOnComPort m_com1;
};

const char* const kMissingDevice = "/nonexistent/korrin-test-tty";

// COM1 resolves to a device file that does not exist.
class MissingDeviceOnCom1 final : public ServedPrinter {
public:
    vp::Bytes received() const override { return {}; }
    void selectIn(MainWindow& window) const override { selectSerial(window, "COM1"); }

private:
    EnvironmentScope m_com1{"KORRIN_COM1", QByteArray(kMissingDevice)};
};

class PrinterOnLpt1 final : public ServedPrinter {
public:
    explicit PrinterOnLpt1(const vp::PrinterConfig& config)
        : m_printer(config),
          m_lpt1("KORRIN_LPT1", QByteArray::fromStdString(m_printer.serveSerial())) {}
    vp::Bytes received() const override { return m_printer.received(); }
    void selectIn(MainWindow& window) const override { selectParallel(window, "LPT1"); }

private:
    vp::VirtualPrinter m_printer;
    EnvironmentScope m_lpt1;
};

// The only device on a fake USB bus.
class PrinterOnUsb final : public ServedPrinter {
public:
    PrinterOnUsb(const vp::UsbIds& ids, const vp::PrinterConfig& config)
        : m_device(m_bus.plug(0, ids, config)),
          m_sysfsRoot("KORRIN_SYSFS_ROOT", QByteArray::fromStdString(m_bus.sysfsRoot())),
          m_devRoot("KORRIN_DEV_ROOT", QByteArray::fromStdString(m_bus.devRoot())) {}
    vp::Bytes received() const override { return m_device.printer().received(); }
    void selectIn(MainWindow& window) const override { selectUsb(window); }

private:
    vp::FakeUsbBus m_bus;
    vp::VirtualUsbPrinter& m_device;
    EnvironmentScope m_sysfsRoot;
    EnvironmentScope m_devRoot;
};

// A printer on TCP port 9100 of a loopback address, or (listening false) nothing there.
class PrinterOnTcp final : public ServedPrinter {
public:
    PrinterOnTcp(std::string address, const vp::PrinterConfig& config, bool listening = true)
        : m_printer(config), m_address(std::move(address)) {
        if (listening) {
            m_printer.attach(std::make_unique<vp::TcpEndpoint>(m_printer, m_address));
        }
    }
    vp::Bytes received() const override { return m_printer.received(); }
    void selectIn(MainWindow& window) const override { selectEthernet(window, m_address); }

private:
    vp::VirtualPrinter m_printer;
    std::string m_address;
};

// The window asks a print scheduler that does not exist, so the machine's own print queues stay
// out of a test.
struct NoPrintScheduler {
    EnvironmentScope server{"CUPS_SERVER", QByteArray("/nonexistent/korrin-test-cups.sock")};
};

struct LinkCheckRow {
    const char* name;
    std::function<std::unique_ptr<ServedPrinter>()> serve;
    ConnectionKind kind;
    bool passes;
    int directCommandPrinter;
    // Everything the printer gets, up to the challenge of the handshake when one follows (five
    // bytes and NUL).
    vp::Bytes receivedUpToChallenge;
    bool challenged;
    const char* english;  // the message, nullptr when none
    const char* korean;
    std::string detail;
};

template <typename Printer, typename... Arguments>
std::function<std::unique_ptr<ServedPrinter>()> serving(Arguments... arguments) {
    return [=] { return std::make_unique<Printer>(arguments...); };
}

const vp::UsbIds kSupportedUsbIds{"0525", "a705"};
const vp::UsbIds kUnsupportedUsbIds{"1fc9", "2017"};
// Closing an opened USB link tells the printer so with one 00 byte.
const vp::Bytes kUsbClosing{0x00};
const char* const kHandshakeFailure = "The printer did not answer the device handshake.";

// Each link with a command-string printer, a direct-command printer and a printer it fails to
// reach; over serial also the emulation refused and a printer that answers nothing. Every
// Ethernet row has its own address in the given loopback network ("127.x.y.").
std::vector<LinkCheckRow> linkCheckRows(const std::string& network) {
    using enum ConnectionKind;
    const vp::Bytes identified = joined({kIdentityQueryBytes, kEmulationQueryBytes});
    // Over parallel the printer is asked to report its status before the challenge.
    const vp::Bytes parallelOpening = joined({identified, kStatusRequest, kHandshakeStart});
    const vp::Bytes usbClosings = joined({kUsbClosing, kUsbClosing});
    return {
        {"serial, command-string printer", serving<PrinterOnCom1>(commandStringPrinter()), Serial,
         true, 0, joined({identified, kHandshakeStart}), true, nullptr, nullptr, ""},
        {"serial, direct-command printer", serving<PrinterOnCom1>(directCommandPrinter()), Serial,
         true, 1, kIdentityQueryBytes, false, nullptr, nullptr, ""},
        {"serial, emulation not ESC/POS",
         serving<PrinterOnCom1>(
             printerAnswering("PX207 V123", "0", vp::HandshakeBehaviour::Correct)),
         Serial, false, 0, identified, false, "Emulation is not ESC/POS.",
         "Emulation 이 ESC/POS 가 아닙니다.", ""},
        {"serial, no identity and failed handshake",
         serving<PrinterOnCom1>(printerAnswering(std::nullopt, "1", vp::HandshakeBehaviour::Wrong)),
         Serial, false, 0, joined({kIdentityQueryBytes, kHandshakeStart}), true,
         "Serial Port Open Failed !!!", "시리얼 포트 열기 실패 !!!", kHandshakeFailure},
        {"serial, missing device file",
         serving<MissingDeviceOnCom1>(),
         Serial,
         false,
         0,
         {},
         false,
         "Serial Port Open Failed !!!",
         "시리얼 포트 열기 실패 !!!",
         kMissingDevice},

        {"parallel, command-string printer", serving<PrinterOnLpt1>(commandStringPrinter()),
         Parallel, true, 0, parallelOpening, true, nullptr, nullptr, ""},
        {"parallel, direct-command printer", serving<PrinterOnLpt1>(directCommandPrinter()),
         Parallel, true, 1, kIdentityQueryBytes, false, nullptr, nullptr, ""},
        {"parallel, failed handshake", serving<PrinterOnLpt1>(printerFailingTheHandshake()),
         Parallel, false, 0, parallelOpening, true, "Parallel Port Open Failed !!!",
         "병렬 포트 열기 실패 !!!", kHandshakeFailure},

        // The USB link has no handshake; it is closed after the identity query and after Open.
        {"USB, command-string printer",
         serving<PrinterOnUsb>(kSupportedUsbIds, commandStringPrinter()), Usb, true, 0,
         joined({identified, usbClosings}), false, nullptr, nullptr, ""},
        {"USB, direct-command printer",
         serving<PrinterOnUsb>(kSupportedUsbIds, directCommandPrinter()), Usb, true, 1,
         joined({kIdentityQueryBytes, usbClosings}), false, nullptr, nullptr, ""},
        {"USB, no supported device",
         serving<PrinterOnUsb>(kUnsupportedUsbIds, commandStringPrinter()),
         Usb,
         false,
         0,
         {},
         false,
         "USB Port Open Failed !!!",
         "USB 포트 열기 실패 !!!",
         "No supported USB printer found."},

        {"Ethernet, command-string printer",
         serving<PrinterOnTcp>(network + "1", commandStringPrinter()), Ethernet, true, 0,
         joined({identified, kHandshakeStart}), true, nullptr, nullptr, ""},
        {"Ethernet, direct-command printer",
         serving<PrinterOnTcp>(network + "2", directCommandPrinter()), Ethernet, true, 1,
         kIdentityQueryBytes, false, nullptr, nullptr, ""},
        {"Ethernet, nothing listening",
         serving<PrinterOnTcp>(network + "3", commandStringPrinter(), false),
         Ethernet,
         false,
         0,
         {},
         false,
         "Ethernet Connection Failed !!!",
         "이더넷 연결 실패 !!!",
         "Connection refused: " + network + "3:9100"},
    };
}

void expectReceived(const vp::Bytes& received, const vp::Bytes& upToChallenge, bool challenged) {
    const std::size_t challengeLength = challenged ? kChallengeLength + 1 : 0;
    ASSERT_EQ(received.size(), upToChallenge.size() + challengeLength);
    EXPECT_TRUE(std::equal(upToChallenge.begin(), upToChallenge.end(), received.begin()));
}

// A check run in a window of its own, with the printer it reached (none when served elsewhere).
struct CheckAttempt {
    std::unique_ptr<ServedPrinter> printer;
    std::unique_ptr<MainWindow> window;
};

// Over parallel the printer has 10 ms to answer the handshake (over serial 100 ms), which the
// virtual printer's thread can miss on a loaded machine. With a printer that answers it correctly
// a failed handshake can only be such a late answer, so the check is tried afresh a few times:
// only a link that never passes fails the test.
constexpr int kHandshakeAttempts = 3;

CheckAttempt checkAllowingLateHandshakes(const std::function<CheckAttempt()>& attempt) {
    CheckAttempt checked = attempt();
    for (int tries = 1; tries < kHandshakeAttempts; ++tries) {
        QMessageBox* message = checked.window->message();
        // The details go on with what stands in the way of the port, when anything does.
        if (message == nullptr ||
            !message->detailedText().startsWith(QLatin1String(kHandshakeFailure))) {
            break;
        }
        checked = {};  // the printer and its environment go before the next ones come
        checked = attempt();
    }
    return checked;
}

TEST_P(MainWindowInBothLanguages, CheckCommunicationOverEachLinkAgainstEachPrinter) {
    const NoPrintScheduler noScheduler;
    // The two languages run side by side: each has its own addresses, so they never meet on 9100.
    const std::string network = GetParam() == UiLanguage::Korean ? "127.95.1." : "127.95.0.";
    for (const LinkCheckRow& row : linkCheckRows(network)) {
        SCOPED_TRACE(row.name);
        // A kind the row does not check, to see the check set it.
        const ConnectionKind before =
            row.kind == ConnectionKind::Serial ? ConnectionKind::Ethernet : ConnectionKind::Serial;
        const auto attempt = [&] {
            CheckAttempt checked{row.serve(), std::make_unique<MainWindow>()};
            checked.printer->selectIn(*checked.window);
            checked.window->session.printer.kind = before;
            checked.window->checkCommunication();
            return checked;
        };
        const CheckAttempt checked = row.passes ? checkAllowingLateHandshakes(attempt) : attempt();
        MainWindow& window = *checked.window;

        expectState(window, row.passes);
        EXPECT_EQ(window.session.printer.kind, row.passes ? row.kind : before);
        expectReceived(checked.printer->received(), row.receivedUpToChallenge, row.challenged);
        if (row.passes) {
            EXPECT_EQ(window.session.printer.family == PrinterFamily::DirectCommand,
                      row.directCommandPrinter == 1);
            EXPECT_EQ(DirectCommandPrinter, row.directCommandPrinter);
        }
        expectMessage(window, GetParam(), row.english, row.korean, row.detail.c_str());
    }
}

TEST_P(MainWindowInBothLanguages, TheDetailsOfAPortThatDoesNotOpenSayWhatStandsInTheWay) {
    const NoPrintScheduler noScheduler;
    const MissingDeviceOnCom1 missing;
    MainWindow window;
    missing.selectIn(window);
    window.checkCommunication();
    QMessageBox* message = window.message();
    ASSERT_NE(message, nullptr);
    const QString details = message->detailedText();
    const QString finding =
        translated(TranslatableText{"korrin::PortDiagnosis", "The device file is missing."}) +
        QLatin1Char(' ') +
        translated(
            TextWithArguments{{"korrin::PortDiagnosis", "%1 does not exist."}, {kMissingDevice}});
    // The link's cause first, then the finding.
    EXPECT_TRUE(details.startsWith(QString::fromStdString(std::strerror(ENOENT))))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QLatin1String("\n\n") + finding)) << details.toStdString();
}

// ---- The port of a print queue ----

// A print scheduler of the test's own with a queue, which the window asks instead of the
// machine's.
class MainWindowWithAPrintQueue : public testing::TestWithParam<UiLanguage> {
protected:
    void SetUp() override {
        if (const auto why = PrivateCupsd::unavailableBecause()) {
            KORRIN_CANNOT_RUN_HERE(*why);
        }
        ASSERT_TRUE(m_cupsd.start());
        m_server.emplace("CUPS_SERVER", QByteArray::fromStdString(m_cupsd.socketPath()));
    }

    LanguageScope m_language{GetParam()};
    PrivateCupsd m_cupsd;
    std::optional<EnvironmentScope> m_server;
};

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowWithAPrintQueue,
                         testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) {
                             return info.param == UiLanguage::Korean ? "Korean" : "English";
                         });

// A queue matches a port by the device file the port resolves to: here COM1's pseudo-terminal.
TEST_P(MainWindowWithAPrintQueue, RefusesThePortOfTheQueueAndChecksAnother) {
    PrinterOnComPort com1(commandStringPrinter());
    PrinterOnComPort com2(commandStringPrinter(), "KORRIN_COM2");
    ASSERT_TRUE(m_cupsd.addQueue("front-desk", "serial:" + com1.device));
    MainWindow window;

    window.checkCommunication();

    expectMessage(window, GetParam(),
                  "The port(COM1:) of the printer driver(front-desk) have to changed",
                  "프린터 드라이버 front-desk의 포트(COM1:)를 변경해야 합니다.\n\n"
                  "포트를 변경한 후 프린터 정보를 읽어 올 수 있습니다.",
                  "", "ERROR", "에러");
    expectState(window, false);
    EXPECT_TRUE(com1.printer.received().empty());

    window.message()->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(waitUntil([&] { return window.message() == nullptr; }));
    window.choose("1006", "COM2");
    window.checkCommunication();

    expectMessage(window, GetParam(), nullptr, nullptr, nullptr);
    expectState(window, true);
    EXPECT_TRUE(contains(com2.printer.received(), kIdentityQueryBytes));
    EXPECT_TRUE(com1.printer.received().empty());
}

TEST(MainWindow, CheckGoesOnWhenNoPrintSchedulerAnswers) {
    const PrivateCupsd neverStarted;  // its socket leads nowhere
    const EnvironmentScope server("CUPS_SERVER",
                                  QByteArray::fromStdString(neverStarted.socketPath()));
    PrinterOnComPort com1(commandStringPrinter());
    MainWindow window;

    window.checkCommunication();

    expectMessage(window, UiLanguage::English, nullptr, nullptr, nullptr);
    expectState(window, true);
}

// ---- The virtual printer program ----

constexpr int kProgramBoundMs = 10000;

// Everything a descriptor gives until its end of file, or until boundMs pass; complete tells which.
std::string readToEnd(int fd, int boundMs, bool& complete) {
    QDeadlineTimer deadline(boundMs);
    std::string text;
    std::array<char, 512> buffer{};
    complete = false;
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, static_cast<int>(deadline.remainingTime())) > 0) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
}

// korrin-virtual-printer started as a person starts it, with the environment set as it says. It
// closes its standard output once it serves every link, as the demo script expects.
class VirtualPrinterProgram {
public:
    explicit VirtualPrinterProgram(std::vector<std::string> arguments) {
        int output[2] = {-1, -1};
        int errors[2] = {-1, -1};
        if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        arguments.insert(arguments.begin(), KORRIN_VIRTUAL_PRINTER);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ::close(errors[1]);
        m_output = output[0];
        m_errors = errors[0];
    }
    ~VirtualPrinterProgram() {
        stop();
        for (const auto& [name, value] : m_printed) {
            if (name.starts_with("KORRIN_")) {
                qunsetenv(name.c_str());
            }
        }
        ::close(m_output);
        ::close(m_errors);
    }
    VirtualPrinterProgram(const VirtualPrinterProgram&) = delete;
    VirtualPrinterProgram& operator=(const VirtualPrinterProgram&) = delete;

    // Reads what the program prints until it closes its standard output, and sets the variables
    // among it; false when it did not close it in time.
    bool waitUntilServed() {
        bool complete = false;
        std::istringstream lines(readToEnd(m_output, kProgramBoundMs, complete));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                m_printed[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        for (const auto& [name, value] : m_printed) {
            if (name.starts_with("KORRIN_")) {
                qputenv(name.c_str(), QByteArray::fromStdString(value));
            }
        }
        return complete;
    }
    // What it printed for name: a variable's value, or the address after "IP".
    std::string printed(const std::string& name) const {
        const auto entry = m_printed.find(name);
        return entry != m_printed.end() ? entry->second : std::string();
    }
    bool printedAnything() const { return !m_printed.empty(); }
    // Stops it as kill does; its exit code, -1 when it did not exit by itself.
    int stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            m_exitCode = exitCodeWithin(kProgramBoundMs);
            m_pid = -1;
        }
        return m_exitCode;
    }
    // What it wrote to its standard error, once it is stopped.
    std::string errors() {
        bool complete = false;
        return readToEnd(m_errors, kProgramBoundMs, complete);
    }

private:
    int exitCodeWithin(int boundMs) {
        QDeadlineTimer deadline(boundMs);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                return -1;
            }
            QThread::msleep(10);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_errors = -1;
    int m_exitCode = -1;
    std::map<std::string, std::string> m_printed;
};

struct ProgramLinkRow {
    const char* name;
    std::function<void(MainWindow&, const VirtualPrinterProgram&)> select;
    ConnectionKind kind;
};

void expectSettingsOfModelRead(CVelcorDlg& dialog, const QString& modelName) {
    auto* settings = dialog.findChild<CPrinterSetting*>();
    ASSERT_NE(settings, nullptr);
    auto* pages = child<CMyTabCtrl>(settings, QStringLiteral("1021"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return pages->pageCount() > 0 && settings->findChild<ProgressWindow*>() == nullptr; },
        kProgramBoundMs));
    EXPECT_EQ(child<QLabel>(settings, QStringLiteral("1101"))->text(), modelName);
    EXPECT_EQ(child<QMessageBox>(settings, QStringLiteral("message")), nullptr);
    child<QAbstractButton>(settings, QStringLiteral("1"))->click();
}

TEST(MainWindowWithTheVirtualPrinterProgram, ChecksAndReadsTheSettingsOverEveryLinkItServes) {
    const NoPrintScheduler noScheduler;
    VirtualPrinterProgram program(
        {"--com", "7", "--lpt", "2", "--usb", "--tcp", "127.95.2.1", "--model", "K520"});
    ASSERT_TRUE(program.waitUntilServed());
    EXPECT_EQ(program.printed("IP"), "127.95.2.1");
    const ProgramLinkRow rows[] = {
        {"serial", [](MainWindow& window, auto&) { selectSerial(window, "COM7"); },
         ConnectionKind::Serial},
        {"parallel", [](MainWindow& window, auto&) { selectParallel(window, "LPT2"); },
         ConnectionKind::Parallel},
        {"USB", [](MainWindow& window, auto&) { selectUsb(window); }, ConnectionKind::Usb},
        {"Ethernet",
         [](MainWindow& window, const VirtualPrinterProgram& printer) {
             selectEthernet(window, printer.printed("IP"));
         },
         ConnectionKind::Ethernet},
    };
    for (const ProgramLinkRow& row : rows) {
        SCOPED_TRACE(row.name);
        const CheckAttempt checked = checkAllowingLateHandshakes([&] {
            CheckAttempt attempt{nullptr, std::make_unique<MainWindow>()};
            row.select(*attempt.window, program);
            attempt.window->checkCommunication();
            return attempt;
        });
        MainWindow& window = *checked.window;
        expectMessage(window, UiLanguage::English, nullptr, nullptr, nullptr);
        EXPECT_EQ(window.session.printer.kind, row.kind);

        window.button("1020")->click();
        expectSettingsOfModelRead(window.dialog, QStringLiteral("ZN-K520"));
    }

    // Stopped, it takes its fake USB device tree away.
    const auto usbTree = std::filesystem::path(program.printed("KORRIN_DEV_ROOT")).parent_path();
    ASSERT_TRUE(std::filesystem::is_directory(usbTree)) << usbTree;
    EXPECT_EQ(program.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(usbTree)) << usbTree;
}

TEST(MainWindowWithTheVirtualPrinterProgram, ProgramRefusesWhatItCannotServe) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* error;
    } cases[] = {
        {{"--tcp", "192.0.2.1"}, 1, "not a loopback address: 192.0.2.1"},
        {{"--model", "K999"}, 2, "usage:"},
        {{"--model", "K520", "--direct-command"}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.at(1));
        VirtualPrinterProgram program(c.arguments);
        ASSERT_TRUE(program.waitUntilServed());
        EXPECT_EQ(program.stop(), c.exitCode);
        EXPECT_NE(program.errors().find(c.error), std::string::npos);
        EXPECT_FALSE(program.printedAnything());
    }
}

TEST(MainWindow, ShowsTheDeviceFileOfTheSelectedComPort) {
    PrinterOnComPort com1({});
    MainWindow window;
    EXPECT_EQ(window.control<QLabel>("deviceFile")->text(),
              QString::fromLocal8Bit(qgetenv("KORRIN_COM1")));
}

TEST(MainWindow, StaysResponsiveAndRefusesASecondExchangeWhileChecking) {
    PrinterOnComPort com1({});
    MainWindow window;
    window.button("1001")->click();

    // click() has returned before the printer could answer: the check runs off this thread.
    for (const char* id :
         {"1001", "1006", "1002", "1003", "1004", "1005", "1020", "1147", "1146", "1149"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    ASSERT_TRUE(waitUntil([&] { return window.enabled("1020"); }, kCheckBoundMs));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    expectState(window, true);
}

TEST(MainWindow, ReturningFromASettingsWindowNeedsANewCheck) {
    for (const char* buttonId : {"1020", "1147"}) {
        SCOPED_TRACE(buttonId);
        PrinterOnComPort com1({});
        MainWindow window;
        window.checkCommunication();
        expectState(window, true);
        // The serial parameter lists stay usable in the checked state.
        window.choose("1007", "115200");
        window.choose("1008", "EVEN");
        window.choose("1022", "Xon/Xoff");

        window.button(buttonId)->click();

        const ConnectionSettings& settings = window.session.printer.settings;
        EXPECT_EQ(settings.portText, "COM1");
        EXPECT_EQ(settings.baudRate, 115200);
        EXPECT_EQ(settings.dataBitsIndex, 0);
        EXPECT_EQ(settings.parityIndex, 2);
        EXPECT_EQ(settings.stopBitsIndex, 0);
        EXPECT_EQ(settings.flowControlIndex, 1);
        expectState(window, false);
    }
}

TEST(MainWindow, ExitEscapeAndTheCloseBoxEndTheWindow) {
    const std::function<void(MainWindow&)> ways[] = {
        [](MainWindow& window) { window.button("1")->click(); },
        [](MainWindow& window) { QTest::keyClick(&window.dialog, Qt::Key_Escape); },
        [](MainWindow& window) { window.dialog.close(); },
    };
    for (const auto& endWindow : ways) {
        MainWindow window;
        window.dialog.open();
        ASSERT_TRUE(window.dialog.isVisible());
        endWindow(window);
        EXPECT_FALSE(window.dialog.isVisible());
    }
}

TEST(MainWindow, OffersTheAboutBoxOnF1AndInTheContextMenu) {
    MainWindow window;
    window.dialog.show();
    window.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.dialog));

    QTest::keyClick(&window.dialog, Qt::Key_F1);
    auto* about = window.dialog.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("version"))->text(), "Korrin 3.09");
    about->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
    EXPECT_FALSE(about->isVisible());

    EXPECT_EQ(window.dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = window.dialog.actions();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.front()->text(), "&About Korrin...");
}

}  // namespace
}  // namespace korrin::test

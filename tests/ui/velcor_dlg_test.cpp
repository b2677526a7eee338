// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/about_dlg.h"
#include "app/controls/icons.h"
#include "app/ip_address_edit.h"
#include "app/velcor_dlg.h"
#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "ui_test_support.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::test {
namespace {

constexpr int kCheckBoundMs = 10000;
const vp::Bytes kIdentityQueryBytes(kIdentityQuery.begin(), kIdentityQuery.end());
const vp::Bytes kEmulationQueryBytes(kEmulationQuery.begin(), kEmulationQuery.end());
const vp::Bytes kHandshakeStart(kHandshakePrefix.begin(), kHandshakePrefix.end());

bool contains(const vp::Bytes& haystack, const vp::Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// Sets (or, with nullopt, removes) an environment variable for one test.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::optional<QByteArray>& value) : m_name(name) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~EnvironmentScope() { qunsetenv(m_name); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* m_name;
};

// The main window with the session it fills, and its controls by id.
struct MainWindow {
    SessionState session;
    CVelcorDlg dialog{session};

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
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

QString captionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    return widget->windowTitle();
}

QImage imageOf(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage();
}

QString inLanguage(UiLanguage language, const char* english, const char* korean) {
    return QString::fromUtf8(language == UiLanguage::Korean ? korean : english);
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

struct CaptionRow {
    const char* id;  // "" is the window itself
    const char* english;
    const char* korean;
};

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

// A virtual printer on the pseudo-terminal that COM1 resolves to.
struct PrinterOnCom1 {
    vp::VirtualPrinter printer;
    EnvironmentScope com1;

    explicit PrinterOnCom1(const vp::PrinterConfig& config)
        : printer(config), com1("KORRIN_COM1", QByteArray::fromStdString(printer.serveSerial())) {
        DirectCommandPrinter = 0;
    }
};

struct CheckRow {
    const char* name;
    vp::PrinterConfig printer;
    bool deviceMissing;
    bool passes;
    int directCommandPrinter;
    bool emulationAsked;
    bool handshakeSent;
    const char* english;  // the message, nullptr when none
    const char* korean;
};

vp::PrinterConfig printerAnswering(std::optional<std::string> identity, std::string emulation,
                                   vp::HandshakeBehaviour handshake) {
    vp::PrinterConfig config;
    config.identityReply = std::move(identity);
    config.emulationReply = std::move(emulation);
    config.handshake = handshake;
    return config;
}

const std::vector<CheckRow>& checkRows() {
    using vp::HandshakeBehaviour;
    static const std::vector<CheckRow> rows{
        {"command-string printer", printerAnswering("PX207 V123", "1", HandshakeBehaviour::Correct),
         false, true, 0, true, true, nullptr, nullptr},
        {"direct-command printer",
         printerAnswering(vp::kDirectCommandIdentityReply, "1", HandshakeBehaviour::Wrong), false,
         true, 1, false, false, nullptr, nullptr},
        {"emulation not ESC/POS", printerAnswering("PX207 V123", "0", HandshakeBehaviour::Correct),
         false, false, 0, true, false, "Emulation is not ESC/POS.",
         "Emulation 이 ESC/POS 가 아닙니다."},
        {"no identity, failed handshake",
         printerAnswering(std::nullopt, "1", HandshakeBehaviour::Wrong), false, false, 0, false,
         true, "Serial Port Open Failed !!!", "시리얼 포트 열기 실패 !!!"},
        {"missing device file",
         {},
         true,
         false,
         0,
         false,
         false,
         "Serial Port Open Failed !!!",
         "시리얼 포트 열기 실패 !!!"},
    };
    return rows;
}

const char* const kMissingDevice = "/nonexistent/korrin-test-tty";

void expectState(MainWindow& window, bool checked) {
    for (const char* id : {"1001", "1006", "1002", "1003", "1004", "1005"}) {
        EXPECT_EQ(window.enabled(id), !checked) << id;
    }
    for (const char* id : {"1020", "1147"}) {
        EXPECT_EQ(window.enabled(id), checked) << id;
    }
    for (const char* id : {"1007", "1146", "1149"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
}

TEST_P(MainWindowInBothLanguages, CheckCommunicationAgainstEachPrinter) {
    for (const CheckRow& row : checkRows()) {
        SCOPED_TRACE(row.name);
        PrinterOnCom1 com1(row.printer);
        std::optional<EnvironmentScope> missing;
        if (row.deviceMissing) {
            missing.emplace("KORRIN_COM1", kMissingDevice);
        }
        MainWindow window;
        window.session.connectionKind = ConnectionKind::Ethernet;
        DirectCommandPrinter = 1 - row.directCommandPrinter;

        window.checkCommunication();

        expectState(window, row.passes);
        EXPECT_EQ(window.session.connectionKind,
                  row.passes ? ConnectionKind::Serial : ConnectionKind::Ethernet);
        const vp::Bytes received = com1.printer.received();
        EXPECT_EQ(contains(received, kIdentityQueryBytes), !row.deviceMissing);
        EXPECT_EQ(contains(received, kEmulationQueryBytes), row.emulationAsked);
        EXPECT_EQ(contains(received, kHandshakeStart), row.handshakeSent);
        if (row.passes) {
            EXPECT_EQ(DirectCommandPrinter, row.directCommandPrinter);
        }
        QMessageBox* message = window.message();
        ASSERT_EQ(message != nullptr, row.english != nullptr);
        if (message) {
            EXPECT_EQ(message->text(), inLanguage(GetParam(), row.english, row.korean));
            EXPECT_EQ(message->windowTitle(), inLanguage(GetParam(), "Error", "에러"));
            EXPECT_EQ(message->windowModality(), Qt::WindowModal);
            EXPECT_EQ(message->detailedText().contains(kMissingDevice), row.deviceMissing)
                << message->detailedText().toStdString();
        }
    }
    DirectCommandPrinter = 0;
}

TEST(MainWindow, ShowsTheDeviceFileOfTheSelectedComPort) {
    PrinterOnCom1 com1({});
    MainWindow window;
    EXPECT_EQ(window.control<QLabel>("deviceFile")->text(),
              QString::fromLocal8Bit(qgetenv("KORRIN_COM1")));
}

TEST(MainWindow, StaysResponsiveAndRefusesASecondExchangeWhileChecking) {
    PrinterOnCom1 com1({});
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
        PrinterOnCom1 com1({});
        MainWindow window;
        window.checkCommunication();
        expectState(window, true);
        // The serial parameter lists stay usable in the checked state.
        window.choose("1007", "115200");
        window.choose("1008", "EVEN");
        window.choose("1022", "Xon/Xoff");

        window.button(buttonId)->click();

        const ConnectionSettings& settings = window.session.connectionSettings;
        EXPECT_EQ(settings.portText, "COM1");
        EXPECT_EQ(settings.baudRate, 115200);
        EXPECT_EQ(settings.dataBitsIndex, 0);
        EXPECT_EQ(settings.parityIndex, 2);
        EXPECT_EQ(settings.stopBitsIndex, 0);
        EXPECT_EQ(settings.flowControlIndex, 1);
        expectState(window, false);
    }
    DirectCommandPrinter = 0;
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

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Bluetooth window against the virtual printer over serial, USB and Ethernet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bluetooth/bluetooth_commands.h"
#include "bluetooth/bluetooth_set.h"
#include "connection/printer_queries.h"
#include "text/code_page.h"
#include "ui_test_support.h"
#include "virtual_printer/bluetooth_device.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/xp_group_box.h"

namespace korrin::test {
namespace {

// Generous: an exchange against a silent printer takes about two seconds per query, and a USB
// reopen pauses before it opens again.
constexpr int kExchangeBoundMs = 15000;

// A virtual printer reachable as COM1 (a pseudo-terminal) or as the USB printer of a fake bus.
class PrinterOnLink {
public:
    explicit PrinterOnLink(ConnectionKind kind) : m_kind(kind) {
        if (kind == ConnectionKind::Serial) {
            m_serialPrinter = std::make_unique<vp::VirtualPrinter>();
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_COM1", m_serialPrinter->serveSerial()));
            m_printer = m_serialPrinter.get();
            m_settings.portText = "COM1";
        } else {
            m_bus = std::make_unique<vp::FakeUsbBus>();
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_SYSFS_ROOT", m_bus->sysfsRoot()));
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_DEV_ROOT", m_bus->devRoot()));
            m_printer = &m_bus->plug(0, {"0525", "a705"}).printer();
            m_settings.portText = "USB";
        }
    }

    ConnectionKind kind() const { return m_kind; }
    const ConnectionSettings& settings() const { return m_settings; }
    vp::BluetoothDevice& bluetooth() { return m_printer->bluetooth(); }
    void configure(const std::function<void(vp::PrinterConfig&)>& change) {
        vp::PrinterConfig config = m_printer->config();
        change(config);
        m_printer->setConfig(config);
    }
    // Unplugs the printer once it has taken the occurrence-th command that starts with prefix.
    template <std::size_t N>
    void unplugAfter(const std::array<std::uint8_t, N>& prefix, int occurrence = 1) {
        configure([&](vp::PrinterConfig& config) {
            config.unplugAfter =
                vp::UnplugTrigger{vp::Bytes(prefix.begin(), prefix.end()), occurrence};
        });
    }

private:
    ConnectionKind m_kind;
    ConnectionSettings m_settings;
    std::unique_ptr<vp::VirtualPrinter> m_serialPrinter;
    std::unique_ptr<vp::FakeUsbBus> m_bus;
    std::vector<std::unique_ptr<EnvironmentScope>> m_environment;
    vp::VirtualPrinter* m_printer = nullptr;
};

// The window, shown, with its controls by id. It has opened its link once it is idle.
struct BluetoothWindow {
    CBluetoothSet dialog;

    BluetoothWindow(ConnectionKind kind, const ConnectionSettings& settings)
        : dialog(sessionOver(kind, settings)) {
        dialog.show();
        waitIdle();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(dialog, id);
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    QLineEdit* edit(const char* id) { return control<QLineEdit>(id); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
    QMessageBox* message() { return dialog.findChild<QMessageBox*>(QStringLiteral("message")); }

    // "Get Bluetooth Information" stays enabled unless an exchange runs.
    bool idle() { return enabled("1150"); }
    void waitIdle() {
        ASSERT_TRUE(waitUntil([this] { return idle(); }, kExchangeBoundMs));
    }
    void click(const char* id) {
        button(id)->click();
        waitIdle();
    }
    // Replaces the text of an edit as the user does, so that the edit reports the change.
    void type(const char* id, const QString& text) {
        QLineEdit* target = edit(id);
        target->selectAll();
        target->insert(text);
    }
    QString messageText() {
        QMessageBox* box = message();
        return box == nullptr ? QString() : box->text();
    }
    void closeMessage() { delete message(); }
};

// --- Captions and messages in both languages ---------------------------------------------------

class BluetoothSetInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, BluetoothSetInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

constexpr CaptionRow kCaptions[] = {
    {"", "Bluetooth settings", "Tarvo 블루투스 설정"},
    {"1147", "Bluetooth Information", "블루투스 장치 이름 설정"},
    {"1150", "Get Bluetooth Information", "블루투스 정보 읽어오기"},
    {"1152", "BT Address", "블루투스 주소"},
    {"1154", "Bluetooth device name(Bluetooth ID)", "블루투스 장치 이름(ID)"},
    {"1151", "Save Bluetooth Information", "블루투스 이름 저장하기"},
    {"1148", "PIN Code Information", "블루투스 핀코드 설정"},
    {"1156", "PIN Code : ", "핀코드 : "},
    {"1158", "Save Bluetooth PIN Code", "블루투스 핀코드 저장하기"},
    {"1149", "Discoverable Mode Information", "블루투스 검색 기능 설정"},
    {"1160", "ON", "ON"},
    {"1161", "OFF", "OFF"},
    {"1159", "Save Discoverable Mode", "블루투스 검색 모드 저장하기"},
    {"1162", "iOS auto connection Settings", "iOS 자동 연결 기능"},
    {"1163", "Enable auto connection", "자동 연결 기능 설정"},
    {"1164", "Disable auto connection", "자동 연결 기능 해제"},
    {"1315", "BLE Infomation", "BLE 이름 설정"},
    {"1316", "BLE Name ", "BLE 이름"},
    {"1312", "Get BLE Name", "BLE 이름 읽어오기"},
    {"1313", "Save BLE Name", "BLE 이름 저장하기"},
    {"1311", "BLE (Bluetooth Low Energy) Settings", "BLE (Bluetooth Low Energy) 설정 기능"},
    {"1309", "Enable BLE", "BLE 설정"},
    {"1310", "Disable BLE", "BLE 해제"},
    {"1165", "Pairing Mode Settings", "페어링 모드 설정 기능"},
    {"1168", "Save Pairing Mode", "페어링 모드 저장하기"},
    {"1166", "Enable numeric comparison", "Numeric comparison 설정"},
    {"1167", "Disable numeric comparison", "Numeric comparison 해제"},
    {"1", "E&xit", "종료"},
};

TEST_P(BluetoothSetInBothLanguages, CaptionsAndPairingList) {
    PrinterOnLink printer(ConnectionKind::Serial);
    BluetoothWindow window(printer.kind(), printer.settings());
    for (const CaptionRow& row : kCaptions) {
        QWidget* widget = *row.id == '\0' ? &window.dialog : window.control(row.id);
        ASSERT_NE(widget, nullptr) << row.id;
        EXPECT_EQ(captionOf(widget), inLanguage(GetParam(), row.english, row.korean)) << row.id;
    }
    auto* list = window.control<QComboBox>("1374");
    const QStringList entries{
        inLanguage(GetParam(), "Numeric Comparison Mode", "Numeric Comparison 모드"),
        inLanguage(GetParam(), "Simple Pairing Mode", "Simple Pairing 모드"),
        inLanguage(GetParam(), "Pincode Mode", "Pincode 모드")};
    ASSERT_EQ(list->count(), entries.size());
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->itemText(i), entries[i]);
    }
    EXPECT_EQ(list->currentIndex(), 1);
}

struct MessageRow {
    const char* name;
    std::function<void(BluetoothWindow&, vp::BluetoothDevice&)> provoke;
    const char* english;
    const char* korean;
};

const MessageRow kMessages[] = {
    {"no reply to Get Bluetooth Information",
     [](BluetoothWindow& window, vp::BluetoothDevice& printer) {
         printer.setConfig({.silent = true});
         window.click("1150");
     },
     "Failed to read Bluetooth information.", "블루투스 정보 읽어오기 실패"},
    {"device name too long",
     [](BluetoothWindow& window, vp::BluetoothDevice&) {
         window.click("1150");
         // The edit refuses a 19th character; the check behind it stays.
         window.edit("1155")->setMaxLength(32);
         window.type("1155", QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
         window.click("1151");
     },
     "Bluetooth device name is up to 18 characters. !!!",
     "블루투스 장치 이름이 최대 18문자 입니다. !!!"},
    {"no reply to the BLE name query",
     [](BluetoothWindow& window, vp::BluetoothDevice& printer) {
         printer.setConfig({.silent = true});
         window.click("1312");
     },
     "Failed to read BLE information.", "BLE 정보 읽어오기 실패"},
    {"BLE name too long",
     [](BluetoothWindow& window, vp::BluetoothDevice&) {
         window.click("1312");
         window.type("1314", QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
         window.click("1313");
     },
     "The BLE name can be up to 18 characters.", "BLE 이름은 최대 18문자 입니다."},
    {"a character the printer cannot store",
     [](BluetoothWindow& window, vp::BluetoothDevice&) {
         window.click("1150");
         window.edit("1155")->setText(QStringLiteral("Printer \U0001F600"));
         window.click("1151");
     },
     "The text contains characters the printer cannot store.",
     "프린터에 저장할 수 없는 문자가 있습니다."},
};

TEST_P(BluetoothSetInBothLanguages, Messages) {
    for (const MessageRow& row : kMessages) {
        PrinterOnLink printer(ConnectionKind::Serial);
        BluetoothWindow window(printer.kind(), printer.settings());
        row.provoke(window, printer.bluetooth());
        ASSERT_TRUE(waitUntil([&] { return window.message() != nullptr; })) << row.name;
        EXPECT_EQ(window.message()->windowTitle(), inLanguage(GetParam(), "Error", "에러"))
            << row.name;
        EXPECT_EQ(window.messageText(), inLanguage(GetParam(), row.english, row.korean))
            << row.name;
        window.closeMessage();
    }
}

// The printer is unplugged before each write in turn (before or after the reopening of the
// commands that reopen the link): the window says that the setting did not go out, and its save
// button stays enabled for another try.
struct UnpluggedRow {
    const char* name;
    std::function<void(PrinterOnLink&)> unplug;
    std::function<void(BluetoothWindow&)> save;
    const char* saveButton;  // stays enabled; nullptr: the command has no save button
    bool reopenFails;
};

void unplugAtOpening(PrinterOnLink& printer, int opening) {
    printer.unplugAfter(kHandshakePrefix, opening);
}

const UnpluggedRow kUnplugged[] = {
    {"device name", [](PrinterOnLink& p) { p.unplugAfter(kNameQuery); },
     [](BluetoothWindow& w) {
         w.click("1150");
         w.type("1155", QStringLiteral("Name"));
         w.click("1151");
     },
     "1151", false},
    {"PIN", [](PrinterOnLink& p) { unplugAtOpening(p, 1); },
     [](BluetoothWindow& w) {
         w.type("1157", QStringLiteral("1234"));
         w.click("1158");
     },
     "1158", false},
    {"discoverable", [](PrinterOnLink& p) { unplugAtOpening(p, 1); },
     [](BluetoothWindow& w) {
         w.button("1161")->click();
         w.click("1159");
     },
     "1159", false},
    {"iOS, reopening", [](PrinterOnLink& p) { unplugAtOpening(p, 1); },
     [](BluetoothWindow& w) { w.click("1163"); }, nullptr, true},
    {"iOS", [](PrinterOnLink& p) { unplugAtOpening(p, 2); },
     [](BluetoothWindow& w) { w.click("1164"); }, nullptr, false},
    {"pairing, reopening", [](PrinterOnLink& p) { unplugAtOpening(p, 1); },
     [](BluetoothWindow& w) { w.click("1168"); }, nullptr, true},
    {"pairing", [](PrinterOnLink& p) { unplugAtOpening(p, 2); },
     [](BluetoothWindow& w) { w.click("1168"); }, nullptr, false},
    {"BLE", [](PrinterOnLink& p) { unplugAtOpening(p, 2); },
     [](BluetoothWindow& w) { w.click("1309"); }, nullptr, false},
    {"BLE name, reopening", [](PrinterOnLink& p) { p.unplugAfter(kBleNameQuery); },
     [](BluetoothWindow& w) {
         w.click("1312");
         w.type("1314", QStringLiteral("BLE"));
         w.click("1313");
     },
     "1313", true},
    {"BLE name", [](PrinterOnLink& p) { unplugAtOpening(p, 3); },
     [](BluetoothWindow& w) {
         w.click("1312");
         w.type("1314", QStringLiteral("BLE"));
         w.click("1313");
     },
     "1313", false},
};

TEST_P(BluetoothSetInBothLanguages, AWriteThatDoesNotGoOutIsReportedAndCanBeTriedAgain) {
    for (const UnpluggedRow& row : kUnplugged) {
        PrinterOnLink printer(ConnectionKind::Serial);
        row.unplug(printer);
        BluetoothWindow window(printer.kind(), printer.settings());
        row.save(window);
        ASSERT_TRUE(waitUntil([&] { return window.message() != nullptr; })) << row.name;
        EXPECT_EQ(window.message()->windowTitle(), inLanguage(GetParam(), "Error", "에러"))
            << row.name;
        EXPECT_EQ(
            window.messageText(),
            row.reopenFails
                ? inLanguage(GetParam(), "Serial Port Open Failed !!!", "시리얼 포트 열기 실패 !!!")
                : inLanguage(GetParam(), "The printer did not take the setting: the link failed.",
                             "프린터가 설정을 받지 못했습니다: 연결이 끊어졌습니다."))
            << row.name;
        if (row.saveButton != nullptr) {
            EXPECT_TRUE(window.enabled(row.saveButton)) << row.name;
        }
        window.closeMessage();
    }
}

// --- Controls ----------------------------------------------------------------------------------

class BluetoothSetControls : public testing::Test {
protected:
    PrinterOnLink printer{ConnectionKind::Serial};
    BluetoothWindow window{printer.kind(), printer.settings()};
};

TEST_F(BluetoothSetControls, StartState) {
    for (const char* id :
         {"1150", "1158", "1159", "1163", "1164", "1312", "1309", "1310", "1168"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    for (const char* id : {"1151", "1153", "1155", "1313", "1314"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    EXPECT_TRUE(window.control("1166")->isHidden());
    EXPECT_TRUE(window.control("1167")->isHidden());
    for (auto* button : window.dialog.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(button) == nullptr) {
            EXPECT_NE(qobject_cast<CCeButtonST*>(button), nullptr)
                << button->objectName().toStdString();
            EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        }
    }
    for (const char* id : {"1147", "1148", "1149", "1162", "1165", "1311", "1315"}) {
        EXPECT_NE(window.control<CXPGroupBox>(id), nullptr) << id;
    }
}

TEST_F(BluetoothSetControls, GetShowsTheInformationAndSetsTheSaveButtons) {
    window.click("1150");
    EXPECT_EQ(window.message(), nullptr);
    EXPECT_EQ(window.edit("1153")->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(window.edit("1155")->text(), QStringLiteral("Korrin BT"));
    EXPECT_EQ(window.edit("1157")->text(), QStringLiteral("?"));
    EXPECT_TRUE(window.control<QRadioButton>("1160")->isChecked());
    EXPECT_TRUE(window.enabled("1151"));
    EXPECT_TRUE(window.enabled("1155"));
    EXPECT_FALSE(window.enabled("1158"));
    EXPECT_FALSE(window.enabled("1159"));
}

TEST_F(BluetoothSetControls, EditingAndChoosingEnableTheirSaveButtons) {
    window.click("1150");
    window.type("1155", QString());
    EXPECT_FALSE(window.enabled("1151"));
    window.type("1155", QStringLiteral("Name"));
    EXPECT_TRUE(window.enabled("1151"));
    window.type("1157", QStringLiteral("12"));
    EXPECT_TRUE(window.enabled("1158"));
    window.type("1157", QString());
    EXPECT_FALSE(window.enabled("1158"));

    window.button("1160")->click();  // already selected
    EXPECT_FALSE(window.enabled("1159"));
    window.button("1161")->click();
    EXPECT_TRUE(window.enabled("1159"));
    window.click("1159");
    EXPECT_FALSE(window.enabled("1159"));
    EXPECT_TRUE(waitUntil([&] { return !printer.bluetooth().state().discoverable; }));
}

TEST_F(BluetoothSetControls, NameEditTakesAtMostEighteenCharacters) {
    window.click("1150");
    window.type("1155", QStringLiteral("블루투스프린터ABCDEFGHIJKLMN"));
    EXPECT_EQ(window.edit("1155")->text(), QStringLiteral("블루투스프린터ABCDEFGHIJK"));
    window.type("1157", QStringLiteral("123456789012"));
    EXPECT_EQ(window.edit("1157")->text(), QStringLiteral("1234567890"));
}

TEST_F(BluetoothSetControls, ExchangesRunWhileTheWindowStaysLive) {
    printer.bluetooth().setConfig({.silent = true});
    window.button("1150")->click();
    // The click returned at once: the exchange runs on, with the controls that start one disabled.
    EXPECT_FALSE(window.enabled("1150"));
    EXPECT_FALSE(window.enabled("1312"));
    EXPECT_EQ(window.message(), nullptr);
    EXPECT_TRUE(window.enabled("1"));
    window.waitIdle();
    EXPECT_NE(window.message(), nullptr);
}

TEST_F(BluetoothSetControls, ExitDuringAnExchangeEndsTheWindowWhenItEndsAndFreesThePort) {
    printer.bluetooth().setConfig({.silent = true});
    window.button("1150")->click();
    window.button("1")->click();
    EXPECT_TRUE(window.dialog.isVisible());
    ASSERT_TRUE(waitUntil([&] { return !window.dialog.isVisible(); }, kExchangeBoundMs));
    EXPECT_EQ(window.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(window.message(), nullptr);
    // The window closed its link: the port can be opened again.
    const std::unique_ptr<Link> again = makeLink(printer.kind(), printer.settings());
    EXPECT_EQ(again->Open(), 0);
    again->Close();
}

TEST_F(BluetoothSetControls, AnAddressReplyThatIsNoAddressFailsTheRead) {
    printer.configure([](vp::PrinterConfig& config) {
        config.malformed = {vp::Malformation::Garbage,
                            {vp::Bytes(kAddressQuery.begin(), kAddressQuery.end())}};
    });
    window.click("1150");
    EXPECT_EQ(window.messageText(), QStringLiteral("Failed to read Bluetooth information."));
    EXPECT_TRUE(window.edit("1153")->text().isEmpty());
    EXPECT_FALSE(window.enabled("1151"));
}

TEST_F(BluetoothSetControls, ShortAddressReplyIsAskedAgain) {
    printer.bluetooth().setConfig({.shortAddressReplies = 1});
    window.click("1150");
    EXPECT_EQ(window.message(), nullptr);
    EXPECT_EQ(window.edit("1153")->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
}

// --- End to end over serial and USB ------------------------------------------------------------

class BluetoothSetOverLink : public testing::TestWithParam<ConnectionKind> {
protected:
    LanguageScope language{UiLanguage::Korean};
    PrinterOnLink printer{GetParam()};

    // Clicks a button that sends one command and waits until the printer has taken it: on a
    // pseudo-terminal the purge of a reopening Open also drops bytes the printer has not read.
    void send(BluetoothWindow& window, const char* id) {
        const std::size_t before = printer.bluetooth().received().size();
        window.click(id);
        ASSERT_TRUE(waitUntil([&] { return printer.bluetooth().received().size() > before; }))
            << id;
    }
};

INSTANTIATE_TEST_SUITE_P(Links, BluetoothSetOverLink,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                         [](const auto& info) {
                             return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
                         });

TEST_P(BluetoothSetOverLink, ChangesAreStoredAndReadBack) {
    BluetoothWindow window(printer.kind(), printer.settings());
    window.click("1150");
    window.type("1155", QStringLiteral("영수증 프린터"));
    send(window, "1151");
    window.type("1157", QStringLiteral("4321"));
    send(window, "1158");
    window.button("1161")->click();
    send(window, "1159");
    window.control<QComboBox>("1374")->setCurrentIndex(2);
    send(window, "1168");
    send(window, "1163");
    send(window, "1309");
    window.click("1312");
    EXPECT_EQ(window.edit("1314")->text(), QStringLiteral("Korrin BLE"));
    window.type("1314", QStringLiteral("BLE 프린터"));
    send(window, "1313");
    EXPECT_EQ(window.message(), nullptr);
    EXPECT_FALSE(window.enabled("1151"));
    EXPECT_FALSE(window.enabled("1158"));
    EXPECT_FALSE(window.enabled("1313"));

    vp::BluetoothSettings expected;
    expected.name = *toCodePage("영수증 프린터", CodePage::Cp949);
    expected.pin = "4321";
    expected.discoverable = false;
    expected.pairingMode = 'P';
    expected.iosAutoConnection = true;
    expected.bleOn = true;
    expected.bleName = *toCodePage("BLE 프린터", CodePage::Cp949);
    ASSERT_TRUE(waitUntil([&] { return printer.bluetooth().state() == expected; }));

    // A new window reads the changes back.
    window.click("1");
    BluetoothWindow again(printer.kind(), printer.settings());
    again.click("1150");
    EXPECT_EQ(again.edit("1155")->text(), QStringLiteral("영수증 프린터"));
    EXPECT_TRUE(again.control<QRadioButton>("1161")->isChecked());
    again.click("1312");
    EXPECT_EQ(again.edit("1314")->text(), QStringLiteral("BLE 프린터"));
}

// --- Ethernet: the link is opened, nothing is sent ---------------------------------------------

TEST(BluetoothSetOverEthernet, GetFailsAfterTheReplyBoundWithoutSending) {
    LanguageScope language{UiLanguage::English};
    vp::VirtualPrinter printer;
    const std::string address = "127.94.0.12";
    printer.attach(std::make_unique<vp::TcpEndpoint>(printer, address));
    BluetoothWindow window(ConnectionKind::Ethernet, {.portText = address});
    const vp::Bytes afterOpen = printer.received();
    EXPECT_FALSE(afterOpen.empty());  // the handshake of the opened link

    QElapsedTimer timer;
    timer.start();
    window.click("1150");
    EXPECT_GE(timer.elapsed(), kBluetoothReplyBoundMs - 100);
    EXPECT_LT(timer.elapsed(), kBluetoothReplyBoundMs + 5000);
    EXPECT_EQ(window.messageText(), QStringLiteral("Failed to read Bluetooth information."));
    window.closeMessage();

    window.click("1309");
    window.click("1163");
    window.click("1168");
    QTest::qWait(300);  // time for a stray command to arrive
    EXPECT_EQ(printer.received(), afterOpen);
    EXPECT_TRUE(printer.bluetooth().received().empty());
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module window: its controls and port rules, and the module of the virtual printer
// opened, read, sent WPS and reset over serial and USB.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cannot_run_here.h"
#include "connection/printer_queries.h"
#include "cups_fixture.h"
#include "ui_test_support.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"
#include "virtual_printer/wifi_module_device.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/xp_group_box.h"
#include "widget_kit/dialogs/message_window.h"
#include "widget_kit/dialogs/status_msg.h"
#include "widget_kit/ip_address_edit.h"
#include "wifi_module/enterprise_dlg.h"
#include "wifi_module/wifi_settings.h"
#include "wifi_window_fixture.h"

namespace korrin::test {
namespace {

// --- Captions in both languages ------------------------------------------------------------------

class WiFiSettingsInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, WiFiSettingsInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

constexpr CaptionRow kCaptions[] = {
    {"", "Wi-Fi(Embedded Module) Printer Configuration 1.02",
     "Tarvo Wi-Fi(내장 Type) 프린터 설정 유틸리티 1.02"},
    {"1229", "Port and Wi-Fi Information", "프린터 연결 포트 및 Wi-Fi 정보"},
    {"1200", "Port Information", "프린터 연결 포트 정보"},
    {"1220", "Open Port", "포트 열기"},
    {"1221", "Close Port", "포트 닫기"},
    {"1218", "Get Wi-Fi Information", "Wi-Fi 정보 읽어오기"},
    {"1219", "Save Wi-Fi Information", "Wi-Fi 정보 저장하기"},
    {"1", "Exit", "Wi-Fi 종료"},
    {"1256", "Reset (Factory Settings)", "초기화"},
    {"1271", "WPS", nullptr},
    {"1264", "Enterprise\n\nSettings", nullptr},
    {"1201", "Wi-Fi Information", "Wi-Fi 정보"},
    {"1189", "DHCP Settings", "자동으로 IP 주소 받기(DHCP)"},
    {"1223", "Wi-Fi Mode : ", "Wi-Fi 모드 : "},
    {"1224", "Wi-Fi Channel : ", "Wi-Fi 채널 : "},
    {"1225", "Wi-Fi Encryption : ", "Wi-Fi 데이터 암호화 : "},
    {"1238", "Wi-Fi Authentication : ", "Wi-Fi 인증 : "},
    {"1234", "Using KEY ID : ", "사용할 키 ID : "},
    {"1230", "KEY ID 1 : ", "키 ID 1 : "},
    {"1231", "KEY ID 2 : ", "키 ID 2 : "},
    {"1232", "KEY ID 3 : ", "키 ID 3 : "},
    {"1233", "KEY ID 4 : ", "키 ID 4 : "},
    {"1244", "WPA Authentication", "WPA 정보"},
    {"1245", "WPA Authentication : ", "WPA 인증 : "},
    {"1246", "WPA Encryption : ", "WPA 암호화 : "},
    {"1249", "WPA Key : ", "WPA 키 : "},
    {"1251", "WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex characters",
     "WPA 키는 8 ~ 64 문자입니다."},
    {"1263", "WEP Key is a write-only.", nullptr},
    {"1269", "Wi-Fi Band : ", nullptr},
    {"1272", "Wi-Fi 5GHz Information", "Wi-Fi 5GHz 정보"},
    {"1273", "Country Name : ", "국가 이름 : "},
    {"1275", "Wi-Fi Country Channel : ", "국가 지원 채널 : "},
    {"1089", "Progress : ", "진행율 : "},
    {"1265", "Using 802.11a 5GHz", nullptr},
    {"1266", "LPD Enable", nullptr},
    {"1267", "LPD Queue Name : ", nullptr},
    {"1258", "Wi-Fi Search...", nullptr},
    {"1260", "Save...", nullptr},
};

TEST_P(WiFiSettingsInBothLanguages, Captions) {
    WiFiWindow window;
    for (const CaptionRow& row : kCaptions) {
        QWidget* widget = *row.id == '\0' ? &window.dialog : window.control(row.id);
        ASSERT_NE(widget, nullptr) << row.id;
        const char* korean = row.korean == nullptr ? row.english : row.korean;
        EXPECT_EQ(captionOf(widget), inLanguage(GetParam(), row.english, korean)) << row.id;
    }
}

// --- Start-up and the port rules ---------------------------------------------------------------

TEST(WiFiSettingsControls, PortListsAndTheirFirstSelections) {
    WiFiWindow window;
    QStringList ports{"USB"};
    for (int port = 1; port <= 49; ++port) {
        ports << QStringLiteral("COM%1").arg(port);
    }
    struct ListRow {
        const char* id;
        QStringList entries;
        const char* selected;
    };
    const ListRow lists[] = {
        {"1203", ports, "USB"},
        {"1204", {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}, "19200"},
        {"1027", {"NONE", "ODD", "EVEN"}, "NONE"},
        {"1025", {"7", "8"}, "8"},
        {"1028", {"1", "2"}, "1"},
        {"1029", {"DTR/DSR", "Xon/Xoff"}, "DTR/DSR"},
    };
    for (const ListRow& row : lists) {
        EXPECT_EQ(entriesOf(window.list(row.id)), row.entries) << row.id;
        EXPECT_EQ(window.list(row.id)->currentText(), QString::fromLatin1(row.selected)) << row.id;
    }
}

TEST(WiFiSettingsControls, StartsWithOnlyTheOpeningUsable) {
    WiFiWindow window;
    for (const char* id : {"1220", "1203", "1", "1204", "1027", "1025", "1028", "1029"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    for (const char* id :
         {"1218", "1219", "1221", "1194", "1256", "1264", "1164", "1011", "1165", "1166",
          "1167", "1168", "1169", "1170", "1171", "1172", "1173", "1247", "1248", "1187"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    for (const char* id :
         {"1271", "1269", "1270", "1272", "1258", "1260", "1259", "1265", "1266", "1267", "1268"}) {
        EXPECT_TRUE(window.hidden(id)) << id;
    }
    EXPECT_EQ(window.control<QLineEdit>("1187")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(window.control<QLineEdit>("1213")->isReadOnly());
    EXPECT_EQ(window.control<QProgressBar>("1236")->maximum(), 100);
    for (const char* id : {"1220", "1221", "1218", "1219", "1", "1256", "1271", "1264"}) {
        EXPECT_NE(window.control<CCeButtonST>(id), nullptr) << id;
    }
    for (const char* id : {"1229", "1200", "1201", "1244", "1272"}) {
        EXPECT_NE(window.control<CXPGroupBox>(id), nullptr) << id;
    }
}

TEST(WiFiSettingsControls, PortChangeEnablesTheSerialParametersForAComPortOnly) {
    WiFiWindow window;
    const char* const parameters[] = {"1204", "1027", "1025", "1028", "1029"};
    struct PortRow {
        const char* port;
        bool serial;
    };
    for (const PortRow& row : {PortRow{"COM3", true}, PortRow{"USB", false}, {"COM49", true}}) {
        window.choose("1203", QString::fromLatin1(row.port));
        for (const char* id : parameters) {
            EXPECT_EQ(window.enabled(id), row.serial) << row.port << " " << id;
        }
        EXPECT_TRUE(window.enabled("1220")) << row.port;
        for (const char* id : {"1218", "1219", "1221"}) {
            EXPECT_FALSE(window.enabled(id)) << row.port << " " << id;
        }
        EXPECT_TRUE(window.hidden("1256")) << row.port;
        EXPECT_TRUE(window.hidden("1189")) << row.port;
    }
}

// Seven data bits need a parity: the list just changed is set back, data bits to 8, parity to ODD.
TEST(WiFiSettingsControls, RefusesSevenDataBitsWithoutParity) {
    struct Choice {
        const char* list;
        const char* entry;
    };
    struct Row {
        const char* name;
        std::vector<Choice> choices;
        const char* dataBitsAfter;
        const char* parityAfter;
    };
    const Row rows[] = {
        {"data bits 7 while parity is NONE", {{"1025", "7"}}, "8", "NONE"},
        {"parity NONE while data bits are 7",
         {{"1027", "EVEN"}, {"1025", "7"}, {"1027", "NONE"}},
         "7",
         "ODD"},
    };
    for (const Row& row : rows) {
        WiFiWindow window;
        for (const Choice& choice : row.choices) {
            window.choose(choice.list, QString::fromLatin1(choice.entry));
        }
        EXPECT_EQ(window.list("1025")->currentText(), QString::fromLatin1(row.dataBitsAfter))
            << row.name;
        EXPECT_EQ(window.list("1027")->currentText(), QString::fromLatin1(row.parityAfter))
            << row.name;
        ASSERT_EQ(window.messages().size(), 1) << row.name;
        EXPECT_EQ(window.messages()[0]->windowTitle(), QStringLiteral("ERROR")) << row.name;
        EXPECT_EQ(window.messageTexts()[0],
                  QStringLiteral("Data Bits=7, Parity=NONE is not supported"))
            << row.name;
    }
}

// --- Against the module of the virtual printer -------------------------------------------------

class WiFiModuleOnLink : public testing::TestWithParam<ConnectionKind> {};

INSTANTIATE_TEST_SUITE_P(Links, WiFiModuleOnLink,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb), kindName);

TEST_P(WiFiModuleOnLink, OpenPortSwitchesTheModuleIntoSettingsMode) {
    ModulePrinter printer(GetParam());
    WiFiWindow window;
    window.openPort(printer.port());

    EXPECT_TRUE(window.messages().empty()) << window.messageTexts().join('|').toStdString();
    EXPECT_TRUE(printer.module().state().settingsMode);
    EXPECT_EQ(printer.commands(), Commands{WiFiModuleCommand::EnterSettingsMode});
    for (const char* id : {"1220", "1", "1203", "1204", "1027", "1025", "1028", "1219"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    for (const char* id : {"1218", "1221", "1271"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    EXPECT_FALSE(window.hidden("1271"));
}

// Offsets of the block, typed again here from the layout.
struct BlockBytes {
    std::size_t offset;
    std::string_view bytes;
};

// A level-3 module on 5 GHz in Taiwan, in infrastructure mode with WPA2-PSK.
const BlockBytes kLevel3Block[] = {
    {2, "00a0c1d2e3f4"}, {14, "Front desk\r\n                      "},
    {48, "0"},           {49, "C0A8010AFFFFFF00C0A8010108080808"},
    {81, "1"},           {82, "11"},
    {84, "3"},           {85, "1"},
    {86, "2"},           {191, "2"},
    {192, "1"},          {257, "238C"},
    {286, "3"},          {302, "0"},
    {670, " 60"},        {673, "7"},
    {674, "TW"},
};

TEST_P(WiFiModuleOnLink, GetShowsALevel3BlockWithItsBandAndCountry) {
    ModulePrinter printer(GetParam());
    for (const BlockBytes& part : kLevel3Block) {
        printer.putInBlock(part.offset, part.bytes);
    }
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    window.openPort(printer.port());
    window.click("1218");

    ASSERT_TRUE(window.messages().empty()) << window.messageTexts().join('|').toStdString();
    ASSERT_NE(window.status(), nullptr);
    EXPECT_EQ(window.status()->mode(), CStatusMsg::kWiFiReadMode);
    EXPECT_EQ(window.control<QProgressBar>("1236")->value(), 100);
    EXPECT_EQ(window.text("1213"), QStringLiteral("00:A0:C1:D2:E3:F4"));
    EXPECT_EQ(window.text("1164"), QStringLiteral("Front desk"));
    EXPECT_EQ(window.control<IpAddressEdit>("1011")->text(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(window.control<IpAddressEdit>("1165")->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(window.control<IpAddressEdit>("1166")->text(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(window.control<IpAddressEdit>("1167")->text(), QStringLiteral("8.8.8.8"));
    EXPECT_EQ(window.text("1194"), QStringLiteral("9100"));
    const struct {
        const char* id;
        const char* shown;
    } lists[] = {
        {"1168", "infrastructure"}, {"1170", "WPA"},  {"1171", "Open System"}, {"1172", "KEY ID 2"},
        {"1248", "AUTO"},           {"1270", "5GHz"}, {"1274", "Taiwan"},      {"1276", "60"},
    };
    for (const auto& row : lists) {
        EXPECT_EQ(window.shown(row.id), QString::fromUtf8(row.shown)) << row.id;
    }
    // The printer named the PX207: the band list has the "Only" entries too.
    EXPECT_EQ(entriesOf(window.list("1270")),
              (QStringList{"2.4GHz", "2.4GHz Only", "5GHz", "5GHz Only"}));
    for (const char* id : {"1269", "1270", "1272", "1256"}) {
        EXPECT_FALSE(window.hidden(id)) << id;
    }
    for (const char* id : {"1164", "1168", "1170", "1171", "1194", "1256", "1219", "1011"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    EXPECT_FALSE(window.enabled("1218"));
    EXPECT_EQ(state.moduleLevel, 3);
    EXPECT_TRUE(state.extendedBandChoice);
    ModuleSettingsBlock expected = printer.module().state().block;
    cleanUpSsidField(expected);
    EXPECT_EQ(state.workingBlock, expected);
}

// A level-2 module has no band fields, whatever its block holds there; the printer is no PX207.
TEST_P(WiFiModuleOnLink, GetNeverShowsTheBandOfALevel2Block) {
    vp::PrinterConfig config;
    config.identityReply = "QR880HAN V510";
    ModulePrinter printer(GetParam(), config);
    printer.fitModule([](WiFiModuleConfig& module) {
        module.factory = ModuleFactorySettings{2, ModuleBand::Band5GHz, "KR"};
    });
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    window.openPort(printer.port());
    window.click("1218");

    ASSERT_NE(window.status(), nullptr);
    EXPECT_EQ(window.text("1164"), QStringLiteral("Korrin-WiFi"));
    for (const char* id : {"1269", "1270", "1272", "1274", "1276"}) {
        EXPECT_TRUE(window.hidden(id)) << id;
    }
    EXPECT_EQ(state.moduleLevel, 2);
    EXPECT_FALSE(state.extendedBandChoice);
}

TEST_P(WiFiModuleOnLink, WpsAndResetSendTheirFrameAndClosePort) {
    struct Row {
        const char* button;
        WiFiModuleCommand frame;
    };
    for (const Row& row :
         {Row{"1271", WiFiModuleCommand::Wps}, Row{"1256", WiFiModuleCommand::FactoryReset}}) {
        ModulePrinter printer(GetParam());
        WiFiWindow window;
        window.openPort(printer.port());
        window.click("1218");
        delete window.status();
        window.click(row.button);

        EXPECT_EQ(printer.commands(),
                  (Commands{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::ReadBlock,
                            row.frame, WiFiModuleCommand::LeaveSettingsMode}));
        EXPECT_FALSE(printer.module().state().settingsMode);
        for (const char* id : {"1220", "1203", "1"}) {
            EXPECT_TRUE(window.enabled(id)) << row.button << " " << id;
        }
        for (const char* id : {"1218", "1219", "1221", "1164", "1168", "1170"}) {
            EXPECT_FALSE(window.enabled(id)) << row.button << " " << id;
        }
        EXPECT_TRUE(window.hidden("1271")) << row.button;
        if (row.frame == WiFiModuleCommand::Wps) {
            ASSERT_NE(window.status(), nullptr);
            EXPECT_EQ(window.status()->mode(), CStatusMsg::kWiFiSavedMode);
            EXPECT_EQ(printer.module().state().wpsStarts, 1);
        } else {
            EXPECT_NE(window.dialog.findChild<CMessage*>(), nullptr);
            EXPECT_EQ(printer.module().state().factoryResets, 1);
        }
    }
}

TEST_P(WiFiModuleOnLink, ClosePortAndClosingTheWindowLeaveSettingsMode) {
    for (const bool byClosePort : {true, false}) {
        ModulePrinter printer(GetParam());
        WiFiWindow window;
        window.openPort(printer.port());
        if (byClosePort) {
            window.click("1221");
            EXPECT_TRUE(window.enabled("1220"));
            EXPECT_FALSE(window.enabled("1221"));
        } else {
            window.dialog.reject();
            ASSERT_TRUE(waitUntil([&] { return !window.dialog.isVisible(); }, kExchangeBoundMs));
        }
        EXPECT_EQ(printer.commands(), (Commands{WiFiModuleCommand::EnterSettingsMode,
                                                WiFiModuleCommand::LeaveSettingsMode}))
            << byClosePort;
        EXPECT_FALSE(printer.module().state().settingsMode);
    }
}

// --- Failures, in both languages ---------------------------------------------------------------

struct OpenFailureRow {
    const char* name;
    ConnectionKind kind;
    std::function<void(ModulePrinter&)> prepare;
    const char* port;  // nullptr: the printer's
    const char* caption;
    const char* english;
    const char* korean;  // nullptr: the English text in both languages
    Commands commands;   // what the module received
};

const OpenFailureRow kOpenFailures[] = {
    {"no module",
     ConnectionKind::Serial,
     [](ModulePrinter& printer) { printer.fitModule([](auto& m) { m.fitted = false; }); },
     nullptr,
     "ERROR",
     "ISP Mode Set Failed",
     nullptr,
     {}},
    {"a silent module gets the leave frame",
     ConnectionKind::Usb,
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) { m.banner = ModuleBanner::Silent; });
     },
     nullptr,
     "ERROR",
     "ISP Mode Set Failed",
     nullptr,
     {WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::LeaveSettingsMode}},
    {"Not_Ready gets no leave frame",
     ConnectionKind::Serial,
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) { m.banner = ModuleBanner::NotReady; });
     },
     nullptr,
     "ERROR",
     "ISP Mode Set Failed",
     nullptr,
     {WiFiModuleCommand::EnterSettingsMode}},
    {"USB chosen without a USB printer",
     ConnectionKind::Serial,
     [](ModulePrinter&) {},
     "USB",
     "Error",
     "USB Port Open Failed !!!",
     "USB 포트 열기 실패 !!!",
     {}},
    {"a COM port that does not open",
     ConnectionKind::Serial,
     [](ModulePrinter&) {},
     "COM7",
     "ERROR",
     "Open Port Failed !!!",
     "시리얼 포트 열기 실패 !!!",
     {}},
};

class WiFiModuleFailures : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, WiFiModuleFailures,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

TEST_P(WiFiModuleFailures, OpenPortFailuresLeaveThePortClosed) {
    // COM7 leads nowhere.
    const EnvironmentScope com7("KORRIN_COM7", std::string("/nonexistent/korrin-com7"));
    for (const OpenFailureRow& row : kOpenFailures) {
        ModulePrinter printer(row.kind);
        row.prepare(printer);
        WiFiWindow window;
        window.openPort(row.port == nullptr ? printer.port() : QString::fromLatin1(row.port));

        const char* korean = row.korean == nullptr ? row.english : row.korean;
        ASSERT_EQ(window.messages().size(), 1) << row.name;
        const bool translated = row.korean != nullptr && GetParam() == UiLanguage::Korean;
        EXPECT_EQ(window.messages()[0]->windowTitle(),
                  translated ? QStringLiteral("에러") : QString::fromLatin1(row.caption))
            << row.name;
        EXPECT_EQ(window.messageTexts()[0], inLanguage(GetParam(), row.english, korean))
            << row.name;
        EXPECT_EQ(printer.commands(), row.commands) << row.name;
        EXPECT_TRUE(window.enabled("1220")) << row.name;
        EXPECT_FALSE(window.enabled("1218")) << row.name;
        EXPECT_FALSE(printer.module().state().settingsMode) << row.name;
    }
}

struct ReadFailureRow {
    const char* name;
    std::function<void(ModulePrinter&)> fault;
    const char* english;
    const char* korean;
};

const ReadFailureRow kReadFailures[] = {
    {"no reply",
     [](ModulePrinter& printer) { printer.fitModule([](auto& m) { m.fitted = false; }); },
     "Reading Error!!!", "읽어오기 실패!!!"},
    {"bad STX",
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) { m.fault = vp::ModuleReplyFault::BadStx; });
     },
     "Syntex Error!!!", "데이터 구조 에러!!!"},
    {"bad CR LF",
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) { m.fault = vp::ModuleReplyFault::BadCrLf; });
     },
     "Syntex Error!!!", "데이터 구조 에러!!!"},
    // A reply that breaks off did not come whole.
    {"never ending",
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) { m.fault = vp::ModuleReplyFault::NeverEnding; });
     },
     "Reading Error!!!", "읽어오기 실패!!!"},
    {"silent after 500 bytes",
     [](ModulePrinter& printer) {
         printer.fitModule([](auto& m) {
             m.fault = vp::ModuleReplyFault::SilentAfter;
             m.silentAfter = 500;
         });
     },
     "Reading Error!!!", "읽어오기 실패!!!"},
};

TEST_P(WiFiModuleFailures, AFailedReadKeepsTheWorkingBlock) {
    for (const ReadFailureRow& row : kReadFailures) {
        ModulePrinter printer(ConnectionKind::Usb);
        WiFiModuleProgramState state;
        state.workingBlock.fill('k');
        WiFiWindow window(&state);
        window.openPort(printer.port());
        row.fault(printer);
        window.click("1218");

        ASSERT_EQ(window.messages().size(), 1) << row.name;
        EXPECT_EQ(window.messageTexts()[0], inLanguage(GetParam(), row.english, row.korean))
            << row.name;
        EXPECT_EQ(window.status(), nullptr) << row.name;
        EXPECT_TRUE(std::all_of(state.workingBlock.begin(), state.workingBlock.end(),
                                [](std::uint8_t byte) { return byte == 'k'; }))
            << row.name;
        EXPECT_TRUE(window.text("1164").isEmpty()) << row.name;
        EXPECT_TRUE(window.enabled("1218")) << row.name;
    }
}

// The printer hangs up once the module has answered the frame before the write under test: the
// write fails, the window says so with the link's reason, and no step reads as done.
struct UnpluggedRow {
    const char* name;
    ConnectionKind kind;
    vp::Bytes unplugAfter;
    std::function<void(WiFiWindow&, ModulePrinter&)> steps;  // up to the failing write
    const char* english;
    const char* korean;
    std::function<void(WiFiWindow&, ModulePrinter&)> check;
};

void openAndGet(WiFiWindow& window, ModulePrinter& printer) {
    window.openPort(printer.port());
    window.click("1218");
    ASSERT_NE(window.status(), nullptr);
    delete window.status();
}

const vp::Bytes kHandshakeFrame{0x1C, 0x5E, 0x3F};
const vp::Bytes kEnterFrame{0x1B, 0x5B, 0x4D, 0x01};
const vp::Bytes kReadRequest{0x1B, 0x5B, 0x02, '1', '1', '1', '1', '1'};

const UnpluggedRow kUnpluggedBeforeWrites[] = {
    {"Open Port: enter frame", ConnectionKind::Serial, kHandshakeFrame,
     [](WiFiWindow& window, ModulePrinter& printer) { window.openPort(printer.port()); },
     "ISP Mode Set Failed", "ISP Mode Set Failed",
     [](WiFiWindow& window, ModulePrinter& printer) {
         EXPECT_TRUE(window.enabled("1220"));
         EXPECT_EQ(printer.commands(), Commands{});
     }},
    {"Get: read request", ConnectionKind::Usb, kEnterFrame,
     [](WiFiWindow& window, ModulePrinter& printer) {
         window.openPort(printer.port());
         window.click("1218");
     },
     "Reading Error!!!", "읽어오기 실패!!!",
     [](WiFiWindow& window, ModulePrinter&) {
         EXPECT_TRUE(window.text("1164").isEmpty());
         EXPECT_TRUE(window.enabled("1218"));
     }},
    {"Save: write request", ConnectionKind::Usb, kReadRequest,
     [](WiFiWindow& window, ModulePrinter& printer) {
         openAndGet(window, printer);
         window.click("1219");
     },
     "Saving Error!!!", "Saving Error!!!",
     [](WiFiWindow&, ModulePrinter& printer) {
         EXPECT_EQ(printer.commands(),
                   (Commands{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::ReadBlock}));
     }},
    {"WPS: WPS request", ConnectionKind::Usb, kEnterFrame,
     [](WiFiWindow& window, ModulePrinter& printer) {
         window.openPort(printer.port());
         window.click("1271");
     },
     "The WPS request did not reach the module: the link failed.",
     "WPS 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.",
     [](WiFiWindow& window, ModulePrinter& printer) {
         EXPECT_EQ(printer.module().state().wpsStarts, 0);
         EXPECT_TRUE(window.enabled("1221"));
     }},
    {"Reset: reset frame", ConnectionKind::Usb, kReadRequest,
     [](WiFiWindow& window, ModulePrinter& printer) {
         openAndGet(window, printer);
         window.click("1256");
     },
     "The factory reset did not reach the module: the link failed.",
     "초기화 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.",
     [](WiFiWindow& window, ModulePrinter& printer) {
         EXPECT_EQ(printer.module().state().factoryResets, 0);
         EXPECT_EQ(window.dialog.findChild<CMessage*>(), nullptr);
         EXPECT_TRUE(window.enabled("1221"));
     }},
    {"Close Port: leave frame", ConnectionKind::Usb, kReadRequest,
     [](WiFiWindow& window, ModulePrinter& printer) {
         openAndGet(window, printer);
         window.click("1221");
     },
     "The module was not told to leave settings mode: the link failed. It may still be in "
     "settings mode.",
     "모듈에 설정 모드 종료 명령을 보내지 못했습니다: 연결이 끊어졌습니다. 모듈이 아직 설정 "
     "모드일 수 있습니다.",
     [](WiFiWindow& window, ModulePrinter& printer) {
         EXPECT_TRUE(printer.module().state().settingsMode);
         EXPECT_TRUE(window.enabled("1220"));
         EXPECT_FALSE(window.enabled("1221"));
     }},
};

TEST_P(WiFiModuleFailures, AModuleUnpluggedBeforeEachWriteFailsThatStep) {
    for (const UnpluggedRow& row : kUnpluggedBeforeWrites) {
        SCOPED_TRACE(row.name);
        vp::PrinterConfig config;
        config.unplugAfter = vp::UnplugTrigger{row.unplugAfter, 1};
        ModulePrinter printer(row.kind, config);
        WiFiWindow window;
        row.steps(window, printer);

        ASSERT_EQ(window.messages().size(), 1);
        EXPECT_EQ(window.messageTexts()[0], inLanguage(GetParam(), row.english, row.korean));
        EXPECT_TRUE(window.messages()[0]->detailedText().contains("Input/output error"))
            << window.messages()[0]->detailedText().toStdString();
        EXPECT_EQ(window.status(), nullptr);
        row.check(window, printer);
    }
}

// A print queue of the test's own scheduler sends to COM1: the port is refused and nothing sent.
TEST_P(WiFiModuleFailures, RefusesThePortOfAPrintQueue) {
    if (const auto why = PrivateCupsd::unavailableBecause()) {
        KORRIN_CANNOT_RUN_HERE(*why);
    }
    ModulePrinter printer(ConnectionKind::Serial);
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.start());
    const EnvironmentScope server("CUPS_SERVER", cupsd.socketPath());
    ASSERT_TRUE(cupsd.addQueue("front-desk", "serial:" + std::string(qgetenv("KORRIN_COM1"))));
    WiFiWindow window;
    window.choose("1203", QStringLiteral("COM1"));
    window.click("1220");

    ASSERT_EQ(window.messages().size(), 1);
    EXPECT_EQ(window.messages()[0]->windowTitle(), inLanguage(GetParam(), "ERROR", "에러"));
    EXPECT_EQ(
        window.messageTexts()[0],
        inLanguage(GetParam(),
                   "The port(COM1:) is already occupied in windows printer "
                   "driver(front-desk).\n\nSo, please change your printer driver port from "
                   "COM1: to other port\n\nand execute again.",
                   "포트(COM1:)가 프린터 드라이버(front-desk)에서 사용 중입니다.\n\n프린터 "
                   "드라이버의 포트를 다른 포트로 변경 후\n\n유틸리티를 다시 실행해 주세요."));
    EXPECT_TRUE(printer.printer().received().empty());
    EXPECT_TRUE(window.enabled("1220"));
}

// --- What the program keeps, and the serial-only printer -----------------------------------------

TEST(WiFiModuleWindow, ReopeningKeepsWhatTheProgramKeeps) {
    ModulePrinter printer(ConnectionKind::Usb);
    WiFiModuleProgramState state;
    {
        WiFiWindow first(&state);
        first.openPort(printer.port());
        first.click("1218");
        first.dialog.reject();
        ASSERT_TRUE(waitUntil([&] { return !first.dialog.isVisible(); }, kExchangeBoundMs));
    }
    const WiFiModuleProgramState kept = state;
    WiFiWindow second(&state);

    EXPECT_TRUE(state.moduleAnswered);
    EXPECT_EQ(state.moduleLevel, 3);
    EXPECT_TRUE(state.extendedBandChoice);
    EXPECT_EQ(state.connectionKind, ConnectionKind::Usb);
    EXPECT_EQ(state.workingBlock, kept.workingBlock);
    EXPECT_NE(state.workingBlock, ModuleSettingsBlock{});
    // The controls start empty.
    EXPECT_TRUE(second.text("1164").isEmpty());
    EXPECT_TRUE(second.text("1213").isEmpty());
    EXPECT_TRUE(second.enabled("1220"));
    EXPECT_FALSE(second.enabled("1218"));
}

// Each edit goes into the working block at once, at its own offsets; every other byte stays as
// read. The steps run in order on one window, each on what the one before left.
TEST(WiFiModuleWindow, EditsGoIntoTheWorkingBlockAtOnce) {
    ModulePrinter printer(ConnectionKind::Usb);
    printer.putInBlock(48, "0");    // no DHCP: the addresses can be edited
    printer.putInBlock(191, "00");  // what an encryption other than WPA stores there
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    window.openPort(printer.port());
    window.click("1218");
    delete window.status();
    ModuleSettingsBlock expected = state.workingBlock;

    const auto choose = [&window](const char* id, int position) {
        window.list(id)->setCurrentIndex(position);
        emit window.list(id)->activated(position);
    };
    const auto type = [&window](const char* id, const QString& text) {
        auto* edit = window.dialog.findChild<QLineEdit*>(QString::fromLatin1(id));
        ASSERT_NE(edit, nullptr) << id;
        ASSERT_TRUE(edit->isEnabled()) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    using namespace std::string_view_literals;
    const struct {
        const char* name;
        std::function<void()> edit;
        std::size_t offset;
        std::string_view bytes;
    } steps[] = {
        {"channel 11", [&] { choose("1169", 10); }, 82, "11"},
        {"authentication Both", [&] { choose("1171", 3); }, 85, "3"},
        {"encryption WEP64", [&] { choose("1170", 1); }, 84, "1"},
        {"key 3 in use", [&] { choose("1172", 2); }, 86, "3"},
        // A last character that is no hex digit is dropped.
        {"HEX key 3", [&] { type("1175", QStringLiteral("12345abcdZ")); }, 139,
         "12345abcd\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv},
        {"key 3 typed as characters",
         [&] {
             choose("1179", 1);
             type("1175", QStringLiteral("Hi"));
         },
         139, "4869\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv},
        {"IP address", [&] { type("octet3", QStringLiteral("77")); }, 49, "C0A8004D"},
        // SoftAP takes its addresses by DHCP: the address fields are closed to edits after it.
        {"mode SoftAP", [&] { choose("1168", 2); }, 81, "2"},
    };
    for (const auto& step : steps) {
        step.edit();
        std::copy(step.bytes.begin(), step.bytes.end(),
                  expected.begin() + static_cast<long>(step.offset));
        EXPECT_EQ(state.workingBlock, expected) << step.name;
        expected = state.workingBlock;  // one step's fault stays its own
    }
    EXPECT_EQ(state.keyFormats[2], WepKeyFormat::Ascii);
}

// A refused or limited choice says why in the interface's language; ad hoc falls back to
// infrastructure, which the block then holds.
TEST_P(WiFiSettingsInBothLanguages, FieldRuleMessages) {
    ModulePrinter printer(ConnectionKind::Usb);
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    window.openPort(printer.port());
    window.click("1218");
    delete window.status();
    const struct {
        const char* id;
        const char* entry;
        const char* english;
        const char* korean;
        const char* shownAfter;
    } rows[] = {
        {"1168", "adhoc", "This model does not support Ad-hoc mode.",
         "해당 모델은 Ad-hoc 모드를 지원하지 않습니다.", "infrastructure"},
        {"1270", "5GHz", "Only WPA and None are supported for Encryption of 5GHz",
         "5GHz(암호화)는 none과 WPA만 지원합니다.", "5GHz"},
    };
    for (const auto& row : rows) {
        QComboBox* list = window.list(row.id);
        const int position = list->findText(QString::fromLatin1(row.entry));
        ASSERT_GE(position, 0) << row.entry;
        list->setCurrentIndex(position);
        emit list->activated(position);
        EXPECT_EQ(window.messageTexts(),
                  QStringList{inLanguage(GetParam(), row.english, row.korean)});
        EXPECT_EQ(window.shown(row.id), QString::fromLatin1(row.shownAfter));
        window.closeMessages();
    }
    EXPECT_EQ(state.workingBlock[81], '1');
    EXPECT_FALSE(window.hidden("1272"));
}

// With no USB printer attached, a printer on a COM port is identified over that port.
TEST(WiFiModuleWindow, IdentifiesOverTheChosenComPortWithoutAUsbPrinter) {
    const struct {
        std::optional<std::string> identityReply;
        bool extendedBandChoice;
    } rows[] = {{"PX207 V123", true}, {"QR880HAN V510", false}, {std::nullopt, false}};
    for (const auto& row : rows) {
        vp::PrinterConfig config;
        config.identityReply = row.identityReply;
        ModulePrinter printer(ConnectionKind::Serial, config);
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        window.openPort(printer.port());

        EXPECT_TRUE(window.messages().empty()) << window.messageTexts().join('|').toStdString();
        EXPECT_TRUE(printer.module().state().settingsMode);
        EXPECT_EQ(state.extendedBandChoice, row.extendedBandChoice)
            << row.identityReply.value_or("(silent)");
        const vp::Bytes received = printer.printer().received();
        EXPECT_NE(std::search(received.begin(), received.end(), kIdentityQuery.begin(),
                              kIdentityQuery.end()),
                  received.end());
        window.click("1221");
    }
}

// The window stays live while the printer takes its time: the click returns at once.
TEST(WiFiModuleWindow, OpeningRunsWhileTheWindowStaysLive) {
    ModulePrinter printer(ConnectionKind::Serial);
    printer.fitModule([](auto& m) { m.banner = ModuleBanner::Silent; });
    WiFiWindow window;
    window.choose("1203", printer.port());
    window.button("1220")->click();
    EXPECT_FALSE(window.idle());
    EXPECT_TRUE(window.control<QProgressBar>("1236")->isEnabled());
    window.waitIdle();
    EXPECT_EQ(window.messageTexts().last(), QStringLiteral("ISP Mode Set Failed"));
}

// --- Enterprise Settings -------------------------------------------------------------------------

// An 802.1x module with PEAP; each text field written whole, as the module pads it.
const BlockBytes kPeapBlock[] = {
    {84, "43"},   // 802.1x, authentication Both
    {191, "41"},  // WPA2-ENT, AES
    {302, "1"},          {303, "john doe\r\n"}, {369, std::string_view("pw\0", 3)},
    {433, "ca.pem\r\n"}, {499, "\r\n"},         {565, "\r\n"},
    {631, "2001"},
};

// The window loads the texts with the read; each Accept writes the dialog's digits and texts (the
// texts followed by 00 bytes) and shows the security it chose; Cancel leaves everything.
TEST(WiFiModuleWindow, EnterpriseSettingsWriteWhatWasAcceptedIntoTheWorkingBlock) {
    ModulePrinter printer(ConnectionKind::Usb);
    for (const BlockBytes& part : kPeapBlock) {
        printer.putInBlock(part.offset, part.bytes);
    }
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    window.openPort(printer.port());
    window.click("1218");
    delete window.status();
    EXPECT_EQ(window.dialog.enterpriseValues(), (EnterpriseValues{"john", "pw", "ca.pem", "", ""}));
    auto* enterprise = window.dialog.findChild<CEnterprise*>();
    ASSERT_NE(enterprise, nullptr);
    const auto control = [enterprise](const char* id) {
        return enterprise->findChild<QWidget*>(QString::fromLatin1(id));
    };
    const auto chooseMethod = [&](int position) {
        auto* method = static_cast<QComboBox*>(control("1277"));
        method->setCurrentIndex(position);
        emit method->activated(position);
    };
    const auto type = [&](const char* id, const char* text) {
        auto* edit = static_cast<QLineEdit*>(control(id));
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    };
    const auto put = [](ModuleSettingsBlock& block, std::size_t offset, std::string_view bytes,
                        std::size_t fieldLength) {
        std::fill_n(block.begin() + static_cast<long>(offset), fieldLength, 0);
        std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<long>(offset));
    };
    const ModuleSettingsBlock read = state.workingBlock;

    window.click("1264");
    ASSERT_TRUE(enterprise->isVisible());
    chooseMethod(2);
    type("1287", "dropped.pem");
    static_cast<QAbstractButton*>(control("2"))->click();
    EXPECT_EQ(state.workingBlock, read);
    EXPECT_EQ(window.dialog.enterpriseValues().clientCertificateFile, "");

    window.click("1264");
    EXPECT_EQ(static_cast<QLineEdit*>(control("1287"))->text(), QString());
    chooseMethod(2);
    type("1287", "client.pem");
    type("1288", "client.key");
    static_cast<QAbstractButton*>(control("1"))->click();
    ModuleSettingsBlock expected = read;
    put(expected, 302, "2", 1);
    put(expected, 303, "john", 66);
    put(expected, 369, "pw", 64);
    put(expected, 433, "ca.pem", 66);
    put(expected, 499, "client.pem", 66);
    put(expected, 565, "client.key", 66);
    EXPECT_EQ(state.workingBlock, expected);
    EXPECT_EQ(window.dialog.enterpriseValues(),
              (EnterpriseValues{"john", "pw", "ca.pem", "client.pem", "client.key"}));
    EXPECT_EQ(window.shown("1170"), QStringLiteral("802.1x"));
    EXPECT_EQ(window.shown("1171"), QStringLiteral("Both"));
    EXPECT_EQ(entriesOf(window.list("1247")),
              (QStringList{"WPA-PSK", "WPA2-PSK", "WPA-ENT", "WPA2-ENT"}));
    EXPECT_EQ(window.shown("1247"), QStringLiteral("WPA2-ENT"));

    // Without a method the module is left WPA-PSK with TKIP, without identity and password.
    window.click("1264");
    chooseMethod(0);
    static_cast<QAbstractButton*>(control("1"))->click();
    put(expected, 84, "3", 1);
    put(expected, 191, "10", 2);
    put(expected, 302, "0", 1);
    put(expected, 303, "", 66);
    put(expected, 369, "", 64);
    EXPECT_EQ(state.workingBlock, expected);
    EXPECT_EQ(window.shown("1170"), QStringLiteral("WPA"));
    EXPECT_EQ(entriesOf(window.list("1247")), (QStringList{"WPA-PSK", "WPA2-PSK"}));
    EXPECT_EQ(window.shown("1247"), QStringLiteral("WPA-PSK"));
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The direct-command settings window against the virtual printer over a pseudo-terminal, the fake
// USB bus, a parallel port and TCP on loopback: every button's bytes, the refused inputs, both
// languages and the failures of a link.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/direct/black_mark.h"
#include "settings/direct/xprt_black_mark.h"
#include "settings/direct/xprt_config.h"
#include "settings/direct/xprt_interface.h"
#include "settings/direct/xprt_setting.h"
#include "ui_test_support.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/ip_address_edit.h"
#include "xprt_window.h"

namespace korrin::test {
namespace {

// --- Every button's bytes -----------------------------------------------------------------------

struct SendRow {
    ConnectionKind kind;
    Tab tab;
    const char* list;  // nullptr: the defaults
    int index;
    const char* button;
    const char* bytes;
};

const SendRow kSendRows[] = {
    {ConnectionKind::Serial, Config, nullptr, 0, "1318", "1F1B1F 000001FE 04"},
    {ConnectionKind::Serial, Config, "1319", 72, "1318", "1F1B1F 000001FE FF"},  // Thai
    {ConnectionKind::Serial, Config, "1319", 33, "1318", "1F1B1F 000001FE 37"},  // 2nd Katakana
    {ConnectionKind::Serial, Config, nullptr, 0, "1320", "1F1B1F 000001FF 0001"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1321", "1F1B1F 000001FF 0000"},
    {ConnectionKind::Serial, Config, "1322", 2, "1323", "1F1B1F 2022A2 02"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1324", "1F1B1F 000001A5 01"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1325", "1F1B1F 000001A5 00"},
    {ConnectionKind::Serial, Config, "1326", 1, "1327", "1F1B1F 000001A8 01"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1329", "1B420203 1F1B1F 1314 05"},
    {ConnectionKind::Serial, Config, "1328", 0, "1329", "1B420203 1F1B1F 1314 01"},
    {ConnectionKind::Serial, Config, "1328", 7, "1329", "1B420203 1F1B1F 1314 08"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1330", "1F1B1F 000001FF 0101"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1331", "1F1B1F 000001FF 0100"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1333", "1F1B1F 2020B0 01"},
    {ConnectionKind::Serial, Config, "1350", 3, "1333", "1F1B1F 2020B0 03"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1336", "1F1B1F 000001FF 0301"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1337", "1F1B1F 000001FF 0300"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1339", "1F1B1F E01314 00 01 02 01"},
    {ConnectionKind::Serial, Config, "1338", 2, "1339", "1F1B1F E01314 01 01 28 01"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1340", "1F1B1F FC0102 01"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1341", "1F1B1F FC0102 00"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1343", "1F1B1F 000A01 00"},
    {ConnectionKind::Serial, Config, "1342", 1, "1343", "1F1B1F 000A01 32"},
    {ConnectionKind::Serial, Config, "1344", 2, "1345", "1F1B1F 000A02 4B"},
    {ConnectionKind::Serial, Config, "1346", 3, "1347", "1F1B1F 000A03 5A"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1348", "1F1B1F 2021B1 01"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1349", "1F1B1F 2021B1 00"},
    {ConnectionKind::Serial, Config, nullptr, 0, "1352", "1F1B1F 000001FF 0201"},
    {ConnectionKind::Serial, Config, "1351", 5, "1352", "1F1B1F 000001FF 0206"},
    {ConnectionKind::Serial, Config, "1351", 6, "1352", "1F1B1F 000001FF 0205"},
    {ConnectionKind::Serial, Interface, nullptr, 0, "1353", "1F1B1F 22 C0A80001"},
    {ConnectionKind::Serial, Interface, nullptr, 0, "1354", "1F1B1F B0 FFFFFF00"},
    {ConnectionKind::Serial, Interface, nullptr, 0, "1355", "1F1B1F B1 C0A800FE"},
    {ConnectionKind::Serial, Interface, nullptr, 0, "1356", "1F1B1F B2 C0A80001 FFFFFF00 C0A800FE"},
    {ConnectionKind::Usb, Interface, nullptr, 0, "1349", "1F1B1F 000001FF 04"},
    {ConnectionKind::Usb, Interface, "1348", 3, "1349", "1F1B1F 000001FF 08"},
    {ConnectionKind::Parallel, Interface, "1348", 4, "1349", "1F1B1F 000001FF 07"},
    {ConnectionKind::Ethernet, Interface, "1348", 1, "1349", "1F1B1F 000001FF 05"},
    {ConnectionKind::Usb, Config, nullptr, 0, "1320", "1F1B1F 000001FF 0001"},
    {ConnectionKind::Ethernet, Config, "1319", 72, "1318", "1F1B1F 000001FE FF"},
    {ConnectionKind::Parallel, BlackMark, nullptr, 0, "1375", "1B420203 1F1B1F 8004050644"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1375", "1B420203 1F1B1F 8004050644"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1376", "1B420203 1F1B1F 8004050666"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1383", "1F1B1F 8304050630 0C 00"},
    {ConnectionKind::Serial, BlackMark, "1381", 23, "1384", "1F1B1F 8304050631 18 00"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1379", "1B420203 1F1B1F 81040506 6009 00"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1380", "1B420203 1D284604000100 9000 00"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1386", "1B420203 1D284604000200 9000 00"},
    {ConnectionKind::Serial, BlackMark, nullptr, 0, "1378",
     "4665656420746F204E6578742043757420506F736974696F6E0D0A 1D5601"},
};

TEST(XprtSetting, EveryButtonSendsItsCommandOverEachLink) {
    for (const SendRow& row : kSendRows) {
        SCOPED_TRACE(std::string(row.button) + " " + (row.list ? row.list : "-") + " " +
                     std::to_string(row.index) + " kind " +
                     std::to_string(static_cast<int>(row.kind)));
        DirectPrinter printer(row.kind);
        XprtWindow window(printer.session());
        if (row.list != nullptr) {
            window.control<QComboBox>(row.tab, row.list)->setCurrentIndex(row.index);
        }
        window.press(row.tab, row.button);
        EXPECT_TRUE(receives(printer.printer(), printer.oneSend(row.bytes)));
        EXPECT_EQ(window.message(), nullptr);
    }
}

TEST(XprtSetting, PrintSampleSendsTheWholeReceipt) {
    DirectPrinter printer(ConnectionKind::Serial);
    XprtWindow window(printer.session());
    window.press(BlackMark, "1377");
    const CommandBytes receipt = direct::sampleReceipt();
    EXPECT_TRUE(receives(printer.printer(), vp::Bytes(receipt.begin(), receipt.end())));
}

// --- Positions: what each input sends or why it is refused --------------------------------------

struct PositionRow {
    const char* distance;
    const char* cut;
    const char* print;
    const char* button;
    const char* bytes;    // nullptr: refused
    const char* message;  // the refusal's English text
    const char* caption;
};

const PositionRow kPositionRows[] = {
    {"300", "-18", "13", "1386", "1B420203 1D284604000200 0000 00", nullptr, nullptr},
    {"300", "-17", "13", "1386", "1B420203 1D284604000200 0800 00", nullptr, nullptr},
    {"300", "1", "13", "1386", nullptr,
     "Cut Position value must be less than or equal to Print Position minus 13.", "Error"},
    {"300", "-19", "13", "1386", nullptr, "Cut Position cannot be smaller than -18.", "ERROR"},
    {"300", "5-", "13", "1386", nullptr,
     "Please check the Cut Position or Print Position input value.", "ERROR"},
    {"300", "", "13", "1386", nullptr,
     "Please check the Cut Position or Print Position input value.", "ERROR"},
    {"300", "0", "x", "1386", nullptr,
     "Please check the Cut Position or Print Position input value.", "ERROR"},
    {"300", "0", "13", "1380", "1B420203 1D284604000100 9000 00", nullptr, nullptr},
    {"300", "0", "", "1380", nullptr, "Please check Print Position value", "Error"},
    {"300", "0", "abc", "1380", nullptr, "Please check Print Position value", "Error"},
    {"300", "0", "12", "1380", nullptr,
     "The Print Position value cannot be less than 13 or greater than 100.", "ERROR"},
    {"300", "0", "99999999999999999999", "1380", nullptr, "Please check Print Position value",
     "Error"},
    {"", "0", "13", "1379", nullptr, "Please check Distance Between BlackMarks value", "Error"},
    {"-5", "0", "13", "1379", nullptr, "Please check Distance Between BlackMarks value", "Error"},
    {"1001", "0", "13", "1379", nullptr, "The Distance Between BlackMarks value must be 1 to 1000.",
     "Error"},
};

TEST(XprtSetting, PositionsAreCheckedBeforeAnythingIsSent) {
    for (const PositionRow& row : kPositionRows) {
        SCOPED_TRACE(std::string(row.button) + " distance " + row.distance + " F " + row.cut +
                     " E " + row.print);
        DirectPrinter printer(ConnectionKind::Serial);
        XprtWindow window(printer.session());
        window.control<QLineEdit>(BlackMark, "1382")->setText(QString::fromLatin1(row.distance));
        window.control<QLineEdit>(BlackMark, "1166")->setText(QString::fromLatin1(row.cut));
        window.control<QLineEdit>(BlackMark, "1167")->setText(QString::fromLatin1(row.print));
        window.press(BlackMark, row.button);
        if (row.bytes != nullptr) {
            EXPECT_TRUE(receives(printer.printer(), fromHex(row.bytes)));
            EXPECT_EQ(window.message(), nullptr);
            continue;
        }
        ASSERT_NE(window.message(), nullptr);
        EXPECT_EQ(window.message()->text(), QString::fromLatin1(row.message));
        EXPECT_EQ(window.message()->windowTitle(), QString::fromLatin1(row.caption));
        QTest::qWait(100);
        EXPECT_TRUE(printer.printer().received().empty());
    }
}

TEST(XprtSetting, ASentPrintPositionMovesTheCutPositionHint) {
    DirectPrinter printer(ConnectionKind::Serial);
    XprtWindow window(printer.session());
    auto* hint = window.control<QLabel>(BlackMark, "1419");
    EXPECT_EQ(hint->text(), "-18 ~ 0mm");
    window.control<QLineEdit>(BlackMark, "1167")->setText("40");
    window.press(BlackMark, "1380");
    EXPECT_EQ(hint->text(), "-18 ~ 27mm");
    window.control<QLineEdit>(BlackMark, "1167")->setText("101");
    window.press(BlackMark, "1380");
    EXPECT_EQ(hint->text(), "-18 ~ 27mm");
}

TEST(XprtSetting, AnIncompleteAddressIsRefused) {
    DirectPrinter printer(ConnectionKind::Serial);
    XprtWindow window(printer.session());
    window.control(Interface, "1351")->findChild<QLineEdit*>("octet2")->clear();
    for (const char* button : {"1354", "1356"}) {
        window.press(Interface, button);
        ASSERT_NE(window.message(), nullptr);
        EXPECT_EQ(window.message()->text(), "Please check the address value.");
        delete window.message();
    }
    QTest::qWait(100);
    EXPECT_TRUE(printer.printer().received().empty());
}

// --- The USB mode question ----------------------------------------------------------------------

TEST(XprtSetting, TheUsbModeQuestionSendsAndClosesOnOkOnly) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        DirectPrinter printer(ConnectionKind::Usb);
        XprtWindow window(printer.session());
        window.press(Interface, "1358");
        auto* question = window.dialog.findChild<QMessageBox*>(QStringLiteral("question"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(),
                  "When changing the USB mode, the port changes and must be reconnected.\n"
                  "Do you want to change?");
        question->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        if (ok) {
            EXPECT_TRUE(receives(printer.printer(), printer.oneSend("1F1B1F B8131401 00")));
            EXPECT_TRUE(waitUntil([&] { return !window.dialog.isVisible(); }, kSendBoundMs));
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(printer.printer().received().empty());
            EXPECT_TRUE(window.dialog.isVisible());
        }
    }
}

// --- The window ---------------------------------------------------------------------------------

TEST(XprtSetting, EnterAndEscapeLeaveTheWindowOpenAndSendNothing) {
    DirectPrinter printer(ConnectionKind::Serial);
    XprtWindow window(printer.session());
    for (QWidget* target : {static_cast<QWidget*>(&window.dialog), window.page(Config),
                            window.control(Config, "1318")}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
        }
    }
    QTest::qWait(100);
    EXPECT_TRUE(window.dialog.isVisible());
    EXPECT_TRUE(printer.printer().received().empty());
}

TEST(XprtSetting, ALinkThatDoesNotOpenShowsItsOpenFailure) {
    EnvironmentScope missing("KORRIN_COM1", std::string("/nonexistent/korrin-tty"));
    XprtWindow window(sessionOver(ConnectionKind::Serial, {.portText = "COM1"}));
    window.press(Config, "1320");
    ASSERT_NE(window.message(), nullptr);
    EXPECT_EQ(window.message()->text(), "Serial Port Open Failed !!!");
    EXPECT_FALSE(window.message()->detailedText().isEmpty());
}

// The USB printer of the fake bus stops taking data (its node now leads to a full terminal): the
// user must learn that the setting did not go out, and the window stays usable.
TEST(XprtSetting, ASettingThePrinterDoesNotTakeIsReportedAsNotSent) {
    DirectPrinter printer(ConnectionKind::Usb);
    const StalledTerminal stalled;
    printer.leadUsbNodeTo(stalled.path());
    XprtWindow window(printer.session());

    window.press(Config, "1320");

    ASSERT_NE(window.message(), nullptr);
    EXPECT_EQ(window.message()->text(), "The printer did not take the setting.");
    EXPECT_FALSE(window.message()->detailedText().isEmpty());
    EXPECT_TRUE(window.idle());
}

TEST(XprtSetting, OverSerialTheBaudRateAndOverEthernetTheAddressesAreDisabled) {
    const std::pair<ConnectionKind, std::vector<const char*>> rows[] = {
        {ConnectionKind::Serial, {"1348", "1349"}},
        {ConnectionKind::Ethernet, {"1350", "1351", "1352", "1353", "1354", "1355", "1356"}},
    };
    for (const auto& [kind, disabled] : rows) {
        XprtWindow window(sessionOver(kind, {}));
        for (const char* id : {"1348", "1349", "1350", "1351", "1352", "1353", "1354", "1355",
                               "1356", "1357", "1358"}) {
            const bool expectDisabled =
                std::ranges::find(disabled, std::string_view(id)) != disabled.end();
            EXPECT_EQ(window.control(Interface, id)->isEnabled(), !expectDisabled) << id;
        }
    }
}

class XprtSettingInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, XprtSettingInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) {
                             return info.param == UiLanguage::Korean ? "Korean" : "English";
                         });

TEST_P(XprtSettingInBothLanguages, ASubnetMaskWithAGapIsRefused) {
    DirectPrinter printer(ConnectionKind::Serial);
    XprtWindow window(printer.session());
    window.control<IpAddressEdit>(Interface, "1351")->setAddress({0, 255, 255, 0});
    for (const char* button : {"1354", "1356"}) {
        window.press(Interface, button);
        ASSERT_NE(window.message(), nullptr) << button;
        EXPECT_EQ(window.message()->text(),
                  inLanguage(GetParam(),
                             "The subnet mask is not valid: its one bits must come first, without "
                             "a gap (255.255.255.0).",
                             "서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 비트가 "
                             "앞에서부터 끊김 없이 이어져야 합니다."))
            << button;
        delete window.message();
    }
    QTest::qWait(100);
    EXPECT_TRUE(printer.printer().received().empty());
}

struct CaptionRow {
    Tab tab;
    const char* id;
    const char* english;
    const char* korean;
};

constexpr CaptionRow kCaptions[] = {
    {Config, "1391", "Code Page", "코드페이지"},
    {Config, "1318", "SET", "설정"},
    {Config, "1392", "Cut", "컷팅"},
    {Config, "1393", "Type", "모드"},
    {Config, "1395", "Type", "모드"},
    {Config, "1394", "Melody", "멜로디"},
    {Config, "1396", "Density", "인쇄 농도"},
    {Config, "1397", "Beep Time After Cut", "컷팅 후 비프 시간"},
    {Config, "1398", "ECO Mode", "용지 절감 모드"},
    {Config, "1399", "Line Space", "라인 간격"},
    {Config, "1400", "Line Feed", "라인 피드"},
    {Config, "1401", "1D Barcode", "바코드 높이"},
    {Config, "1402", "Font Replace", "내장 폰트 대체"},
    {Config, "1403", "Buzzer", "비프음"},
    {Config, "1404", "Paper Width / Char Per Line (Based on Font A)",
     "용지 폭 / 라인 당 글자 수 (Font A 기준)"},
    {Config, "1405", "Cash Drawer When Cut", "컷팅 시 Drawer 열기"},
    {Config, "1406", "Cover Close Cut", "커버 닫은 후 컷팅"},
    {Config, "1407", "Near End Sensor", "Near End 센서"},
    {Config, "1320", "ON", "ON"},
    {Interface, "1407", "Serial", "시리얼 포트"},
    {Interface, "1408", "Baudrate", "비트/초"},
    {Interface, "1349", "SET", "설정"},
    {Interface, "1409", "Network", "네트워크"},
    {Interface, "1410", "IP Address", "IP 주소"},
    {Interface, "1411", "Subnet", "Subnet"},
    {Interface, "1412", "Gateway", "Gateway"},
    {Interface, "1356", "SET ALL(IP, Subnet, Gateway)", "전체 설정 (IP, Subnet, Gateway)"},
    {Interface, "1413", "USB Mode", "USB 설정 모드"},
    {Interface, "1357", "USB", "USB 모드"},
    {Interface, "1358", "Virtual COM", "가상 COM 모드"},
    {NV, "1414", "PRINT", "NV 로고 인쇄"},
    {NV, "1360", "Normal", "원본 크기"},
    {NV, "1361", "Width X2", "너비 X2"},
    {NV, "1362", "Height X2", "높이 X2"},
    {NV, "1364", "Width&&Height X2", "너비&&높이 X2"},
    {NV, "1365", "NV Logo Print", "인쇄"},
    {NV, "1359", "File Open", "파일 열기"},
    {NV, "1415", "IMAGE SIZE", "이미지 크기"},
    {NV, "1416", "Width", "너비"},
    {NV, "1417", "Height", "높이"},
    {NV, "1371", "0 pixel", "0 pixel"},
    {NV, "1372", "0 pixel", "0 pixel"},
    {NV, "1368", "Download", "다운로드"},
    {NV, "1369", "Delete All NV", "모든 NV 로고 삭제"},
    {NV, "dotsCaption", "Dots the printer will print", "프린터가 인쇄할 도트"},
    {BlackMark, "1387", "Using BlackMark", "블랙마크 사용유무"},
    {BlackMark, "1389", "Test BlackMark", "인쇄 테스트"},
    {BlackMark, "1388", "Sensitivity", "감도"},
    {BlackMark, "1390", "BlackMark", "블랙마크"},
    {BlackMark, "1375", "ENABLE", "활성화"},
    {BlackMark, "1376", "DISABLE", "비활성화"},
    {BlackMark, "1377", "Print Sample", "샘플 인쇄"},
    {BlackMark, "1378", "Feed to next cut position", "컷팅 위치 테스트"},
    {BlackMark, "1379", "Set distance between BlackMarks", "블랙마크 사이 간격 설정"},
    {BlackMark, "1386", "Set cutting position from BlackMark = F",
     "블랙마크 기준으로 컷팅위치 설정 = F"},
    {BlackMark, "1380", "Set print position from cutting position = E",
     "컷팅위치 기준 출력위치 설정 = E"},
    {BlackMark, "1421",
     "*CAUTION: F <= E -13\nIf the conditions are not met, it may not operate properly.",
     "*CAUTION : F <= E -13 \n조건이 맞지 않는 경우, 정상동작하지 않을 수 있습니다."},
};

TEST_P(XprtSettingInBothLanguages, TabsCaptionsAndListsAreInTheLanguage) {
    const UiLanguage language = GetParam();
    XprtWindow window(sessionOver(ConnectionKind::Usb, {}));
    EXPECT_EQ(window.dialog.windowTitle(), "Configuration Settings");
    auto* tabs = window.dialog.findChild<CXprtTabCtrl*>(QStringLiteral("1317"));
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(Config), inLanguage(language, "Config", "프린터 옵션"));
    EXPECT_EQ(tabs->tabText(Interface), inLanguage(language, "Interface", "인터페이스"));
    EXPECT_EQ(tabs->tabText(NV), inLanguage(language, "NV", "NV 로고"));
    EXPECT_EQ(tabs->tabText(BlackMark), inLanguage(language, "BlackMark", "블랙마크"));
    for (const CaptionRow& row : kCaptions) {
        EXPECT_EQ(captionOf(window.control(row.tab, row.id)),
                  inLanguage(language, row.english, row.korean))
            << row.id;
    }
    auto* density = window.control<QComboBox>(Config, "1328");
    EXPECT_EQ(density->count(), language == UiLanguage::Korean ? 10 : 8);
    EXPECT_EQ(density->currentIndex(), 4);
    EXPECT_EQ(density->itemText(0), inLanguage(language, "Density - 1", "인쇄 농도 - 1"));
    auto* beep = window.control<QComboBox>(Config, "1338");
    EXPECT_EQ(beep->itemText(2), inLanguage(language, "2 second", "2 초"));
    auto* melody = window.control<QComboBox>(Config, "1326");
    EXPECT_EQ(melody->itemText(2), inLanguage(language, "Melody C", "멜로디 C"));
    auto* codePages = window.control<QComboBox>(Config, "1319");
    EXPECT_EQ(codePages->count(), 73);
    EXPECT_EQ(codePages->currentText(), "PC437");
    EXPECT_EQ(window.control<QComboBox>(Config, "1342")->itemText(1), "50%");
    EXPECT_EQ(window.control<QComboBox>(Interface, "1348")->itemText(3), "57600");
    EXPECT_EQ(window.control<QComboBox>(BlackMark, "1381")->currentText(), "12");
}

}  // namespace
}  // namespace korrin::test

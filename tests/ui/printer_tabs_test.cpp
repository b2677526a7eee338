// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The pages of the command-string settings window, each on its own over a StoredSettings.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "settings/command_string/printer_tab_extended_option.h"
#include "settings/command_string/printer_tab_korean.h"
#include "settings/command_string/printer_tab_options.h"
#include "settings/command_string/printer_tab_serial.h"
#include "ui_test_support.h"
#include "widget_kit/controls/wnd_image.h"
#include "widget_kit/ip_address_edit.h"

namespace korrin::test {
namespace {

enum class PageKind { Options, Serial, Korean, Extended };

std::unique_ptr<SettingsPage> makePage(PageKind kind, StoredSettings& settings) {
    switch (kind) {
        case PageKind::Options:
            return std::make_unique<CPrinterTabOptions>(settings);
        case PageKind::Serial:
            return std::make_unique<CPrinterTabSerial>(settings);
        case PageKind::Korean:
            return std::make_unique<CPrinterTabKorean>(settings);
        case PageKind::Extended:
            break;
    }
    return std::make_unique<CPrinterTabExtendedOption>(settings);
}

// A printer with every record: nine OPTION2 values and an Ethernet interface.
StoredSettings fullPrinter(ModelCode model = ModelCode::K520) {
    StoredSettings settings;
    settings.model = model;
    settings.firmwareVersion = "3.00";
    settings.option2Present = 1;
    settings.option2ExtraLength = 1;
    settings.ethernetPresent = 1;
    settings.ipAddress = "192.168.0.100";
    settings.subnetMask = "255.255.255.0";
    settings.gateway = "192.168.0.1";
    settings.port = 9100;
    settings.dhcp = 1;
    return settings;
}

// A page over its own settings, with the edits it reported.
struct PageUnderTest {
    StoredSettings settings;
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<QSignalSpy> edits;

    PageUnderTest(PageKind kind, StoredSettings initial)
        : settings(std::move(initial)),
          page(makePage(kind, settings)),
          edits(std::make_unique<QSignalSpy>(page.get(), &SettingsPage::changed)) {}

    template <typename Widget = QWidget>
    Widget* control(const char* id) const {
        return controlIn<Widget>(*page, id);
    }
    QComboBox* list(const char* id) const { return control<QComboBox>(id); }
    bool enabled(const char* id) const { return control(id)->isEnabled(); }
    bool shown(const char* id) const { return control(id)->isVisibleTo(page.get()); }
    QStringList items(const char* id) const {
        QStringList texts;
        for (int index = 0; index < list(id)->count(); ++index) {
            texts << list(id)->itemText(index);
        }
        return texts;
    }
};

// ---- Radio buttons and lists bound to their fields ----

struct RadioCase {
    PageKind page;
    const char* id;
    SettingsField field;
    int value;
};

const RadioCase kRadioCases[] = {
    {PageKind::Options, "1045", &StoredSettings::density, 0},
    {PageKind::Options, "1046", &StoredSettings::density, 1},
    {PageKind::Options, "1047", &StoredSettings::density, 2},
    {PageKind::Options, "1048", &StoredSettings::paperLowSensor, 0},
    {PageKind::Options, "1049", &StoredSettings::paperLowSensor, 1},
    {PageKind::Options, "1050", &StoredSettings::autoCutter, 0},
    {PageKind::Options, "1051", &StoredSettings::autoCutter, 1},
    {PageKind::Options, "1052", &StoredSettings::beepAfterCut, 0},
    {PageKind::Options, "1055", &StoredSettings::beepAfterCut, 3},
    {PageKind::Options, "1064", &StoredSettings::printingWidth, 0},
    {PageKind::Options, "1065", &StoredSettings::printingWidth, 1},
    {PageKind::Options, "1062", &StoredSettings::rotate180, 0},
    {PageKind::Options, "1063", &StoredSettings::rotate180, 1},
    {PageKind::Options, "1066", &StoredSettings::externalBuzzer, 0},
    {PageKind::Options, "1068", &StoredSettings::externalBuzzer, 2},
    {PageKind::Korean, "1074", &StoredSettings::hangulCode, 0},
    {PageKind::Korean, "1075", &StoredSettings::hangulCode, 1},
    {PageKind::Korean, "1076", &StoredSettings::autoMelody, 0},
    {PageKind::Korean, "1077", &StoredSettings::autoMelody, 1},
    {PageKind::Korean, "1304", &StoredSettings::melodyType, 1},
    {PageKind::Korean, "1305", &StoredSettings::melodyType, 0},
    {PageKind::Extended, "1424", &StoredSettings::paperWidth, 0},
    {PageKind::Extended, "1425", &StoredSettings::paperWidth, 1},
    {PageKind::Extended, "1427", &StoredSettings::backFeed, 0},
    {PageKind::Extended, "1428", &StoredSettings::backFeed, 1},
    {PageKind::Extended, "1436", &StoredSettings::takenSensor, 0},
    {PageKind::Extended, "1437", &StoredSettings::takenSensor, 1},
};

TEST(SettingsPages, EachRadioButtonShowsAndStoresItsValue) {
    for (const RadioCase& c : kRadioCases) {
        SCOPED_TRACE(c.id);
        StoredSettings shown = fullPrinter();
        shown.*c.field = c.value;
        EXPECT_TRUE(PageUnderTest(c.page, shown).control<QAbstractButton>(c.id)->isChecked());

        StoredSettings other = fullPrinter();
        other.*c.field = c.value == 0 ? 1 : 0;
        PageUnderTest page(c.page, other);
        EXPECT_FALSE(page.control<QAbstractButton>(c.id)->isChecked());
        page.control<QAbstractButton>(c.id)->click();
        EXPECT_EQ(page.settings.*c.field, c.value);
        EXPECT_EQ(page.edits->count(), 1);
    }
}

TEST(SettingsPages, AFieldValueOutsideTheChoicesChecksNoRadioButton) {
    StoredSettings settings = fullPrinter();
    settings.density = 7;
    PageUnderTest page(PageKind::Options, settings);
    for (const char* id : {"1045", "1046", "1047"}) {
        EXPECT_FALSE(page.control<QAbstractButton>(id)->isChecked()) << id;
    }
    EXPECT_EQ(page.edits->count(), 0);
}

struct ListCase {
    PageKind page;
    const char* id;
    SettingsField field;
    QStringList englishItems;
    QStringList koreanItems;  // empty: the same as the English ones
};

const std::vector<ListCase>& listCases() {
    static const std::vector<ListCase> cases{
        {PageKind::Options, "1302", &StoredSettings::errorBeep, {"ON", "OFF"}, {}},
        {PageKind::Options,
         "1303",
         &StoredSettings::cutMelody,
         {"Disabled", "Enabled"},
         {"해제", "설정"}},
        {PageKind::Options,
         "1304",
         &StoredSettings::melodyKind,
         {"Select-1", "Select-2", "Select-3"},
         {"종류-1", "종류-2", "종류-3"}},
        {PageKind::Options,
         "1305",
         &StoredSettings::cutOnCoverClose,
         {"Disabled", "Enabled"},
         {"해제", "설정"}},
        {PageKind::Options,
         "1306",
         &StoredSettings::fontReplace,
         {"A -> A / B -> B", "A -> B / B -> B", "A -> A / B -> A", "A -> B / B -> A"},
         {}},
        {PageKind::Options,
         "1307",
         &StoredSettings::macOs,
         {"Disabled", "Enabled"},
         {"해제", "설정"}},
        {PageKind::Options,
         "1308",
         &StoredSettings::reStickPaper,
         {"Disabled", "Enabled"},
         {"해제", "설정"}},
        {PageKind::Options, "1317", &StoredSettings::coverCloseFeed, {"15mm", "30mm", "50mm"}, {}},
        {PageKind::Serial,
         "1026",
         &StoredSettings::baudIndex,
         {"9600", "19200", "38400", "115200", "57600", "4800", "2400"},
         {}},
        {PageKind::Serial, "1025", &StoredSettings::dataBits, {"8", "7"}, {}},
        {PageKind::Serial, "1027", &StoredSettings::parity, {"NONE", "ODD", "EVEN"}, {}},
        {PageKind::Serial, "1028", &StoredSettings::stopBits, {"1", "2"}, {}},
        {PageKind::Serial, "1029", &StoredSettings::flowControl, {"DTR/DSR", "Xon/Xoff"}, {}},
        {PageKind::Korean,
         "1071",
         &StoredSettings::emulation,
         {"ESC/POS", "WTP100S", "IDP3540"},
         {}},
        {PageKind::Extended,
         "1461",
         &StoredSettings::takenSensorLevel,
         {"0.6V", "1.0V", "1.4V", "1.8V"},
         {}},
        {PageKind::Extended,
         "1431",
         &StoredSettings::melodyVolume,
         {"LOW", "MIDDLE", "HIGH", "MAX"},
         {}},
        {PageKind::Extended,
         "1433",
         &StoredSettings::printLanguage,
         {"ENGLISH", "KOREAN", "SHIFT-JIS", "GB2312", "BIG5"},
         {}},
        {PageKind::Extended,
         "1435",
         &StoredSettings::cutMode,
         {"Command Cut", "Forced Cut", "No Cut"},
         {}},
    };
    return cases;
}

class SettingsPagesInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
    bool korean() const { return GetParam() == UiLanguage::Korean; }
};

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagesInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) {
                             return info.param == UiLanguage::Korean ? "Korean" : "English";
                         });

TEST_P(SettingsPagesInBothLanguages, EachListOffersItsItemsAndStoresTheSelectedIndex) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.id);
        const QStringList& expected =
            korean() && !c.koreanItems.isEmpty() ? c.koreanItems : c.englishItems;
        const int last = static_cast<int>(expected.size()) - 1;
        StoredSettings settings = fullPrinter();
        settings.*c.field = last;
        PageUnderTest page(c.page, settings);
        EXPECT_EQ(page.items(c.id), expected);
        EXPECT_EQ(page.list(c.id)->currentIndex(), last);

        page.list(c.id)->setCurrentIndex(0);
        EXPECT_EQ(page.settings.*c.field, 0);
        EXPECT_EQ(page.edits->count(), 1);
    }
}

TEST(SettingsPages, AListValueOutsideTheItemsSelectsNothing) {
    StoredSettings settings = fullPrinter();
    settings.fontReplace = 4;
    settings.baudIndex = 9;
    EXPECT_EQ(PageUnderTest(PageKind::Options, settings).list("1306")->currentIndex(), -1);
    EXPECT_EQ(PageUnderTest(PageKind::Serial, settings).list("1026")->currentIndex(), -1);
}

TEST(SettingsPages, EscapeDoesNothingOnAnyPage) {
    for (PageKind kind :
         {PageKind::Options, PageKind::Serial, PageKind::Korean, PageKind::Extended}) {
        StoredSettings settings = fullPrinter();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(makePage(kind, settings).release());
        dialog.show();
        auto* list = dialog.findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << static_cast<int>(kind);
    }
}

// ---- Options page ----

struct CaptionCase {
    const char* id;
    const char* english;
    const char* korean;
};

void expectCaptions(PageKind kind, std::span<const CaptionCase> cases, bool korean) {
    PageUnderTest page(kind, fullPrinter());
    for (const CaptionCase& c : cases) {
        EXPECT_EQ(captionOf(page.control(c.id)), QString::fromUtf8(korean ? c.korean : c.english))
            << c.id;
    }
}

const CaptionCase kOptionsCaptions[] = {
    {"1033", "Printer's Options Settings", "프린터 옵션 설정"},
    {"1056", "Density", "인쇄 농도"},
    {"1045", "Low", "Low"},
    {"1046", "Normal", "Normal"},
    {"1047", "Dark", "Dark"},
    {"1057", "Paper Low Sensor", "용지 거의 없음 확인"},
    {"1048", "Disable", "사용 안 함"},
    {"1049", "Enable", "사용"},
    {"1058", "Auto Cutter", "오토 커터"},
    {"1050", "Partial Cut", "부분 컷팅"},
    {"1051", "Full Cut", "전체 컷팅"},
    {"1059", "Beep time after cut", "컷팅 후 Beep 시간"},
    {"1052", "None", "사용 안 함"},
    {"1053", "1-Second", "1초"},
    {"1054", "2-Second", "2초"},
    {"1055", "3-Second", "3초"},
    {"1061", "Printing width", "인쇄 너비(폭)"},
    {"1064", "3-inch", "3-인치"},
    {"1065", "2-inch", "2-인치"},
    {"1060", "180-Rotate Printing", "180도 회전 인쇄"},
    {"1062", "Disable", "Disable"},
    {"1063", "Enable", "Enable"},
    {"1070", "External Buzzer Setting", "외장 멜로디"},
    {"1066", "None", "사용 안 함"},
    {"1069", "3-Second", "3초"},
    {"1035", "Printer's Options Settings #2", "프린터 옵션 설정 2"},
    {"1294", "Error beep ", "에러 비프"},
    {"1295", "Cut melody ", "절단 시 멜로디"},
    {"1296", "Melody kind ", "멜로디 종류"},
    {"1297", "Cutting when cover close ", "커버 닫을 때 용지 절단"},
    {"1298", "Font replace ", "내장 폰트 대체"},
    {"1299", "Mac OS ", "Mac OS 연동"},
    {"1300", "Re-stick paper ", "Re-stick 용지"},
    {"1301", "Paper reduce ", "용지 절감"},
    {"1310", "Line space reduce ", "줄 간격 설정"},
    {"1311", "Line feed reduce ", "줄 공백 설정"},
    {"1312", "Barcode height reduce ", "1D Barcode 높이 설정"},
    {"1316", "Feeding length when cover close ", "커버 닫을 때 용지 피딩 값"},
};

TEST_P(SettingsPagesInBothLanguages, OptionsPageShowsTheCaptionsOfItsLanguage) {
    expectCaptions(PageKind::Options, kOptionsCaptions, korean());
}

TEST_P(SettingsPagesInBothLanguages, OptionsPageOffersThePaperReduceLists) {
    PageUnderTest page(PageKind::Options, fullPrinter());
    const QStringList reduce{korean() ? "해제" : "Disabled", "50%", "75%", "90%"};
    for (const char* id : {"1313", "1314", "1315"}) {
        EXPECT_EQ(page.items(id), reduce) << id;
    }
    EXPECT_EQ(page.items("1309"),
              korean() ? QStringList({"해제", "설정"}) : QStringList({"Disabled", "Enabled"}));
}

TEST_P(SettingsPagesInBothLanguages, Px207OffersThreeCutMelodiesAndKeepsItsFixedOptions) {
    const QStringList px207Melodies = korean() ? QStringList{"해제", "내장멜로디", "외장멜로디"}
                                               : QStringList{"Disabled", "Internal", "External"};
    const char* fixed[] = {"1048", "1049", "1050", "1051", "1064", "1065", "1307"};
    for (ModelCode model : {ModelCode::PX207, ModelCode::K520}) {
        SCOPED_TRACE(static_cast<int>(model));
        const bool px207 = model == ModelCode::PX207;
        StoredSettings settings = fullPrinter(model);
        settings.cutMelody = 2;
        PageUnderTest page(PageKind::Options, settings);
        EXPECT_EQ(page.items("1303").size(), px207 ? 3 : 2);
        if (px207) {
            EXPECT_EQ(page.items("1303"), px207Melodies);
            EXPECT_EQ(page.list("1303")->currentIndex(), 2);
        }
        for (const char* id : fixed) {
            EXPECT_EQ(page.enabled(id), !px207) << id;
        }
        for (const char* id : {"1045", "1052", "1062", "1066", "1302", "1308", "1309"}) {
            EXPECT_TRUE(page.enabled(id)) << id;
        }
    }
}

struct Option2Case {
    const char* name;
    ModelCode model;
    int option2Present;
    int option2ExtraLength;
    bool listsEnabled;
    bool coverCloseFeedShown;
};

const Option2Case kOption2Cases[] = {
    {"nine values", ModelCode::K520, 1, 1, true, true},
    {"eight values", ModelCode::K520, 1, 0, true, false},
    {"reply of another length", ModelCode::K310, 1, 3, true, false},
    {"no OPTION2 reply", ModelCode::K70, 0, -10, false, false},
    // The PX207 carries these options in its ExtendedBlock, not in an OPTION2 record.
    {"PX207", ModelCode::PX207, 0, -10, true, false},
    {"PX207 with nine values", ModelCode::PX207, 1, 1, true, false},
};

TEST(OptionsPage, TheOption2RecordDecidesWhichListsAreUsable) {
    const char* lists[] = {"1302", "1303", "1304", "1305", "1306",
                           "1308", "1309", "1313", "1314", "1315"};
    for (const Option2Case& c : kOption2Cases) {
        SCOPED_TRACE(c.name);
        StoredSettings settings = fullPrinter(c.model);
        settings.option2Present = c.option2Present;
        settings.option2ExtraLength = c.option2ExtraLength;
        settings.lineFeedReduce = 1;  // "Paper reduce" enabled, so the three lists would be too
        PageUnderTest page(PageKind::Options, settings);
        for (const char* id : lists) {
            EXPECT_EQ(page.enabled(id), c.listsEnabled) << id;
        }
        if (c.model != ModelCode::PX207) {
            EXPECT_EQ(page.enabled("1307"), c.listsEnabled);
            EXPECT_EQ(page.enabled("1317"), c.listsEnabled);
        }
        EXPECT_EQ(page.shown("1316"), c.coverCloseFeedShown);
        EXPECT_EQ(page.shown("1317"), c.coverCloseFeedShown);
        EXPECT_TRUE(page.shown("1060"));
        EXPECT_TRUE(page.shown("1070"));
    }
}

TEST(OptionsPage, PaperReduceFollowsTheThreeReductions) {
    PageUnderTest page(PageKind::Options, fullPrinter());
    QComboBox* paperReduce = page.list("1309");
    QComboBox* lineFeed = page.list("1314");
    EXPECT_EQ(paperReduce->currentIndex(), 0);
    for (const char* id : {"1313", "1314", "1315"}) {
        EXPECT_FALSE(page.enabled(id)) << id;
    }

    paperReduce->setCurrentIndex(1);
    for (const char* id : {"1313", "1314", "1315"}) {
        EXPECT_TRUE(page.enabled(id)) << id;
        EXPECT_EQ(page.list(id)->currentIndex(), 0) << id;
    }
    lineFeed->setCurrentText("75%");
    EXPECT_EQ(page.settings.lineFeedReduce, 2);
    EXPECT_EQ(page.settings.paperReduce, 8);
    EXPECT_EQ(paperReduce->currentIndex(), 1);

    // All three back to "Disabled": "Paper reduce" follows, the lists stay usable.
    lineFeed->setCurrentIndex(0);
    EXPECT_EQ(paperReduce->currentIndex(), 0);
    EXPECT_EQ(page.settings.paperReduce, 0);
    for (const char* id : {"1313", "1314", "1315"}) {
        EXPECT_TRUE(page.enabled(id)) << id;
    }
    EXPECT_EQ(page.edits->count(), 3);
}

TEST(OptionsPage, DisablingPaperReduceByHandClearsAndLocksTheThreeReductions) {
    StoredSettings settings = fullPrinter();
    settings.paperReduce = 0x39;
    settings.lineSpaceReduce = 1;
    settings.lineFeedReduce = 2;
    settings.barcodeHeightReduce = 3;
    PageUnderTest page(PageKind::Options, settings);
    EXPECT_EQ(page.list("1309")->currentIndex(), 1);
    EXPECT_EQ(page.list("1313")->currentText(), "50%");
    EXPECT_EQ(page.list("1314")->currentText(), "75%");
    EXPECT_EQ(page.list("1315")->currentText(), "90%");

    page.list("1309")->setCurrentIndex(0);

    for (const char* id : {"1313", "1314", "1315"}) {
        EXPECT_FALSE(page.enabled(id)) << id;
        EXPECT_EQ(page.list(id)->currentIndex(), 0) << id;
    }
    EXPECT_EQ(page.settings.lineSpaceReduce, 0);
    EXPECT_EQ(page.settings.lineFeedReduce, 0);
    EXPECT_EQ(page.settings.barcodeHeightReduce, 0);
    EXPECT_EQ(page.settings.paperReduce, 0);
    EXPECT_EQ(page.edits->count(), 1);
}

// ---- Serial page ----

const CaptionCase kSerialCaptions[] = {
    {"1098", "Model Information", "연결된 프린터 정보"},
    {"1100", "Model  : ", "모델명 : "},
    {"1099", "Version : ", "버전 : "},
    {"1068", "Default Code Page Settings", "기본 코드 페이지 설정"},
    {"1095", "Code Page : ", "코드 페이지 : "},
    {"1031", "Printer's Serial Properties Settings", "프린터 시리얼 속성 설정"},
    {"1016", "BaudRate : ", "비트/초(&B) : "},
    {"1018", "Data Bits : ", "데이터 비트(&D) : "},
    {"1017", "Parity : ", "패리티(&P) : "},
    {"1019", "Stop Bits : ", "정지 비트(&S) : "},
    {"1021", "Flow Control : ", "흐름 제어(&F) : "},
    {"1070", "Ethernet Settings", "이더넷 설정"},
    {"1451", "IP Address :", "IP 주소 :"},
    {"1452", "Subnet :", "서브넷 마스크 :"},
    {"1453", "Gateway :", "게이트웨이 :"},
    {"1454", "Port :", "Port :"},
    {"1456", "DHCP :", "DHCP :"},
};

TEST_P(SettingsPagesInBothLanguages, SerialPageShowsTheCaptionsOfItsLanguage) {
    expectCaptions(PageKind::Serial, kSerialCaptions, korean());
}

TEST(SerialPage, NamesTheModelAndItsVersion) {
    const std::pair<ModelCode, const char*> names[] = {
        {ModelCode::K70, "ZN-K70"},     {ModelCode::Generic, "ZN-KLxxx/ZN-KExxx"},
        {ModelCode::K520, "ZN-K520"},   {ModelCode::K310, "ZN-K310"},
        {ModelCode::QR880, "ZN-QR880"}, {ModelCode::PX207, "ZN-PX207"},
    };
    for (const auto& [model, name] : names) {
        StoredSettings settings = fullPrinter(model);
        settings.firmwareVersion = "1.??";
        PageUnderTest page(PageKind::Serial, settings);
        EXPECT_EQ(page.control<QLabel>("1101")->text(), name);
        EXPECT_EQ(page.control<QLabel>("1102")->text(), "1.??");
    }
}

TEST(SerialPage, OffersTheThirtySevenCodePages) {
    StoredSettings settings = fullPrinter();
    settings.codePage = 36;
    PageUnderTest page(PageKind::Serial, settings);
    const QStringList codePages = page.items("1069");
    ASSERT_EQ(codePages.size(), 37);
    EXPECT_EQ(codePages.front(), "CP_437");
    EXPECT_EQ(codePages[15], "ISO_8859_9");
    EXPECT_EQ(codePages[28], "TIS42");
    EXPECT_EQ(page.list("1069")->currentText(), "CP_874");
    page.list("1069")->setCurrentText("MAZOVIA");
    EXPECT_EQ(page.settings.codePage, 19);
}

TEST(SerialPage, StoresBaud2400AsIndexSix) {
    PageUnderTest page(PageKind::Serial, fullPrinter());
    page.list("1026")->setCurrentText("2400");
    EXPECT_EQ(page.settings.baudIndex, 6);
}

const char* const kEthernetControls[] = {"1070", "1451", "1114", "1452", "1115", "1453",
                                         "1116", "1454", "1113", "1456", "1189"};

TEST(SerialPage, WithoutEthernetShowsNoEthernetControlAtAll) {
    StoredSettings settings = fullPrinter();
    settings.ethernetPresent = 0;
    PageUnderTest page(PageKind::Serial, settings);
    page.page->show();
    for (const char* id : kEthernetControls) {
        EXPECT_FALSE(page.control(id)->isVisible()) << id;
    }
    EXPECT_TRUE(page.control("1026")->isVisible());
}

TEST(SerialPage, ShowsTheEthernetSettings) {
    PageUnderTest page(PageKind::Serial, fullPrinter());
    page.page->show();
    for (const char* id : kEthernetControls) {
        EXPECT_TRUE(page.control(id)->isVisible()) << id;
    }
    EXPECT_EQ(page.control<IpAddressEdit>("1114")->text(), "192.168.0.100");
    EXPECT_EQ(page.control<IpAddressEdit>("1115")->text(), "255.255.255.0");
    EXPECT_EQ(page.control<IpAddressEdit>("1116")->text(), "192.168.0.1");
    EXPECT_EQ(page.control<QLineEdit>("1113")->text(), "9100");
    EXPECT_TRUE(page.control<QCheckBox>("1189")->isChecked());
    EXPECT_EQ(page.edits->count(), 0);
}

TEST(SerialPage, LeavesTheControlOfANonAddressEmpty) {
    StoredSettings settings = fullPrinter();
    settings.gateway = "192.168.0";
    PageUnderTest page(PageKind::Serial, settings);
    for (QLineEdit* octet : page.control("1116")->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(octet->text().isEmpty());
    }
    EXPECT_EQ(page.settings.gateway, "192.168.0");
}

TEST(SerialPage, TypingIntoAnAddressControlStoresTheAddresses) {
    PageUnderTest page(PageKind::Serial, fullPrinter());
    page.page->show();
    auto* lastOctet = page.control("1115")->findChild<QLineEdit*>(QStringLiteral("octet3"));
    lastOctet->setFocus();
    lastOctet->selectAll();

    QTest::keyClick(lastOctet, Qt::Key_X);
    EXPECT_EQ(page.settings.subnetMask, "255.255.255.0");
    EXPECT_EQ(page.edits->count(), 0);

    QTest::keyClick(lastOctet, Qt::Key_8);
    EXPECT_EQ(page.settings.subnetMask, "255.255.255.8");
    EXPECT_EQ(page.settings.ipAddress, "192.168.0.100");
    EXPECT_EQ(page.settings.gateway, "192.168.0.1");
    EXPECT_EQ(page.edits->count(), 1);

    QTest::keyClick(lastOctet, Qt::Key_Backspace);
    EXPECT_EQ(page.settings.subnetMask, "255.255.255.0");
    EXPECT_EQ(page.edits->count(), 2);
}

TEST(SerialPage, StoresThePortFromItsLeadingDigits) {
    const std::pair<const char*, int> typed[] = {{"80", 80}, {"12ab", 12}, {"x7", 0}, {"", 0}};
    for (const auto& [text, port] : typed) {
        PageUnderTest page(PageKind::Serial, fullPrinter());
        page.page->show();
        auto* edit = page.control<QLineEdit>("1113");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        EXPECT_EQ(page.settings.port, port) << text;
    }
}

TEST(SerialPage, StoresTheDhcpBox) {
    PageUnderTest page(PageKind::Serial, fullPrinter());
    auto* dhcp = page.control<QCheckBox>("1189");
    dhcp->click();
    EXPECT_EQ(page.settings.dhcp, 0);
    dhcp->click();
    EXPECT_EQ(page.settings.dhcp, 1);
    EXPECT_EQ(page.edits->count(), 2);
}

// ---- Korean and extended pages ----

const CaptionCase kKoreanCaptions[] = {
    {"1070", "Emulation", "에뮬레이션"},
    {"1080", "Hangul Code and Auto Melody", "한글 코드 및 오토 멜로디"},
    {"1078", "Hangul Code", "한글 코드"},
    {"1074", "Precomposed", "완성형"},
    {"1075", "Johab", "조합형"},
    {"1079", "Auto Melody", "오토 멜로디"},
    {"1076", "Disable", "Disable"},
    {"1077", "Enable", "Enable"},
    {"1307", "Melody Type", "멜로디 종류"},
    {"1304", "Internal", "Internal"},
    {"1305", "External", "External"},
};

TEST(KoreanPage, ShowsItsKoreanCaptionsAndPicture) {
    LanguageScope korean(UiLanguage::Korean);
    expectCaptions(PageKind::Korean, kKoreanCaptions, true);

    PageUnderTest page(PageKind::Korean, fullPrinter());
    auto* picture = page.control<CWndImage>("1103");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mode(), kImageFitWhole);
    EXPECT_FALSE(picture->bitmap().isNull());
}

const CaptionCase kExtendedCaptions[] = {
    {"1422", "Printer's Extended Options Settings", "프린터 옵션 확장"},
    {"1423", "Paper Width", "용지 너비 설정"},
    {"1424", "80mm", "80mm"},
    {"1425", "83mm", "83mm"},
    {"1426", "Back Feed", "백피딩 설정"},
    {"1427", "Disable", "사용 안함"},
    {"1428", "Enable", "사용"},
    {"1439", "Taken Sensor", "테이큰 센서"},
    {"1436", "Disable", "사용 안함"},
    {"1437", "Enable", "사용"},
    {"1460", "Taken Sensor Detect Level", "테이큰 센서 감지 레벨"},
    {"1430", "Internal Melody Volume Level", "내장 멜로디 볼륨"},
    {"1432", "Print Language", "언어 설정"},
    {"1458", "Cut Mode", "컷팅 모드"},
};

TEST_P(SettingsPagesInBothLanguages, ExtendedPageShowsTheCaptionsOfItsLanguage) {
    expectCaptions(PageKind::Extended, kExtendedCaptions, korean());
}

}  // namespace
}  // namespace korrin::test

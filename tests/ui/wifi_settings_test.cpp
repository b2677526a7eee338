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
#include <memory>
#include <string>
#include <vector>

#include "ui_test_support.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/controls/xp_group_box.h"
#include "wifi_module/wifi_settings.h"

namespace korrin::test {
namespace {

// Generous: opening identifies the printer (about two seconds when it stays silent), pauses,
// and waits for the module's banner; a USB close pauses too.
constexpr int kExchangeBoundMs = 20000;

// The window, shown, with its controls by id.
struct WiFiWindow {
    WiFiModuleProgramState ownState;
    CWiFiSettings dialog;

    // state: what the program keeps between openings of the window; a state of its own without.
    explicit WiFiWindow(WiFiModuleProgramState* state = nullptr)
        : dialog(state == nullptr ? ownState : *state) {
        dialog.show();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    QComboBox* list(const char* id) { return control<QComboBox>(id); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
    bool hidden(const char* id) { return !control(id)->isVisible(); }
    QList<QMessageBox*> messages() {
        return dialog.findChildren<QMessageBox*>(QStringLiteral("message"));
    }
    QStringList messageTexts() {
        QStringList texts;
        for (QMessageBox* box : messages()) {
            texts << box->text();
        }
        return texts;
    }
    void closeMessages() {
        for (QMessageBox* box : messages()) {
            delete box;
        }
    }
    void choose(const char* id, const QString& entry) {
        QComboBox* target = list(id);
        const int index = target->findText(entry);
        ASSERT_GE(index, 0) << id << " has no " << entry.toStdString();
        target->setCurrentIndex(index);
    }
};

QString inLanguage(UiLanguage language, const char* english, const char* korean) {
    return QString::fromUtf8(language == UiLanguage::Korean ? korean : english);
}

const char* languageName(const testing::TestParamInfo<UiLanguage>& info) {
    return info.param == UiLanguage::Korean ? "Korean" : "English";
}

QStringList entriesOf(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

// --- Captions in both languages ------------------------------------------------------------------

class WiFiSettingsInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, WiFiSettingsInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

struct CaptionRow {
    const char* id;  // "" is the window itself
    const char* english;
    const char* korean;  // nullptr: the English caption in both languages
};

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

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Enterprise dialog on its own: its controls and lists, what it shows of a block, the method
// rule, and Accept with the texts' rules in both languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <string_view>

#include "ui_test_support.h"
#include "widget_kit/controls/ce_button_st.h"
#include "wifi_module/enterprise_dlg.h"

namespace korrin::test {
namespace {

// The dialog, loaded from a block and shown, with its controls by id.
struct EnterpriseDialog {
    CEnterprise dialog;

    explicit EnterpriseDialog(const ModuleSettingsBlock& block = {}) {
        dialog.loadFrom(block);
        dialog.show();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    QComboBox* list(const char* id) { return control<QComboBox>(id); }
    QLineEdit* edit(const char* id) { return control<QLineEdit>(id); }
    bool shown(const char* id) { return control(id)->isVisible(); }
    // The label without an id in front of the control.
    QLabel* labelOf(const char* id) {
        QWidget* field = control(id);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy() == field) {
                return label;
            }
        }
        ADD_FAILURE() << "no label for " << id;
        return nullptr;
    }
    void chooseMethod(int position) {
        list("1277")->setCurrentIndex(position);
        emit list("1277")->activated(position);
    }
    void type(const char* id, const QString& text) {
        edit(id)->clear();
        QTest::keyClicks(edit(id), text);
    }
    QList<QMessageBox*> messages() {
        return dialog.findChildren<QMessageBox*>(QStringLiteral("message"));
    }
};

void put(ModuleSettingsBlock& block, std::size_t offset, std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<long>(offset));
}

QStringList entriesOf(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

const char* languageName(const testing::TestParamInfo<UiLanguage>& info) {
    return info.param == UiLanguage::Korean ? "Korean" : "English";
}

class EnterpriseDialogInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, EnterpriseDialogInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

// The dialog's captions are English in both languages.
TEST_P(EnterpriseDialogInBothLanguages, CaptionsAndLists) {
    EnterpriseDialog window;
    EXPECT_EQ(window.dialog.windowTitle(), QStringLiteral("Enterprise  Settings"));
    const struct {
        const char* field;
        const char* caption;
    } unnamedLabels[] = {
        {"1277", "Enterprise Security : "},
        {"1278", "EAP ID : "},
        {"1279", "EAP PASSWORD : "},
        {"1280", "WPA Type : "},
    };
    for (const auto& row : unnamedLabels) {
        QLabel* label = window.labelOf(row.field);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(row.caption)) << row.field;
    }
    const struct {
        const char* id;
        const char* caption;
    } captions[] = {
        {"1281", "Wi-Fi Authentication for WEP-LEAP : "},
        {"1283", "CA Certificate File Name : "},
        {"1284", "Client Certificate File Name : "},
        {"1285", "Private Key File Name : "},
        {"1289", "EAP-FAST Provisioning Type : "},
        {"1291", "Maximum of EAP-FAST Servers : "},
        {"1", "Accept"},
        {"2", "Cancel"},
    };
    for (const auto& row : captions) {
        EXPECT_EQ(captionOf(window.control(row.id)), QString::fromLatin1(row.caption)) << row.id;
    }
    for (const char* id : {"1", "2"}) {
        EXPECT_NE(window.control<CCeButtonST>(id), nullptr) << id;
    }
    QStringList counts;
    for (int count = 1; count <= 255; ++count) {
        counts << QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0'));
    }
    const struct {
        const char* id;
        QStringList entries;
    } lists[] = {
        {"1277", {"None", "PEAP", "TLS", "TTLS"}},
        {"1280", {"None", "WPA-PSK", "WPA2-PSK", "WPA-ENT", "WPA2-ENT"}},
        {"1282", {"None", "Open System", "Shared Key", "Both"}},
        {"1290", {"Unauthenticated", "Authenticated", "Either"}},
        {"1292", counts},
    };
    for (const auto& row : lists) {
        EXPECT_EQ(entriesOf(window.list(row.id)), row.entries) << row.id;
    }
    EXPECT_FALSE(window.control("1280")->isEnabled());
    EXPECT_EQ(window.edit("1279")->echoMode(), QLineEdit::Password);
    // This module kind has no WEP-LEAP and no EAP-FAST.
    for (const char* id : {"1281", "1282", "1289", "1290", "1291", "1292"}) {
        EXPECT_FALSE(window.shown(id)) << id;
    }
}

// The file names have no limit of their own while typing. Accept refuses a text the module's
// block cannot hold as it is (over 64 characters; a space, where the module ends the value; a
// control character; a character the printer's code page has no byte for) with a message naming
// the field and stays open, and takes a text that fits.
TEST_P(EnterpriseDialogInBothLanguages, AcceptRefusesATextTheBlockCannotHold) {
    const bool korean = GetParam() == UiLanguage::Korean;
    const struct {
        const char* id;
        const char* field;
    } fields[] = {{"1278", "EAP ID"},
                  {"1279", "EAP PASSWORD"},
                  {"1286", "CA Certificate File Name"},
                  {"1287", "Client Certificate File Name"},
                  {"1288", "Private Key File Name"}};
    const struct {
        QString text;
        bool fileNamesOnly;  // the credentials' edits stop at 64 characters while typing
        const char* english;
        const char* korean;
    } refused[] = {
        {QString(65, QLatin1Char('f')), true, "%1 takes at most 64 characters.",
         "%1은(는) 최대 64자까지 입력할 수 있습니다."},
        {QStringLiteral("correct horse battery"), false,
         "%1 cannot hold a space: the module ends the value at its first space.",
         "%1에는 공백을 넣을 수 없습니다. 모듈은 첫 공백에서 값을 끝냅니다."},
        {QStringLiteral("ca.pem\nx"), false,
         "%1 cannot hold a line break or another control character.",
         "%1에는 줄바꿈이나 다른 제어 문자를 넣을 수 없습니다."},
        {QString::fromUtf8("x\xf0\x9f\x98\x80"), false,
         "%1 holds a character the printer cannot store.",
         "%1에 프린터에 저장할 수 없는 문자가 있습니다."},
    };
    for (const auto& field : fields) {
        for (const auto& text : refused) {
            if (text.fileNamesOnly && std::string_view(field.id) < "1286") {
                continue;
            }
            EnterpriseDialog window;
            window.chooseMethod(2);  // TLS: every field is shown
            window.edit(field.id)->setText(text.text);
            window.control<QAbstractButton>("1")->click();

            const QString message =
                QString::fromUtf8(korean ? text.korean : text.english).arg(field.field);
            ASSERT_EQ(window.messages().size(), 1) << field.id << " " << message.toStdString();
            EXPECT_EQ(window.messages()[0]->text(), message) << field.id;
            EXPECT_EQ(window.messages()[0]->windowTitle(), QStringLiteral("Error"));
            EXPECT_TRUE(window.dialog.isVisible()) << field.id;
            EXPECT_EQ(window.dialog.result(), QDialog::Rejected) << field.id;
            EXPECT_EQ(window.dialog.settings().values, EnterpriseValues{}) << field.id;
            delete window.messages()[0];

            window.type(field.id, QString(64, QLatin1Char('f')));
            window.control<QAbstractButton>("1")->click();
            EXPECT_TRUE(window.messages().empty()) << field.id;
            EXPECT_EQ(window.dialog.result(), QDialog::Accepted) << field.id;
        }
    }
}

// --- Opening and the method rule ---------------------------------------------------------------

TEST(EnterpriseDialog, OpeningShowsTheBlockWithEachTextEndingAtItsSpaceOrCrLf) {
    ModuleSettingsBlock block{};
    put(block, 84, "43");   // 802.1x, authentication Both
    put(block, 191, "41");  // WPA2-ENT, AES
    put(block, 302, "3");   // TTLS
    put(block, 303, "john doe\r\n");
    put(block, 369, "pw");
    put(block, 433, "ca.pem\r\n");
    put(block, 631, "7000");  // provisioning above the list's end; no server
    EnterpriseDialog window(block);

    const struct {
        const char* id;
        const char* text;
    } texts[] = {{"1278", "john"}, {"1279", "pw"}, {"1286", "ca.pem"}, {"1287", ""}, {"1288", ""}};
    for (const auto& row : texts) {
        EXPECT_EQ(window.edit(row.id)->text(), QString::fromLatin1(row.text)) << row.id;
    }
    const struct {
        const char* id;
        int position;
    } selections[] = {{"1277", 3}, {"1280", 4}, {"1282", 3}, {"1290", 0}, {"1292", 0}};
    for (const auto& row : selections) {
        EXPECT_EQ(window.list(row.id)->currentIndex(), row.position) << row.id;
    }
    window.control<QAbstractButton>("1")->click();
    const EnterpriseDigits& digits = window.dialog.settings().digits;
    EXPECT_EQ(digits.authentication, 3);
    EXPECT_EQ(digits.eapFastProvisioning, 7);  // kept as the block has it
    EXPECT_EQ(digits.eapFastMaxServers, 0);
}

TEST(EnterpriseDialog, MethodRuleSetsTheWpaTypeTheCredentialsAndTheFileNames) {
    const struct {
        int method;
        const char* wpaType;
        bool credentials;
        bool caCertificate;
        bool clientFiles;
        EnterpriseDigits digits;
    } cases[] = {
        {0, "None", false, false, false, {0, 3, 1, 1, 0, 0, 0}},
        {1, "WPA2-ENT", true, true, false, {1, 4, 1, 4, 1, 0, 0}},
        {2, "WPA2-ENT", true, true, true, {2, 4, 1, 4, 1, 0, 0}},
        {3, "WPA2-ENT", true, true, false, {3, 4, 1, 4, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ModuleSettingsBlock block{};
        put(block, 84, "01");  // authentication Open System
        put(block, 302, "1");  // PEAP
        put(block, 303, "someone\r\n");
        put(block, 369, "secret");
        EnterpriseDialog window(block);
        window.chooseMethod(c.method);

        EXPECT_EQ(window.list("1280")->currentText(), QString::fromLatin1(c.wpaType)) << c.method;
        for (const char* id : {"1278", "1279"}) {
            EXPECT_EQ(window.control(id)->isEnabled(), c.credentials) << c.method << " " << id;
            EXPECT_EQ(window.edit(id)->maxLength(), c.credentials ? 64 : 32767)
                << c.method << " " << id;
            EXPECT_EQ(window.edit(id)->text().isEmpty(), !c.credentials) << c.method << " " << id;
        }
        for (const char* id : {"1283", "1286"}) {
            EXPECT_EQ(window.shown(id), c.caCertificate) << c.method << " " << id;
        }
        for (const char* id : {"1284", "1287", "1285", "1288"}) {
            EXPECT_EQ(window.shown(id), c.clientFiles) << c.method << " " << id;
        }
        for (const char* id : {"1281", "1282", "1289", "1290", "1291", "1292"}) {
            EXPECT_FALSE(window.shown(id)) << c.method << " " << id;
        }
        window.control<QAbstractButton>("1")->click();
        EXPECT_EQ(window.dialog.settings().digits, c.digits) << c.method;
    }
}

TEST(EnterpriseDialog, AcceptTakesTheTypedTextsAndCancelTakesNothing) {
    EnterpriseDialog window;
    window.chooseMethod(2);
    const struct {
        const char* id;
        const char* text;
    } typed[] = {{"1278", "user@example.org"},
                 {"1279", "pass-phrase"},
                 {"1286", "ca.pem"},
                 {"1287", "client.pem"},
                 {"1288", "client.key"}};
    for (const auto& row : typed) {
        window.type(row.id, QString::fromLatin1(row.text));
    }
    window.control<QAbstractButton>("2")->click();
    EXPECT_EQ(window.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(window.dialog.settings().values, EnterpriseValues{});

    window.dialog.show();
    window.control<QAbstractButton>("1")->click();
    EXPECT_EQ(window.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(window.dialog.settings().values,
              (EnterpriseValues{"user@example.org", "pass-phrase", "ca.pem", "client.pem",
                                "client.key"}));
}

}  // namespace
}  // namespace korrin::test

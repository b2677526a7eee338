// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <functional>
#include <memory>
#include <ostream>

#include "ethernet/search_status.h"
#include "ui_test_support.h"
#include "widget_kit/controls/ce_button_st.h"
#include "widget_kit/dialogs/message_window.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "widget_kit/dialogs/status_msg.h"

namespace korrin {
namespace {

using test::child;
using test::LanguageScope;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// ---- Progress windows ----

struct ProgressCase {
    const char* name;
    std::function<std::unique_ptr<ProgressWindow>()> create;
    UiLanguage language;
    const char* title;
    const char* label;
    const char* labelName;
    const char* barName;
};

void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << c.name;
}

const ProgressCase kProgressCases[] = {
    {"ReadingEnglish", [] { return std::make_unique<CReadingProgress>(); }, UiLanguage::English,
     "Reading Progress...", "Please wait a minite ......", "1089", "1090"},
    {"ReadingKorean", [] { return std::make_unique<CReadingProgress>(); }, UiLanguage::Korean,
     "프린터에서 데이터 읽어 오는 중...", "잠시만 기다려 주십시오.....", "1089", "1090"},
    {"WritingEnglish", [] { return std::make_unique<CWriteProgress>(); }, UiLanguage::English,
     "Writing Progress...", "Please wait a minite ......", "1094", "1093"},
    {"WritingKorean", [] { return std::make_unique<CWriteProgress>(); }, UiLanguage::Korean,
     "프린터에 데이터를 쓰는 중...", "잠시만 기다려 주십시오.....", "1094", "1093"},
    {"LogoDownloadEnglish", [] { return std::make_unique<CLogoDownloadProgress>(); },
     UiLanguage::English, "Downloading NV Logos...",
     "Storing the logos in the printer. Please wait ......", "logoDownloadLabel",
     "logoDownloadBar"},
    {"LogoDownloadKorean", [] { return std::make_unique<CLogoDownloadProgress>(); },
     UiLanguage::Korean, "NV 로고 다운로드 중...",
     "프린터에 로고를 저장하는 중입니다. 잠시만 기다려 주십시오.....", "logoDownloadLabel",
     "logoDownloadBar"},
    {"FirmwareUploadEnglish", [] { return std::make_unique<CFirmwareUploadProgress>(); },
     UiLanguage::English, "Downloading Firmware...",
     "Sending the firmware to the printer. Please wait ......", "firmwareUploadLabel",
     "firmwareUploadBar"},
    {"FirmwareUploadKorean", [] { return std::make_unique<CFirmwareUploadProgress>(); },
     UiLanguage::Korean, "펌웨어 다운로드 중...",
     "프린터에 펌웨어를 보내는 중입니다. 잠시만 기다려 주십시오.....", "firmwareUploadLabel",
     "firmwareUploadBar"},
};

class ProgressWindowTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressWindowTest, ShowsItsTextsAndFollowsThePosition) {
    const ProgressCase& c = GetParam();
    LanguageScope language(c.language);
    const std::unique_ptr<ProgressWindow> window = c.create();
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), text(c.title));
    auto* label = child<QLabel>(window.get(), c.labelName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text(c.label));
    auto* bar = child<QProgressBar>(window.get(), c.barName);
    ASSERT_NE(bar, nullptr);

    window->show();
    window->setRange(0, 6);
    window->setPosition(4);
    EXPECT_EQ(bar->maximum(), 6);
    EXPECT_EQ(bar->value(), 4);
}

INSTANTIATE_TEST_SUITE_P(EveryWindowBothLanguages, ProgressWindowTest,
                         testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return testing::PrintToString(info.param); });

// ---- CStatusMsg: the texts of every mode ----

enum class Ok { Hidden, English, Korean };

struct ModeCase {
    const char* name;
    int mode;
    UiLanguage language;
    const char* title;
    const char* message;
    Ok ok;
    bool waiting;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

const ModeCase kModeCases[] = {
    {"SearchEnglish", 0, UiLanguage::English, "Ethernet Printer Searching...",
     "Now searching printers...", Ok::Hidden, true},
    {"SearchKorean", 0, UiLanguage::Korean, "Tarvo Ethernet 프린터 검색 중...",
     "Tarvo 프린터를 검색 중입니다...", Ok::Hidden, true},
    {"UnknownModeSearchesEnglish", 57, UiLanguage::English, "Ethernet Printer Searching...",
     "Now searching printers...", Ok::Hidden, true},
    {"SaveEnglish", 1, UiLanguage::English, "Printer Saving...", "Now saving....", Ok::Hidden,
     true},
    {"SaveKorean", 1, UiLanguage::Korean, "Tarvo Ethernet 프린터 저장 중...",
     "프린터에 설정 값을 저장 중입니다...", Ok::Hidden, true},
    {"FirmwareEnglish", 3, UiLanguage::English, "Firmware downloading is completed.",
     "Firmware downloading is completed.\nPlease turn off the printer and turn it on again.",
     Ok::English, false},
    {"FirmwareKorean", 3, UiLanguage::Korean, "Tarvo 펌웨어 다운로드 완료",
     "펌웨어가 정상적으로 다운로드 되었습니다.\n정상적인 사용을 위해 프린터를 끈 후 다시 켜 "
     "주십시요.",
     Ok::English, false},
    {"WiFiReadEnglish", 102, UiLanguage::English, "Read Wi-Fi information", "Read Completed !!!",
     Ok::English, false},
    {"WiFiReadKorean", 102, UiLanguage::Korean, "Tarvo Wi-Fi 프린터 정보 읽어오기",
     "프린터에서 읽어오기가 완료되었습니다.", Ok::Korean, false},
    {"WiFiSavedEnglish", 103, UiLanguage::English, "Save Wi-Fi information", "Save Completed !!!",
     Ok::English, false},
    {"WiFiSavedKorean", 103, UiLanguage::Korean, "Tarvo Wi-Fi 정보 저장",
     "프린터에 저장이 완료되었습니다.", Ok::Korean, false},
    {"WiFiSavingEnglish", 104, UiLanguage::English, "Now Saving printer settings...",
     "Now Saving......", Ok::English, false},
    {"WiFiSavingKorean", 104, UiLanguage::Korean, "Tarvo Wi-Fi 정보 저장 중...",
     "프린터에 저장 중입니다......", Ok::Korean, false},
    {"SettingsSavedEnglish", 200, UiLanguage::English, "Printer Settings Saved",
     "Save Completed !!!", Ok::Hidden, false},
    {"SettingsSavedKorean", 200, UiLanguage::Korean, "Tarvo Ethernet 프린터 정보 저장",
     "프린터에 저장이 완료되었습니다.", Ok::Hidden, false},
};

class StatusMsgModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(StatusMsgModeTest, ShowsTheTitleTextAndButtonOfItsMode) {
    const ModeCase& c = GetParam();
    LanguageScope language(c.language);
    CStatusMsg window(c.mode);
    EXPECT_EQ(window.windowTitle(), text(c.title));
    EXPECT_EQ(child<QLabel>(&window, "1144")->text(), text(c.message));
    auto* ok = child<CCeButtonST>(&window, "1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->isHidden(), c.ok == Ok::Hidden);
    if (c.ok != Ok::Hidden) {
        EXPECT_EQ(ok->text(), c.ok == Ok::Korean ? text("확인") : QString("OK"));
    }
    EXPECT_FALSE(ok->icon().isNull());
    EXPECT_EQ(window.isWaiting(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(AllModesBothLanguages, StatusMsgModeTest, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return testing::PrintToString(info.param); });

// ---- CStatusMsg: polling the search and save status ----

struct OutcomeTexts {
    UiLanguage language;
    const char* searchFailedTitle;
    const char* searchFailedText;
    const char* ok;
    const char* saveErrorTitle;
    const char* saveErrorText;
    const char* savedTitle;
    const char* savedText;
};

void PrintTo(const OutcomeTexts& c, std::ostream* out) {
    *out << (c.language == UiLanguage::Korean ? "Korean" : "English");
}

const OutcomeTexts kOutcomeTexts[] = {
    {UiLanguage::English, "Ethernet Printer Searching Results...",
     "Cannot search the ethernet printer.\nPlease check the firewall.\nor\nPlease check the "
     "setting information of printer",
     "OK", "Save Result", "Save Error !!!", "Printer Settings Saved", "Save Completed !!!"},
    {UiLanguage::Korean, "Tarvo Ethernet 프린터 검색 결과...",
     "Tarvo 프린터를 찾을 수가 없습니다.\n방화벽이 설정되어 있는 지 확인 바랍니다.\nor\n"
     "프린터 설정이 정상적으로 되었는 지 확인 바랍니다.",
     "확인", "Tarvo Ethernet 프린터 저장 결과", "프린터에 저장 시 에러가 발생했습니다.",
     "Tarvo Ethernet 프린터 정보 저장", "프린터에 저장이 완료되었습니다."},
};

class StatusMsgOutcomeTest : public testing::TestWithParam<OutcomeTexts> {
protected:
    StatusMsgOutcomeTest() : language_(GetParam().language) {
        SaveConfirmed = false;
        SearchSent = false;
        LastActivityTime = monotonicMilliseconds();
        PrinterFoundCount = 0;
    }

    ~StatusMsgOutcomeTest() override {
        // A window left waiting would leave its cursor to the next test.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    static QString messageOf(CStatusMsg& window) { return child<QLabel>(&window, "1144")->text(); }
    static CCeButtonST* okOf(CStatusMsg& window) { return child<CCeButtonST>(&window, "1"); }
    static bool showsWaitCursor() {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    static void tick(CStatusMsg& window, int times) {
        for (int count = 0; count < times; ++count) {
            window.onTimerTick();
        }
    }

private:
    LanguageScope language_;
};

TEST_P(StatusMsgOutcomeTest, SearchWithoutPrintersReportsOnceQuietFor1500Ms) {
    CStatusMsg window(CStatusMsg::kSearchMode);
    window.show();
    EXPECT_TRUE(showsWaitCursor());

    tick(window, 2);
    EXPECT_TRUE(window.isWaiting()) << "the search is still being sent";

    SearchSent = true;
    LastActivityTime = monotonicMilliseconds() - 1000;
    tick(window, 1);
    EXPECT_TRUE(window.isWaiting()) << "a reply came less than 1.5 s ago";
    EXPECT_TRUE(okOf(window)->isHidden());

    LastActivityTime = monotonicMilliseconds() - 1600;
    tick(window, 1);
    EXPECT_FALSE(window.isWaiting());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), text(GetParam().searchFailedTitle));
    EXPECT_EQ(messageOf(window), text(GetParam().searchFailedText));
    EXPECT_TRUE(okOf(window)->isVisible());
    EXPECT_EQ(okOf(window)->text(), text(GetParam().ok));
    EXPECT_FALSE(showsWaitCursor());

    okOf(window)->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_P(StatusMsgOutcomeTest, SearchThatFoundPrintersClosesAccepted) {
    CStatusMsg window(CStatusMsg::kSearchMode);
    window.show();
    PrinterFoundCount = 2;
    SearchSent = true;
    LastActivityTime = monotonicMilliseconds() - 1600;
    tick(window, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_P(StatusMsgOutcomeTest, UnconfirmedSaveReportsAnErrorOnTheSeventhTick) {
    CStatusMsg window(CStatusMsg::kSaveMode);
    window.show();
    tick(window, 6);
    EXPECT_TRUE(window.isWaiting());
    EXPECT_TRUE(showsWaitCursor());

    tick(window, 1);
    EXPECT_FALSE(window.isWaiting());
    EXPECT_EQ(window.windowTitle(), text(GetParam().saveErrorTitle));
    EXPECT_EQ(messageOf(window), text(GetParam().saveErrorText));
    EXPECT_TRUE(okOf(window)->isHidden());
    EXPECT_FALSE(showsWaitCursor());

    // The OK button stays hidden; the close box dismisses the window.
    SaveConfirmed = true;
    tick(window, 1);
    EXPECT_EQ(messageOf(window), text(GetParam().saveErrorText));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_P(StatusMsgOutcomeTest, ConfirmedSaveReportsCompletion) {
    for (const int confirmingTick : {1, 4, 7}) {
        SaveConfirmed = false;
        CStatusMsg window(CStatusMsg::kSaveMode);
        window.show();
        tick(window, confirmingTick - 1);
        SaveConfirmed = true;
        tick(window, 1);
        EXPECT_EQ(window.windowTitle(), text(GetParam().savedTitle)) << confirmingTick;
        EXPECT_EQ(messageOf(window), text(GetParam().savedText)) << confirmingTick;
        EXPECT_TRUE(okOf(window)->isVisible()) << confirmingTick;
        EXPECT_FALSE(showsWaitCursor()) << confirmingTick;

        SaveConfirmed = false;
        tick(window, 10);
        EXPECT_EQ(messageOf(window), text(GetParam().savedText)) << "a reported save stays";
    }
}

TEST_P(StatusMsgOutcomeTest, ClosingWhileWaitingRestoresTheCursor) {
    CStatusMsg window(CStatusMsg::kSaveMode);
    window.show();
    EXPECT_TRUE(showsWaitCursor());
    window.close();
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_P(StatusMsgOutcomeTest, ItsOwnTimerPollsTheSearchStatus) {
    SearchSent = true;
    LastActivityTime = monotonicMilliseconds() - 5000;
    PrinterFoundCount = 1;
    CStatusMsg window(CStatusMsg::kSearchMode);
    window.show();
    EXPECT_TRUE(test::waitUntil([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, StatusMsgOutcomeTest, testing::ValuesIn(kOutcomeTexts),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(StatusMsgCursor, AWindowNeverShownLeavesOtherOverrideCursorsAlone) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    { CStatusMsg window(CStatusMsg::kSearchMode); }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
}

// ---- CMessage ----

struct MessageCase {
    UiLanguage language;
    const char* title;
    const char* message;
    const char* ok;
};

TEST(Message, ShowsTheFactoryResetNoticeInBothLanguages) {
    const MessageCase cases[] = {
        {UiLanguage::English, "Factory settting completed", "Printer is reset to factory settings.",
         "OK"},
        {UiLanguage::Korean, "Wi-Fi 초기화 완료", "프린터의 와이파이 값이 초기화 되었습니다.",
         "확인"},
    };
    for (const MessageCase& c : cases) {
        LanguageScope language(c.language);
        CMessage window;
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(window.windowTitle(), text(c.title));
        EXPECT_EQ(child<QLabel>(&window, "1303")->text(), text(c.message));
        auto* ok = child<CCeButtonST>(&window, "1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), text(c.ok));
        EXPECT_FALSE(ok->icon().isNull());
    }
}

}  // namespace
}  // namespace korrin

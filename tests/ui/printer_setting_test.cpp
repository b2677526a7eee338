// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The command-string settings window against the virtual printer on a serial pseudo-terminal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/velcor_dlg.h"
#include "settings/command_string/printer_setting.h"
#include "settings/command_string/printer_tab_capture.h"
#include "settings/command_string/printer_tab_extended_option.h"
#include "settings/command_string/printer_tab_korean.h"
#include "settings/command_string/printer_tab_options.h"
#include "settings/command_string/printer_tab_serial.h"
#include "settings/direct/xprt_setting.h"
#include "ui_test_support.h"
#include "virtual_printer/settings_records.h"
#include "virtual_printer/virtual_printer.h"
#include "widget_kit/controls/tab_controls.h"
#include "widget_kit/dialogs/progress_windows.h"

namespace korrin::test {
namespace {

// A read or a save of the records, with the pause after it.
constexpr int kExchangeBoundMs = 10000;
// A printer that stops answering is given up after the core's bound.
constexpr int kSilenceBoundMs = kPatientReplyBoundMs + kExchangeBoundMs;

// A virtual printer of the given model on the pseudo-terminal that COM1 resolves to.
struct PrinterOnCom1 {
    vp::VirtualPrinter printer;
    EnvironmentScope com1;

    explicit PrinterOnCom1(ModelCode model)
        : com1("KORRIN_COM1", QByteArray::fromStdString(printer.serveSerial())) {
        vp::imitateModel(printer, model);
    }
    void silenceFrom(vp::RecordCommand command) {
        vp::RecordsConfig config = printer.settingsRecords().config();
        config.silentFrom = command;
        printer.settingsRecords().setConfig(config);
    }
    bool received(vp::RecordCommand command) {
        const auto commands = printer.settingsRecords().received();
        return std::any_of(commands.begin(), commands.end(),
                           [command](const auto& entry) { return entry.command == command; });
    }
};

ConnectionSettings com1Settings() {
    ConnectionSettings settings;
    settings.portText = "COM1";
    return settings;
}

// The settings window over COM1, shown, with the progress positions of its exchanges.
struct SettingsWindow {
    CPrinterSetting dialog{sessionOver(ConnectionKind::Serial, com1Settings())};
    std::vector<int> progressPositions;

    SettingsWindow() {
        dialog.show();
        watchProgress();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(dialog, id);
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    CMyTabCtrl* tabs() { return control<CMyTabCtrl>("1021"); }
    bool saveEnabled() { return button("1023")->isEnabled(); }
    QMessageBox* message() { return dialog.findChild<QMessageBox*>(QStringLiteral("message")); }
    bool busy() { return dialog.findChild<ProgressWindow*>() != nullptr; }

    // Records every position of the progress window that is up now.
    void watchProgress() {
        auto* progress = dialog.findChild<ProgressWindow*>();
        ASSERT_NE(progress, nullptr);
        QObject::connect(progress->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                         [this](int position) { progressPositions.push_back(position); });
    }
    void waitForPages() {
        ASSERT_TRUE(
            waitUntil([this] { return tabs()->pageCount() > 0 && !busy(); }, kExchangeBoundMs));
    }
    void showPage(int index) { tabs()->setCurrentIndex(index); }
    void save() {
        progressPositions.clear();
        button("1023")->click();
        watchProgress();
        ASSERT_TRUE(waitUntil([this] { return message() != nullptr; }, kSilenceBoundMs));
    }
    QStringList tabCaptions() {
        QStringList captions;
        for (int index = 0; index < tabs()->count(); ++index) {
            captions << tabs()->tabText(index);
        }
        return captions;
    }
};

// ---- Pages by model and language ----

struct PageSetCase {
    const char* name;
    ModelCode model;
    UiLanguage language;
    QStringList tabs;
    bool koreaRead;
};

void PrintTo(const PageSetCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<PageSetCase>& pageSetCases() {
    static const std::vector<PageSetCase> cases{
        {"K520English",
         ModelCode::K520,
         UiLanguage::English,
         {"Options Settings", "Serial Settings", "Capture Data"},
         false},
        {"K520Korean",
         ModelCode::K520,
         UiLanguage::Korean,
         {"프린터 옵션 설정", "시리얼 설정", "한국어 확장 기능", "데이터 캡처 기능"},
         true},
        {"Px207English",
         ModelCode::PX207,
         UiLanguage::English,
         {"Options Settings", "Serial Settings", "Extended Options Settings", "Capture Data"},
         false},
        {"Px207Korean",
         ModelCode::PX207,
         UiLanguage::Korean,
         {"프린터 옵션 설정", "시리얼 설정", "프린터 옵션 확장", "데이터 캡처"},
         false},
    };
    return cases;
}

class SettingsWindowPages : public testing::TestWithParam<PageSetCase> {
protected:
    LanguageScope language{GetParam().language};
};

INSTANTIATE_TEST_SUITE_P(ModelsAndLanguages, SettingsWindowPages, testing::ValuesIn(pageSetCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsWindowPages, ReadsThePrinterAndOffersThePagesOfItsModelAndLanguage) {
    const PageSetCase& c = GetParam();
    PrinterOnCom1 com1(c.model);
    SettingsWindow window;
    EXPECT_EQ(window.tabs()->pageCount(), 0);
    EXPECT_FALSE(window.button("1")->isEnabled());

    window.waitForPages();

    EXPECT_EQ(window.tabCaptions(), c.tabs);
    EXPECT_NE(qobject_cast<CPrinterTabOptions*>(window.tabs()->widget(0)), nullptr);
    EXPECT_NE(qobject_cast<CPrinterTabSerial*>(window.tabs()->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<CPrinterTabCapture*>(window.tabs()->widget(c.tabs.size() - 1)), nullptr);
    if (c.tabs.size() > 3) {
        QWidget* third = window.tabs()->widget(2);
        EXPECT_NE(c.model == ModelCode::PX207
                      ? qobject_cast<QWidget*>(qobject_cast<CPrinterTabExtendedOption*>(third))
                      : qobject_cast<CPrinterTabKorean*>(third),
                  nullptr);
    }
    EXPECT_EQ(window.tabs()->visiblePageIndex(), 0);
    EXPECT_EQ(com1.received(vp::RecordCommand::KoreaRead), c.koreaRead);
    EXPECT_EQ(window.control<QLabel>("1101")->text(),
              c.model == ModelCode::PX207 ? "ZN-PX207" : "ZN-K520");

    EXPECT_EQ(window.dialog.windowTitle(),
              inLanguage(c.language, "Configuration Settings", "메모리 저장 다이얼로그"));
    EXPECT_EQ(
        window.button("1023")->text(),
        inLanguage(c.language, "Save Modified Printer Settings", "변경된 프린터 설정값 저장하기"));
    EXPECT_EQ(window.button("1")->text(), "E&xit");
    EXPECT_FALSE(window.saveEnabled());
    EXPECT_TRUE(window.button("1")->isEnabled());
    EXPECT_TRUE(window.button("1")->property("default").toBool());
    ASSERT_FALSE(window.progressPositions.empty());
    EXPECT_TRUE(std::is_sorted(window.progressPositions.begin(), window.progressPositions.end()));
    EXPECT_EQ(window.progressPositions.back(), 100);

    QTest::keyClick(&window.dialog, Qt::Key_Escape);
    EXPECT_TRUE(window.dialog.isVisible());
    window.button("1")->click();
    EXPECT_FALSE(window.dialog.isVisible());
}

// ---- The save button ----

TEST(SettingsWindow, SaveIsEnabledExactlyWhileAValueDiffersFromTheOneRead) {
    PrinterOnCom1 com1(ModelCode::K520);
    SettingsWindow window;
    window.waitForPages();
    auto* baud = window.control<QComboBox>("1026");
    const int baudRead = baud->currentIndex();

    // The printer's density is "Normal".
    window.button("1045")->click();
    EXPECT_TRUE(window.saveEnabled());
    window.button("1046")->click();
    EXPECT_FALSE(window.saveEnabled());

    window.showPage(1);
    baud->setCurrentText("2400");
    EXPECT_TRUE(window.saveEnabled());
    window.showPage(0);
    window.button("1047")->click();
    window.button("1046")->click();
    EXPECT_TRUE(window.saveEnabled());

    window.showPage(1);
    baud->setCurrentIndex(baudRead);
    EXPECT_FALSE(window.saveEnabled());
}

TEST(SettingsWindow, CapturePageHidesTheSaveButtonInItsState) {
    PrinterOnCom1 com1(ModelCode::K520);
    SettingsWindow window;
    window.waitForPages();
    QAbstractButton* save = window.button("1023");
    window.button("1045")->click();

    window.showPage(window.tabs()->pageCount() - 1);
    EXPECT_TRUE(save->isHidden());
    window.showPage(1);
    EXPECT_FALSE(save->isHidden());
    EXPECT_TRUE(save->isEnabled());
}

// ---- Saving ----

// One edit: click a radio button (list index -1) or select a list's item.
struct Edit {
    int page;
    const char* id;
    int listIndex;
};

struct SaveCase {
    const char* name;
    ModelCode model;
    UiLanguage language;
    std::vector<Edit> edits;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<SaveCase>& saveCases() {
    static const std::vector<SaveCase> cases{
        // The printer holds density 1, 38400 baud and melodyType 1 (internal).
        {"K520Korean",
         ModelCode::K520,
         UiLanguage::Korean,
         {{0, "1047", -1}, {0, "1314", 3}, {1, "1026", 1}, {2, "1305", -1}}},
        // It holds beepAfterCut 2, parity odd and melody volume "MAX".
        {"Px207English",
         ModelCode::PX207,
         UiLanguage::English,
         {{0, "1055", -1}, {1, "1027", 2}, {2, "1431", 0}}},
    };
    return cases;
}

class SettingsWindowSave : public testing::TestWithParam<SaveCase> {
protected:
    LanguageScope language{GetParam().language};
};

INSTANTIATE_TEST_SUITE_P(ModelsAndLanguages, SettingsWindowSave, testing::ValuesIn(saveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

void apply(SettingsWindow& window, const Edit& edit) {
    window.showPage(edit.page);
    if (edit.listIndex < 0) {
        window.button(edit.id)->click();
    } else {
        window.control<QComboBox>(edit.id)->setCurrentIndex(edit.listIndex);
    }
}

void expectShown(SettingsWindow& window, const Edit& edit) {
    if (edit.listIndex < 0) {
        EXPECT_TRUE(window.button(edit.id)->isChecked()) << edit.id;
    } else {
        EXPECT_EQ(window.control<QComboBox>(edit.id)->currentIndex(), edit.listIndex) << edit.id;
    }
}

TEST_P(SettingsWindowSave, SavedEditsAreWhatAFreshReadShows) {
    const SaveCase& c = GetParam();
    PrinterOnCom1 com1(c.model);
    {
        SettingsWindow window;
        window.waitForPages();
        for (const Edit& edit : c.edits) {
            apply(window, edit);
        }
        ASSERT_TRUE(window.saveEnabled());

        window.save();

        QMessageBox* message = window.message();
        EXPECT_EQ(message->text(), inLanguage(c.language, "Success to write Memory.",
                                              "정상적으로 메모리에 저장되었습니다."));
        EXPECT_EQ(message->windowTitle(), inLanguage(c.language, "Success", "성공"));
        EXPECT_FALSE(window.saveEnabled());
        EXPECT_FALSE(window.busy());
        ASSERT_FALSE(window.progressPositions.empty());
        EXPECT_EQ(window.progressPositions.back(), 100);
        message->accept();

        // The saved values are the new reference: the edited value is no change any more.
        apply(window, c.edits.front());
        EXPECT_FALSE(window.saveEnabled());
    }
    SettingsWindow fresh;
    fresh.waitForPages();
    for (const Edit& edit : c.edits) {
        fresh.showPage(edit.page);
        expectShown(fresh, edit);
    }
}

// ---- A printer that does not answer, or cannot be reached ----

struct FailureCase {
    const char* name;
    UiLanguage language;
    std::optional<vp::RecordCommand> silentFrom;  // nullopt: the device file does not exist
    const char* english;
    const char* korean;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kMissingDevice = "/nonexistent/korrin-test-tty";

const FailureCase kReadFailures[] = {
    {"SilentKorean", UiLanguage::Korean, vp::RecordCommand::SerialRead, "",
     "프린터가 응답하지 않습니다."},
    {"MissingDeviceEnglish", UiLanguage::English, std::nullopt, "Serial Port Open Failed !!!", ""},
    {"MissingDeviceKorean", UiLanguage::Korean, std::nullopt, "", "시리얼 포트 열기 실패 !!!"},
};

class SettingsWindowReadFailure : public testing::TestWithParam<FailureCase> {
protected:
    LanguageScope language{GetParam().language};
};

INSTANTIATE_TEST_SUITE_P(Failures, SettingsWindowReadFailure, testing::ValuesIn(kReadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsWindowReadFailure, ReportsItAndClosesWithNothingToEdit) {
    const FailureCase& c = GetParam();
    PrinterOnCom1 com1(ModelCode::K520);
    std::optional<EnvironmentScope> missing;
    if (c.silentFrom) {
        com1.silenceFrom(*c.silentFrom);
    } else {
        missing.emplace("KORRIN_COM1", QByteArray(kMissingDevice));
    }
    SettingsWindow window;

    // The read runs off this thread: the window keeps handling events meanwhile.
    bool timerFired = false;
    QTimer::singleShot(0, &window.dialog, [&timerFired] { timerFired = true; });
    EXPECT_TRUE(waitUntil([&] { return timerFired; }, 1000));
    EXPECT_TRUE(window.busy());
    window.dialog.close();
    EXPECT_TRUE(window.dialog.isVisible());

    ASSERT_TRUE(waitUntil([&] { return window.message() != nullptr; }, kSilenceBoundMs));
    QMessageBox* message = window.message();
    EXPECT_EQ(message->text(), inLanguage(c.language, c.english, c.korean));
    EXPECT_EQ(message->windowTitle(), inLanguage(c.language, "Error", "에러"));
    EXPECT_EQ(message->detailedText().contains(kMissingDevice), !c.silentFrom.has_value());
    EXPECT_EQ(window.tabs()->pageCount(), 0);
    EXPECT_TRUE(window.dialog.isVisible());

    message->accept();
    EXPECT_TRUE(waitUntil([&] { return !window.dialog.isVisible(); }, 1000));
}

TEST(SettingsWindow, AFailedSaveKeepsTheWindowOpenWithItsEdits) {
    PrinterOnCom1 com1(ModelCode::K520);
    SettingsWindow window;
    window.waitForPages();
    window.button("1047")->click();
    com1.silenceFrom(vp::RecordCommand::SelectAndAskModelId);

    window.save();

    EXPECT_EQ(window.message()->text(), "The printer does not answer.");
    EXPECT_EQ(window.message()->windowTitle(), "Error");
    EXPECT_TRUE(window.dialog.isVisible());
    EXPECT_TRUE(window.saveEnabled());
    EXPECT_TRUE(window.button("1047")->isChecked());
    EXPECT_TRUE(window.button("1")->isEnabled());
}

// Types digit over the first octet of the subnet mask control, as a user does.
void typeFirstMaskOctet(SettingsWindow& window, Qt::Key digit) {
    window.showPage(1);
    auto* octet = window.control("1115")->findChild<QLineEdit*>(QStringLiteral("octet0"));
    octet->setFocus();
    octet->selectAll();
    QTest::keyClick(octet, digit);
}

TEST(SettingsWindow, ASubnetMaskWithAGapIsRefusedAndNothingIsWritten) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Korean}) {
        LanguageScope scope{language};
        PrinterOnCom1 com1(ModelCode::K520);
        SettingsWindow window;
        window.waitForPages();
        typeFirstMaskOctet(window, Qt::Key_0);
        com1.printer.settingsRecords().clearReceived();

        window.save();

        EXPECT_EQ(window.message()->text(),
                  inLanguage(language,
                             "The subnet mask is not valid: its one bits must come first, without "
                             "a gap (255.255.255.0).",
                             "서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 비트가 "
                             "앞에서부터 끊김 없이 이어져야 합니다."));
        EXPECT_TRUE(com1.printer.settingsRecords().received().empty());
        EXPECT_TRUE(window.saveEnabled());
        window.message()->accept();
    }
}

// A printer that holds a value that is no mask still takes a save that leaves it alone.
TEST(SettingsWindow, AMaskAsThePrinterReportedItIsWrittenBack) {
    PrinterOnCom1 com1(ModelCode::K520);
    vp::RecordsMemory memory = vp::defaultRecordsMemory();
    memory.ethernet[ethernet_layout::kSubnetMask] = 0;
    com1.printer.settingsRecords().setState(memory);
    SettingsWindow window;
    window.waitForPages();
    window.button("1047")->click();

    window.save();

    EXPECT_EQ(window.message()->text(), "Success to write Memory.");
    EXPECT_TRUE(com1.received(vp::RecordCommand::EthernetWrite));
    EXPECT_EQ(com1.printer.settingsRecords().state().ethernet[ethernet_layout::kSubnetMask], 0);
}

TEST(SettingsWindow, AReplyNoControlCanShowIsReportedWithWhatIsWrong) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Korean}) {
        LanguageScope scope{language};
        PrinterOnCom1 com1(ModelCode::K520);
        vp::RecordsMemory memory = vp::defaultRecordsMemory();
        memory.ethernet[ethernet_layout::kDhcp] = 5;
        com1.printer.settingsRecords().setState(memory);
        SettingsWindow window;

        ASSERT_TRUE(waitUntil([&] { return window.message() != nullptr; }, kExchangeBoundMs));
        EXPECT_EQ(window.message()->text(),
                  inLanguage(language, "The printer sent a reply that Korrin cannot read.",
                             "프린터가 보낸 응답을 읽을 수 없습니다."));
        EXPECT_EQ(window.message()->detailedText(), "Value out of range: dhcp 5 outside 0..1");
        EXPECT_EQ(window.tabs()->pageCount(), 0);
        window.message()->accept();
    }
}

// ---- Opened from the main window ----

TEST(SettingsWindow, ReadPrinterSettingsOpensTheWindowOfThePrintersFamily) {
    for (int directCommand : {0, 1}) {
        SCOPED_TRACE(directCommand);
        PrinterOnCom1 com1(ModelCode::K520);
        SessionState session;
        CVelcorDlg mainWindow(session);
        auto* check = mainWindow.findChild<QAbstractButton*>(QStringLiteral("1001"));
        auto* read = mainWindow.findChild<QAbstractButton*>(QStringLiteral("1020"));
        check->click();
        ASSERT_TRUE(waitUntil([&] { return read->isEnabled(); }, kExchangeBoundMs));
        session.printer.family =
            directCommand == 1 ? PrinterFamily::DirectCommand : PrinterFamily::CommandString;

        read->click();

        EXPECT_FALSE(read->isEnabled());
        EXPECT_TRUE(check->isEnabled());
        auto* directWindow = mainWindow.findChild<CXprtSetting*>();
        ASSERT_EQ(directWindow != nullptr, directCommand == 1);
        if (directWindow != nullptr) {
            EXPECT_TRUE(directWindow->isVisible());
            EXPECT_EQ(directWindow->windowModality(), Qt::WindowModal);
            directWindow->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
            EXPECT_TRUE(
                waitUntil([&] { return mainWindow.findChild<CXprtSetting*>() == nullptr; }, 1000));
        }
        auto* settingsWindow = mainWindow.findChild<CPrinterSetting*>();
        ASSERT_EQ(settingsWindow != nullptr, directCommand == 0);
        if (settingsWindow != nullptr) {
            EXPECT_TRUE(settingsWindow->isVisible());
            EXPECT_EQ(settingsWindow->windowModality(), Qt::WindowModal);
            auto* tabs = settingsWindow->findChild<CMyTabCtrl*>();
            ASSERT_TRUE(waitUntil([&] { return tabs->pageCount() > 0; }, kExchangeBoundMs));
            EXPECT_TRUE(com1.received(vp::RecordCommand::PrinterRead));
            settingsWindow->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
            EXPECT_TRUE(waitUntil(
                [&] { return mainWindow.findChild<CPrinterSetting*>() == nullptr; }, 1000));
        }
    }
}

}  // namespace
}  // namespace korrin::test

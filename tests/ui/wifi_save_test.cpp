// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Saving the Wi-Fi module window's settings to the module of the virtual printer over serial and
// USB, the failures of the write, and the INI export when the window goes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "widget_kit/ip_address_edit.h"
#include "wifi_module/module_save.h"
#include "wifi_round_trip_cases.h"
#include "wifi_window_fixture.h"

namespace korrin::test {
namespace {

namespace fs = std::filesystem;

// A write the module never answers ends after 4000 empty polls of 10 ms.
constexpr int kSilentWriteBoundMs = 60000;

// A printer that is no PX207: its band list is "2.4GHz", "5GHz".
vp::PrinterConfig plainPrinter() {
    vp::PrinterConfig config;
    config.identityReply = "QR880HAN V510";
    return config;
}

// Opens the port and reads the module's settings into the window.
void openAndRead(WiFiWindow& window, ModulePrinter& printer) {
    window.openPort(printer.port());
    window.click("1218");
    ASSERT_NE(window.status(), nullptr);
    delete window.status();
}

// A choice as the user makes it; a message it brings is closed.
void chooseAt(WiFiWindow& window, const char* id, int position) {
    QComboBox* list = window.list(id);
    list->setCurrentIndex(position);
    emit list->activated(position);
    window.closeMessages();
}

void choose(WiFiWindow& window, const char* id, const char* entry) {
    const int position = window.list(id)->findText(QString::fromUtf8(entry));
    ASSERT_GE(position, 0) << id << " has no " << entry;
    chooseAt(window, id, position);
}

void type(WiFiWindow& window, const char* id, const char* text) {
    auto* edit = window.control<QLineEdit>(id);
    ASSERT_TRUE(edit->isEnabled()) << id;
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

std::string blockBytes(const ModuleSettingsBlock& block, std::size_t offset, std::size_t length) {
    return std::string(block.begin() + static_cast<long>(offset),
                       block.begin() + static_cast<long>(offset + length));
}

struct SavedBytes {
    std::size_t offset;
    std::string bytes;
};

struct ShownControl {
    const char* id;
    const char* text;
};

struct SaveRow {
    const char* name;
    std::function<void(WiFiWindow&)> edit;
    std::vector<SavedBytes> stored;   // in the module's block afterwards
    std::vector<ShownControl> shown;  // after reading it again
};

const SaveRow kSaveRows[] = {
    {"SSID, WEP64 and key 2 typed as characters",
     [](WiFiWindow& window) {
         type(window, "1164", "Lobby 2");
         choose(window, "1270", "2.4GHz");
         choose(window, "1170", "WEP64");
         chooseAt(window, "1172", 1);  // key 2, named in the interface's language
         choose(window, "1178", "ASCII");
         type(window, "1174", "abcde");
     },
     {{14, "Lobby 2\r\n"},
      {84, "1"},
      {86, "2"},
      {113, "6162636465" + std::string(16, '\0')},
      {673, "2"}},
     // Save stores the WPA authentication "5" in infrastructure mode; the read shows WEP64.
     {{"1164", "Lobby 2"}, {"1270", "2.4GHz"}, {"1170", "WEP64"}}},
    {"WPA on 5 GHz in the USA, channel 149",
     [](WiFiWindow& window) {
         type(window, "1164", "Terrace");
         choose(window, "1270", "5GHz");
         choose(window, "1274", "USA");
         choose(window, "1276", "149");
         choose(window, "1170", "WPA");
         type(window, "1187", "correct horse");
     },
     {{14, "Terrace\r\n"},
      {84, "3"},
      {191, "52"},
      {193, "correct horse" + std::string(51, '\0')},
      {670, "1497US"}},
     {{"1164", "Terrace"}, {"1170", "WPA"}, {"1270", "5GHz"}, {"1274", "USA"}, {"1276", "149"}}},
};

class WiFiSaveEndToEnd : public testing::TestWithParam<std::tuple<ConnectionKind, UiLanguage>> {
protected:
    LanguageScope language{std::get<1>(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(
    LinksAndLanguages, WiFiSaveEndToEnd,
    testing::Combine(testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                     testing::Values(UiLanguage::English, UiLanguage::Korean)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == ConnectionKind::Serial ? "Serial" : "Usb") +
               (std::get<1>(info.param) == UiLanguage::Korean ? "Korean" : "English");
    });

// Read, change, save, read again: the module holds the change and the window shows it.
TEST_P(WiFiSaveEndToEnd, SavedSettingsReadBackChanged) {
    for (const SaveRow& row : kSaveRows) {
        ModulePrinter printer(std::get<0>(GetParam()), plainPrinter());
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        openAndRead(window, printer);
        row.edit(window);
        window.click("1219");

        ASSERT_TRUE(window.messages().empty()) << window.messageTexts().join('|').toStdString();
        ASSERT_NE(window.status(), nullptr) << row.name;
        EXPECT_EQ(window.status()->mode(), CStatusMsg::kWiFiSavedMode) << row.name;
        EXPECT_EQ(window.control<QProgressBar>("1236")->value(), 100) << row.name;
        const ModuleSettingsBlock stored = printer.module().state().block;
        for (const SavedBytes& bytes : row.stored) {
            EXPECT_EQ(blockBytes(stored, bytes.offset, bytes.bytes.size()), bytes.bytes)
                << row.name << " at " << bytes.offset;
        }
        EXPECT_EQ(state.workingBlock, stored) << row.name;
        delete window.status();

        window.click("1221");
        openAndRead(window, printer);
        for (const ShownControl& control : row.shown) {
            QWidget* widget = window.control(control.id);
            const QString shown = qobject_cast<QComboBox*>(widget) != nullptr
                                      ? window.shown(control.id)
                                      : window.text(control.id);
            EXPECT_EQ(shown, QString::fromUtf8(control.text)) << row.name << " " << control.id;
        }
    }
}

// Save sends back what was read, byte for byte, reserved bytes included, apart from the WPA
// digits the infrastructure mode leaves to the module. The SSID's padding, which the read cleaned
// up to 00 bytes, goes back as the spaces the module keeps there.
TEST(WiFiSave, AnUnchangedSaveSendsBackWhatWasRead) {
    ModulePrinter printer(ConnectionKind::Usb);
    printer.putInBlock(261, "reserved bytes are kept!!");
    printer.putInBlock(676, "and these as well");
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    openAndRead(window, printer);
    ModuleSettingsBlock expected = printer.module().state().block;
    window.click("1219");

    ASSERT_NE(window.status(), nullptr);
    expected[191] = '5';
    expected[192] = '2';
    EXPECT_EQ(printer.module().state().block, expected);
}

// After a save on 5 GHz the band list shows "5GHz", also on a PX207, whose second entry is
// "2.4GHz Only".
TEST(WiFiSave, AFiveGigahertzSaveShowsTheFiveGigahertzEntryOfEitherBandList) {
    for (const bool px207 : {true, false}) {
        ModulePrinter printer(ConnectionKind::Usb, px207 ? vp::PrinterConfig{} : plainPrinter());
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        openAndRead(window, printer);
        ASSERT_EQ(state.extendedBandChoice, px207);
        choose(window, "1270", "5GHz");
        window.click("1219");

        ASSERT_NE(window.status(), nullptr) << px207;
        delete window.status();
        EXPECT_EQ(window.shown("1270"), QStringLiteral("5GHz")) << px207;
    }
}

struct WriteFaultRow {
    const char* name;
    std::function<void(ModulePrinter&)> fault;
    int boundMs;
    const char* english;
    const char* korean;
};

class WiFiSaveFailures : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, WiFiSaveFailures,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

// The working block keeps the controls' values either way; with bad framing the user learns that
// what the module stored is unknown.
TEST_P(WiFiSaveFailures, AFailedWriteShowsWhyAndKeepsTheWorkingBlock) {
    const WriteFaultRow rows[] = {
        {"bad framing",
         [](ModulePrinter& printer) {
             printer.fitModule([](auto& m) { m.fault = vp::ModuleReplyFault::BadStx; });
         },
         kExchangeBoundMs,
         "The module's answer could not be read. Read the settings again to see what the module "
         "stored.",
         "모듈의 응답을 읽을 수 없습니다. 모듈에 저장된 값을 확인하려면 설정을 다시 읽어 주세요."},
        {"no reply",
         [](ModulePrinter& printer) { printer.fitModule([](auto& m) { m.fitted = false; }); },
         kSilentWriteBoundMs, "Saving Error!!!", "Saving Error!!!"},
    };
    for (const WriteFaultRow& row : rows) {
        if (GetParam() == UiLanguage::Korean && std::string_view(row.name) == "no reply") {
            continue;  // the same English text, and a long wait
        }
        ModulePrinter printer(ConnectionKind::Usb);
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        openAndRead(window, printer);
        type(window, "1164", "Changed");
        row.fault(printer);
        window.button("1219")->click();
        ASSERT_TRUE(waitUntil([&] { return window.idle(); }, row.boundMs)) << row.name;

        EXPECT_EQ(window.messageTexts(),
                  QStringList{inLanguage(GetParam(), row.english, row.korean)})
            << row.name;
        EXPECT_EQ(window.status(), nullptr) << row.name;
        EXPECT_EQ(readText(state.workingBlock, ModuleField::Ssid), "Changed") << row.name;
        EXPECT_EQ(window.text("1164"), QStringLiteral("Changed")) << row.name;
        EXPECT_TRUE(window.enabled("1219")) << row.name;
    }
}

// A value the module's block cannot hold as it is stops Save with a message naming the field,
// before anything is sent: typed, or read from a block that holds it.
TEST_P(WiFiSaveFailures, AValueTheBlockCannotHoldStopsTheSaveNamingTheField) {
    const struct {
        const char* name;
        std::function<void(ModulePrinter&)> stored;
        std::function<void(WiFiWindow&)> edit;
        const char* english;
        const char* korean;
    } rows[] = {
        {"an SSID with a line break", [](ModulePrinter&) {},
         [](WiFiWindow& window) {
             window.control<QLineEdit>("1164")->setText(QStringLiteral("Front\ndesk"));
         },
         "SSID cannot hold a line break or another control character.",
         "SSID에는 줄바꿈이나 다른 제어 문자를 넣을 수 없습니다."},
        {"a WPA key of 7 characters", [](ModulePrinter&) {},
         [](WiFiWindow& window) {
             choose(window, "1170", "WPA");
             type(window, "1187", "1234567");
         },
         "WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex characters",
         "WPA 키는 8 ~ 64 문자입니다."},
        {"an EAP identity with a tab, as read",
         [](ModulePrinter& printer) { printer.putInBlock(303, "ali\tce\r\n"); }, [](WiFiWindow&) {},
         "EAP ID cannot hold a line break or another control character.",
         "EAP ID에는 줄바꿈이나 다른 제어 문자를 넣을 수 없습니다."},
    };
    for (const auto& row : rows) {
        ModulePrinter printer(ConnectionKind::Usb);
        row.stored(printer);
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        openAndRead(window, printer);
        row.edit(window);
        window.click("1219");

        ASSERT_EQ(window.messages().size(), 1) << row.name;
        EXPECT_EQ(window.messages()[0]->windowTitle(), QStringLiteral("Error")) << row.name;
        EXPECT_EQ(window.messageTexts()[0], inLanguage(GetParam(), row.english, row.korean))
            << row.name;
        EXPECT_EQ(printer.commands(),
                  (Commands{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::ReadBlock}))
            << row.name;
    }
}

// A key that breaks its rule stops Save before anything is sent; the fields before it stay in
// the working block.
TEST(WiFiSave, AKeyThatBreaksItsRuleStopsTheSave) {
    ModulePrinter printer(ConnectionKind::Serial);
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    openAndRead(window, printer);
    type(window, "1164", "Kept");
    choose(window, "1170", "WEP128");
    type(window, "1173", "0123");
    window.click("1219");

    ASSERT_EQ(window.messages().size(), 1);
    EXPECT_EQ(window.messages()[0]->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(window.messageTexts()[0], QStringLiteral("Key Length is not matched"));
    EXPECT_EQ(printer.commands(),
              (Commands{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::ReadBlock}));
    EXPECT_EQ(readText(state.workingBlock, ModuleField::Ssid), "Kept");
    EXPECT_EQ(state.workingBlock[84], '2');
}

// A mask typed into the netmask control, which the module's DHCP leaves disabled.
void editMask(WiFiWindow& window, const IpAddressEdit::Octets& mask) {
    auto* edit = window.control<IpAddressEdit>("1165");
    edit->setAddress(mask);
    emit edit->addressEdited();
}

TEST_P(WiFiSaveFailures, ASubnetMaskWithAGapIsRefused) {
    ModulePrinter printer(ConnectionKind::Usb);
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    openAndRead(window, printer);
    editMask(window, {0, 255, 255, 0});
    window.click("1219");

    EXPECT_EQ(window.messageTexts(),
              QStringList{inLanguage(GetParam(),
                                     "The subnet mask is not valid: its one bits must come first, "
                                     "without a gap (255.255.255.0).",
                                     "서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 "
                                     "비트가 앞에서부터 끊김 없이 이어져야 합니다.")});
    EXPECT_EQ(window.status(), nullptr);
    EXPECT_EQ(printer.commands(),
              (Commands{WiFiModuleCommand::EnterSettingsMode, WiFiModuleCommand::ReadBlock}));
}

// A module that holds a value that is no mask takes a save that leaves it alone.
TEST(WiFiSave, AMaskAsTheModuleReportedItIsWrittenBack) {
    ModulePrinter printer(ConnectionKind::Usb);
    printer.putInBlock(57, "00FFFF00");
    WiFiModuleProgramState state;
    WiFiWindow window(&state);
    openAndRead(window, printer);
    type(window, "1164", "Changed");
    window.click("1219");

    ASSERT_NE(window.status(), nullptr);
    EXPECT_EQ(blockBytes(printer.module().state().block, 57, 8), "00FFFF00");
    EXPECT_EQ(readText(printer.module().state().block, ModuleField::Ssid), "Changed");
}

// --- The INI export when the window goes ---------------------------------------------------------

// The current directory, moved into a directory of the test's own for its lifetime.
class ScratchCurrentDirectory {
public:
    ScratchCurrentDirectory() : previous_(QDir::currentPath()) {
        std::string pattern = (fs::temp_directory_path() / "korrin-ui-ini-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        QDir::setCurrent(QString::fromStdString(path_.string()));
    }
    ~ScratchCurrentDirectory() {
        QDir::setCurrent(previous_);
        fs::remove_all(path_);
    }
    fs::path profile() const { return path_ / kModuleProfileFile; }
    std::string read() const {
        std::ostringstream text;
        text << std::ifstream(profile(), std::ios::binary).rdbuf();
        return text.str();
    }
    bool empty() const { return fs::is_empty(path_); }

private:
    QString previous_;
    fs::path path_;
};

// The message of a key that stops the export, over no window: the Wi-Fi window is gone.
QStringList topLevelMessages() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box != nullptr && box->objectName() == QStringLiteral("message")) {
            texts << box->text();
            delete box;
        }
    }
    return texts;
}

TEST(WiFiSaveExport, ClosingTheWindowUpdatesAnExistingIniFileOnly) {
    const std::string keysRead =
        "[Site]\nName=Front\n[WiFiInfo]\nSSID=Exported\nVersion=13\nMacAddress=024B52574601\n"
        "DHCP=1\nIP=192.168.0.100\nSUBNET=255.255.255.0\nGATEWAY=192.168.0.1\n"
        "DNS=192.168.0.1\nMODE=1\nCHANNEL=06\n";
    const struct {
        const char* name;
        bool fileThere;
        std::function<void(WiFiWindow&)> edit;
        std::string expected;  // the file afterwards
        QStringList messages;
    } rows[] = {
        {"no file", false, [](WiFiWindow&) {}, "", {}},
        {"the keys in order, other lines kept",
         true,
         [](WiFiWindow&) {},
         keysRead + "ENCRYPTION=0\nAUTHENTICATION=0\nUSEKEY=1\nWPA=2\nWPAENC=2\nWPAKEY=\n"
                    "TCPPORT=9100\n",
         {}},
        {"a failing key ends the export",
         true,
         [](WiFiWindow& window) {
             choose(window, "1170", "WEP64");
             type(window, "1173", "12");
         },
         keysRead + "ENCRYPTION=1\nAUTHENTICATION=0\nUSEKEY=1\n",
         {QStringLiteral("Key Length is not matched")}},
    };
    for (const auto& row : rows) {
        const ScratchCurrentDirectory directory;
        if (row.fileThere) {
            std::ofstream(directory.profile()) << "[Site]\nName=Front\n[WiFiInfo]\nSSID=old\n";
            fs::permissions(directory.profile(), fs::perms::all);
        }
        ModulePrinter printer(ConnectionKind::Usb, plainPrinter());
        {
            WiFiWindow window;
            openAndRead(window, printer);
            type(window, "1164", "Exported");
            row.edit(window);
            window.click("1221");
        }
        EXPECT_EQ(topLevelMessages(), row.messages) << row.name;
        if (!row.fileThere) {
            EXPECT_TRUE(directory.empty()) << row.name;
            continue;
        }
        EXPECT_EQ(directory.read(), row.expected) << row.name;
        EXPECT_EQ(fs::status(directory.profile()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << row.name;
    }
}

// While it lives no file of the process can grow by a byte: a write fails as on a full disk,
// whoever runs the test.
class NoFileGrowth {
public:
    NoFileGrowth() : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit none = previous_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileGrowth() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    NoFileGrowth(const NoFileGrowth&) = delete;
    NoFileGrowth& operator=(const NoFileGrowth&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// An export that leaves the file as it was says why, over the window that opened the Wi-Fi
// window, and leaves nothing else in the directory.
TEST_P(WiFiSaveFailures, AnExportThatWritesNothingSaysWhy) {
    const std::string before = "[WiFiInfo]\nSSID=old\n";
    const struct {
        const char* name;
        bool fileCannotGrow;
        std::string version;  // the working block's first two bytes
        const char* english;
        const char* korean;
    } rows[] = {
        {"the file cannot be written", true, "13",
         "TV_WIFI.ini could not be written: the Wi-Fi settings were not exported.",
         "TV_WIFI.ini 파일에 쓰지 못했습니다: Wi-Fi 설정을 내보내지 못했습니다."},
        {"a value the file cannot hold", false, std::string("\x01\n", 2),
         "TV_WIFI.ini was left as it was: a value holds a line break or another control "
         "character, which the file cannot hold.",
         "TV_WIFI.ini 파일을 그대로 두었습니다: 파일에 넣을 수 없는 줄바꿈이나 다른 제어 문자가 "
         "값에 있습니다."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScratchCurrentDirectory directory;
        std::ofstream(directory.profile()) << before;
        WiFiModuleProgramState state;
        state.moduleAnswered = true;
        std::ranges::copy(row.version, state.workingBlock.begin());
        {
            std::optional<WiFiWindow> window(std::in_place, &state);
            std::optional<NoFileGrowth> full;
            if (row.fileCannotGrow) {
                full.emplace();
            }
            window.reset();
        }
        EXPECT_EQ(topLevelMessages(), QStringList{inLanguage(GetParam(), row.english, row.korean)});
        EXPECT_EQ(directory.read(), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(directory.profile().parent_path()),
                                fs::directory_iterator()),
                  1);
    }
}

// --- An unchanged save, for one setting of each mode and encryption ------------------------------

class WiFiSaveRoundTrip : public testing::TestWithParam<RoundTripCombination> {};

INSTANTIATE_TEST_SUITE_P(OneOfEachModeAndEncryption, WiFiSaveRoundTrip,
                         testing::ValuesIn(representativeRoundTripCombinations()),
                         [](const auto& info) { return testName(roundTripCase(info.param).name); });

// Read, Save, close: the module receives the block it sent (apart from the forms Save writes its
// own way), and the INI export names the settings the module holds.
TEST_P(WiFiSaveRoundTrip, AnUnchangedSaveSendsBackWhatWasRead) {
    const RoundTripCase c = roundTripCase(GetParam());
    const ScratchCurrentDirectory directory;
    std::ofstream(directory.profile()) << "[WiFiInfo]\n";
    ModulePrinter printer(ConnectionKind::Usb,
                          c.extendedBandChoice ? vp::PrinterConfig{} : plainPrinter());
    vp::WiFiModuleState held = printer.module().state();
    held.block = c.sent;
    printer.module().setState(held);
    {
        WiFiModuleProgramState state;
        WiFiWindow window(&state);
        openAndRead(window, printer);
        ASSERT_EQ(state.extendedBandChoice, c.extendedBandChoice);
        window.click("1219");
        ASSERT_TRUE(window.messages().empty()) << window.messageTexts().join('|').toStdString();
        ASSERT_NE(window.status(), nullptr);
        delete window.status();
        EXPECT_EQ(fieldsThatDiffer(c.expected, printer.module().state().block),
                  std::vector<std::string>{});
        window.click("1221");
    }
    const std::string exported = directory.read();
    for (const auto& [key, offset] :
         {std::pair{"MODE", 81}, {"ENCRYPTION", 84}, {"AUTHENTICATION", 85}, {"USEKEY", 86}}) {
        const std::string line = std::string("\n") + key + "=" + char(c.sent[offset]) + "\n";
        EXPECT_NE(exported.find(line), std::string::npos) << key << " in " << exported;
    }
}

}  // namespace
}  // namespace korrin::test

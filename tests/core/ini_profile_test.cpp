// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The INI writer: keys updated in place, missing ones appended, every other line kept; the file
// replaced whole, never created, and left readable by its owner only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/ini_profile.h"
#include "wifi_module/module_save.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;

TEST(IniProfile, ChangesOnlyTheKeyItSets) {
    const struct {
        const char* name;
        std::string text;
        std::string section;
        std::string key;
        std::string value;
        std::string expected;
    } rows[] = {
        {"updates a key in place, keeping the lines around it",
         "; sites\n[Other]\nSSID=keep\n\n[WiFiInfo]\n  ssid = old  \nMODE=1\n[Last]\nx=1\n",
         "WiFiInfo", "SSID", "new",
         "; sites\n[Other]\nSSID=keep\n\n[WiFiInfo]\nSSID=new\nMODE=1\n[Last]\nx=1\n"},
        {"matches the section without regard to case or blanks", "[ wifiinfo ]\r\nDHCP=1\r\n",
         "WiFiInfo", "DHCP", "0", "[ wifiinfo ]\r\nDHCP=0\r\n"},
        {"appends a missing key after the section's last key",
         "[WiFiInfo]\nSSID=a\n; note\n\n[Next]\nMODE=2\n", "WiFiInfo", "MODE", "1",
         "[WiFiInfo]\nSSID=a\nMODE=1\n; note\n\n[Next]\nMODE=2\n"},
        {"appends a key right after the header of an empty section", "[WiFiInfo]\n[Next]\n",
         "WiFiInfo", "DNS", "8.8.8.8", "[WiFiInfo]\nDNS=8.8.8.8\n[Next]\n"},
        {"appends a missing section at the end, in the file's line endings",
         "[Printer]\r\nPort=COM1\r\n", "WiFiInfo", "SSID", "x",
         "[Printer]\r\nPort=COM1\r\n[WiFiInfo]\r\nSSID=x\r\n"},
        {"ends an unended last line before a new section", "[Printer]\nPort=COM1", "WiFiInfo",
         "SSID", "x", "[Printer]\nPort=COM1\n[WiFiInfo]\nSSID=x\n"},
        {"keeps an unended last line unended", "[WiFiInfo]\nSSID=a", "WiFiInfo", "MODE", "1",
         "[WiFiInfo]\nSSID=a\nMODE=1"},
        {"an empty file gets the section", "", "WiFiInfo", "SSID", "x", "[WiFiInfo]\nSSID=x\n"},
        {"a commented-out key is no key", "[WiFiInfo]\n;SSID=old\n", "WiFiInfo", "SSID", "x",
         "[WiFiInfo]\nSSID=x\n;SSID=old\n"},
        {"only the first of two sections of a name", "[WiFiInfo]\nA=1\n[WiFiInfo]\nA=2\n",
         "WiFiInfo", "A", "3", "[WiFiInfo]\nA=3\n[WiFiInfo]\nA=2\n"},
    };
    for (const auto& row : rows) {
        IniProfile profile(row.text);
        profile.setValue(row.section, row.key, row.value);
        EXPECT_EQ(profile.text(), row.expected) << row.name;
    }
}

// A directory of the test's own, removed at the end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "korrin-ini-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDirectory() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path file() const { return path_ / kModuleProfileFile; }
    void write(const std::string& text, fs::perms mode) const {
        std::ofstream(file(), std::ios::binary) << text;
        fs::permissions(file(), mode);
    }
    std::string read() const {
        std::ostringstream text;
        text << std::ifstream(file(), std::ios::binary).rdbuf();
        return text.str();
    }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

private:
    fs::path path_;
};

const IniEntry kEntries[] = {{"SSID", "Front desk"}, {"WPAKEY", "pass phrase"}};

TEST(IniFile, WithoutTheFileNothingIsWritten) {
    const ScratchDirectory directory;
    EXPECT_EQ(updateIniFile(directory.file(), "WiFiInfo", kEntries), IniFileOutcome::NoFile);
    EXPECT_TRUE(directory.entries().empty());
}

TEST(IniFile, ReplacesTheFileWholeAndLeavesItToItsOwner) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read,
                                 fs::perms::all, fs::perms::owner_read}) {
        const ScratchDirectory directory;
        directory.write("[Printer]\nPort=COM1\n[WiFiInfo]\nSSID=old\n", mode);

        EXPECT_EQ(updateIniFile(directory.file(), "WiFiInfo", kEntries), IniFileOutcome::Written);

        EXPECT_EQ(directory.read(),
                  "[Printer]\nPort=COM1\n[WiFiInfo]\nSSID=Front desk\nWPAKEY=pass phrase\n");
        EXPECT_EQ(fs::status(directory.file()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        // No temporary file is left beside it.
        EXPECT_EQ(directory.entries(), std::vector<fs::path>{kModuleProfileFile});
    }
}

// The keys before a failing one are written; the ones after it are not.
TEST(IniFile, TheExportWritesTheKeysBeforeAFailingKey) {
    const ScratchDirectory directory;
    directory.write("[WiFiInfo]\nKEY1=OLD\nWPAKEY=old\n", fs::perms::owner_all);
    ModuleControlValues values;
    values.ssid = "Lobby";
    values.encryption = wifi_position::kEncryptionWep64;
    values.wepKeys[0] = "123";
    ModuleSettingsBlock block{};
    std::fill_n(block.begin(), 2, 'V');

    const ModuleProfileExport result =
        exportModuleProfile(directory.file(), values, CodePage::Cp1252, block);

    EXPECT_EQ(result.file, IniFileOutcome::Written);
    EXPECT_EQ(result.refusal, ModuleSaveRefusal::WepKeyLengthMismatch);
    EXPECT_EQ(directory.read(),
              "[WiFiInfo]\nKEY1=OLD\nWPAKEY=old\nVersion=VV\nSSID=Lobby\nDHCP=0\nIP=0.0.0.0\n"
              "SUBNET=0.0.0.0\nGATEWAY=0.0.0.0\nDNS=0.0.0.0\nMODE=0\nCHANNEL=01\nENCRYPTION=1\n"
              "AUTHENTICATION=0\nUSEKEY=1\n");
}

// A line break in a value would add lines of its own to the file: no entry with a control
// character is written, and the file stays as it was.
TEST(IniFile, AnEntryWithAControlCharacterIsRefusedAndTheFileKept) {
    const std::string before = "[WiFiInfo]\nSSID=old\n";
    const IniEntry refused[] = {{"SSID", "Front\r\nMODE=2"},
                                {"SSID", "Front\ndesk"},
                                {"SSID", std::string("a\0b", 3)},
                                {"SSID", "tab\there"},
                                {"SS\nID", "x"}};
    for (const IniEntry& entry : refused) {
        const ScratchDirectory directory;
        directory.write(before, fs::perms::owner_read | fs::perms::owner_write);
        const IniEntry entries[] = {{"DHCP", "1"}, entry};
        EXPECT_EQ(updateIniFile(directory.file(), "WiFiInfo", entries), IniFileOutcome::Refused)
            << entry.value;
        EXPECT_EQ(directory.read(), before) << entry.value;
    }
}

// The export stops at a text with a control character, as at a key that fails its check.
TEST(IniFile, TheExportStopsAtATextWithAControlCharacter) {
    const ScratchDirectory directory;
    directory.write("[WiFiInfo]\n", fs::perms::owner_all);
    const struct {
        std::string ssid;
        std::string wpaKey;
        ModuleField field;
    } rows[] = {{"Front\ndesk", "", ModuleField::Ssid},
                {"Front desk", "pass\r\nphrase", ModuleField::WpaKey}};
    for (const auto& [ssid, wpaKey, field] : rows) {
        ModuleControlValues values;
        values.ssid = ssid;
        values.wpaKey = wpaKey;
        const ModuleProfileExport result =
            exportModuleProfile(directory.file(), values, CodePage::Cp1252, {});
        EXPECT_EQ(result.refusal, (SaveRefusal{ModuleSaveRefusal::ControlCharacter, field}));
        const std::string text = directory.read();
        EXPECT_EQ(text.find("desk\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("phrase"), std::string::npos) << text;
    }
}

TEST(IniFile, TheExportCreatesNoFileAndReportsNoRefusalWithoutOne) {
    const ScratchDirectory directory;
    ModuleControlValues values;
    values.encryption = wifi_position::kEncryptionWep64;
    const ModuleProfileExport result =
        exportModuleProfile(directory.file(), values, CodePage::Cp1252, {});
    EXPECT_EQ(result.file, IniFileOutcome::NoFile);
    EXPECT_EQ(result.refusal, std::nullopt);
    EXPECT_TRUE(directory.entries().empty());
}

}  // namespace
}  // namespace korrin

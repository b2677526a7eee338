// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli_process.h"

namespace korrin::test {
namespace {

using nlohmann::json;

// The address of this test's printer number n: the unique address with its last part n.
std::string printerAddress(int n) {
    const std::string unique = uniqueLoopbackAddress();
    return unique.substr(0, unique.rfind('.') + 1) + std::to_string(n);
}

// A file that lives as long as the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& contents = {}) {
        close(mkstemp(path_));
        std::ofstream(path_) << contents;
    }
    ~TemporaryFile() { unlink(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::string path() const { return path_; }
    std::string contents() const {
        std::ifstream file(path_);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    char path_[32] = "/tmp/korrin-profile-XXXXXX";
};

// A printer of a model on a loopback address of its own.
struct NetworkPrinter {
    NetworkPrinter(const std::string& model, int number, std::vector<std::string> more = {})
        : address(printerAddress(number)), process(options(model, std::move(more))) {}

    json get(const RunOptions& options = {}) const {
        const ProgramRun run = runCli({"settings", "get", "--ip", address, "--json"}, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(run.out);
    }
    ProgramRun set(const json& profile, std::vector<std::string> more = {}) const {
        const TemporaryFile file(profile.dump());
        std::vector<std::string> arguments{"settings", "set", file.path(), "--ip", address};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(arguments);
    }

    std::vector<std::string> options(const std::string& model,
                                     std::vector<std::string> more) const {
        more.insert(more.begin(), {"--tcp", address, "--model", model});
        return more;
    }

    std::string address;
    VirtualPrinterProcess process;
};

// The sample printer's stored settings, as the settings window shows them.
const json kK520Profile = json::parse(R"({
    "model": "K520", "density": "Normal", "paper-low-sensor": "Enable",
    "auto-cutter": "Full Cut", "beep-after-cut": "2-Second", "printing-width": "2-inch",
    "rotate-180": "Disable", "external-buzzer": "3-Second", "error-beep": "OFF",
    "cut-melody": "Enabled", "melody-kind": "Select-3", "cut-on-cover-close": "Enabled",
    "font-replace": "A -> B / B -> A", "mac-os": "Enabled", "re-stick-paper": "Enabled",
    "line-space-reduce": "50%", "line-feed-reduce": "75%", "barcode-height-reduce": "90%",
    "cover-close-feed": "30mm", "code-page": "CP_865", "baud": "38400", "data-bits": "8",
    "parity": "EVEN", "stop-bits": "1", "flow-control": "Xon/Xoff", "ip": "192.168.0.100",
    "mask": "255.255.255.0", "gateway": "192.168.0.1", "port": 9100, "dhcp": false})");

const json kKoreanExtension = json::parse(R"({
    "emulation": "WTP100S", "hangul-code": "Johab", "auto-melody": "Enable",
    "melody-type": "Internal"})");

TEST(SettingsGet, NamesTheSettingsWithTheWordsTheWindowShows) {
    const NetworkPrinter printer("K520", 2);
    EXPECT_EQ(printer.get(), kK520Profile);
    json korean = kK520Profile;
    korean.update(kKoreanExtension);
    RunOptions koreanLocale;
    koreanLocale.environment = {{"LC_ALL", "ko_KR.UTF-8"}};
    EXPECT_EQ(printer.get(koreanLocale), korean);
}

TEST(SettingsGet, HoldsWhatTheModelHasOnly) {
    struct Case {
        const char* model;
        std::vector<const char*> has;
        std::vector<const char*> lacks;
    };
    const Case cases[] = {
        {"K70",
         {"density", "code-page", "baud", "printing-width"},
         {"rotate-180", "external-buzzer", "error-beep", "ip", "paper-width"}},
        {"K310", {"rotate-180", "line-feed-reduce"}, {"cover-close-feed", "ip", "cut-mode"}},
        {"PX207",
         {"density", "cut-melody", "paper-width", "cut-mode", "baud", "parity", "ip"},
         {"auto-cutter", "paper-low-sensor", "printing-width", "mac-os", "cover-close-feed"}},
    };
    int number = 2;
    for (const Case& c : cases) {
        const NetworkPrinter printer(c.model, number++);
        const json profile = printer.get();
        EXPECT_EQ(profile["model"], c.model);
        for (const char* name : c.has) {
            EXPECT_TRUE(profile.contains(name)) << c.model << " " << name;
        }
        for (const char* name : c.lacks) {
            EXPECT_FALSE(profile.contains(name)) << c.model << " " << name;
        }
    }
}

TEST(SettingsGet, WritesTheProfileToAFileAndReadableLinesOtherwise) {
    const NetworkPrinter printer("PX207", 2);
    const TemporaryFile file;
    const ProgramRun toFile =
        runCli({"settings", "get", "--ip", printer.address, "--output", file.path()});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    const json profile = json::parse(file.contents());
    // The ExtendedBlock's list tells the external melody apart.
    EXPECT_EQ(profile["cut-melody"], "External");
    EXPECT_EQ(profile["baud"], "115200");
    const ProgramRun readable = runCli({"settings", "get", "--ip", printer.address});
    EXPECT_NE(readable.out.find("cut-mode:"), std::string::npos) << readable.out;
    EXPECT_NE(readable.out.find("No Cut"), std::string::npos) << readable.out;
}

// The profile replaces whatever stands at the path whole: a link is replaced, not followed, and a
// write that fails (here at a file size limit of nothing) leaves the old file as it was and no
// temporary file beside it.
TEST(SettingsGet, TheProfileReplacesTheFileWholeOrLeavesItAsItWas) {
    namespace fs = std::filesystem;
    const NetworkPrinter printer("PX207", 3);
    char pattern[] = "/tmp/korrin-output-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const std::string path = folder / "shop.json";
    const std::string linked = folder / "elsewhere";
    std::ofstream(linked) << "not ours\n";
    fs::create_symlink(linked, path);
    const ProgramRun replaced =
        runCli({"settings", "get", "--ip", printer.address, "--output", path});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(json::parse(fileText(path))["baud"], "115200");
    EXPECT_EQ(fileText(linked), "not ours\n");

    RunOptions noRoom;
    noRoom.commandPrefix = {"sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "sh"};
    const ProgramRun failed =
        runCli({"settings", "get", "--ip", printer.address, "--output", linked}, noRoom);
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_NE(failed.err.find("Cannot write " + linked), std::string::npos) << failed.err;
    EXPECT_EQ(fileText(linked), "not ours\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "shop.json"}));
    fs::remove_all(folder);
}

const json kEdits = json::parse(R"({
    "density": "Dark", "code-page": "CP_1252", "baud": 9600, "line-feed-reduce": "Disabled",
    "ip": "10.1.2.3", "port": 9101, "dhcp": true, "cover-close-feed": "50mm"})");

TEST(SettingsSet, AProfileFromOnePrinterMakesAnotherOfTheModelTheSame) {
    const NetworkPrinter first("K520", 2);
    const NetworkPrinter second("K520", 3);
    const ProgramRun edit = first.set(kEdits);
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    const json edited = first.get();
    ASSERT_NE(edited, kK520Profile);
    EXPECT_EQ(edited["baud"], "9600");
    EXPECT_EQ(edited["line-feed-reduce"], "Disabled");
    EXPECT_EQ(edited["barcode-height-reduce"], "90%");

    const ProgramRun copy = second.set(edited, {"--json"});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(json::parse(copy.out)["written"], true);
    EXPECT_EQ(second.get(), edited);
}

TEST(SettingsSet, ADryRunShowsTheChangesAndSavesNothing) {
    const NetworkPrinter printer("K520", 2);
    const ProgramRun run = printer.set(json{{"density", "Dark"}, {"dhcp", true}}, {"--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("density: Normal -> Dark"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("dhcp: false -> true"), std::string::npos) << run.out;
    EXPECT_EQ(printer.process.log().find("settings write"), std::string::npos)
        << printer.process.log();
    EXPECT_EQ(printer.get(), kK520Profile);
}

TEST(SettingsSet, WritesTheRecordsWhoseValuesChangeOnly) {
    struct Case {
        json profile;
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {{{"density", "Dark"}}, {"#PRINTERW"}},
        {{{"baud", "9600"}, {"mac-os", "Disabled"}}, {"#SERIALW", "#OPTION2W"}},
        {{{"printing-width", "3-inch"}}, {"#WIDTHW"}},
        {{{"line-space-reduce", "90%"}, {"gateway", "192.168.0.254"}}, {"#OPTION2W"}},
        {kK520Profile, {}},
    };
    const char* const valueRecordWrites[] = {"#SERIALW", "#PRINTERW", "#WIDTHW", "#KOREAW",
                                             "#OPTION2W"};
    int number = 2;
    for (const Case& c : cases) {
        const NetworkPrinter printer("K520", number++);
        const ProgramRun run = printer.set(c.profile);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = printer.process.log();
        for (const char* write : valueRecordWrites) {
            const bool expected = std::find(c.written.begin(), c.written.end(),
                                            std::string_view(write)) != c.written.end();
            EXPECT_EQ(log.find(std::string("settings write: ") + write) != std::string::npos,
                      expected)
                << c.profile << " " << write << "\n"
                << log;
        }
    }
}

TEST(SettingsSet, AFleetSavesOnEveryPrinterThatAnswersAndNamesTheOneThatDoesNot) {
    const NetworkPrinter first("K520", 2);
    const NetworkPrinter second("K520", 3);
    const std::string absent = printerAddress(9);
    const TemporaryFile profile(json{{"model", "K520"}, {"density", "Dark"}}.dump());
    const ProgramRun run = runCli({"settings", "set", profile.path(), "--ip", first.address, "--ip",
                                   absent, "--ip", second.address, "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const json summary = json::parse(run.out);
    ASSERT_EQ(summary.size(), 3u) << run.out;
    for (const int row : {0, 2}) {
        EXPECT_EQ(summary[row]["ok"], true) << summary[row];
        EXPECT_EQ(summary[row]["changes"], json::array({"density: Normal -> Dark"}));
    }
    EXPECT_EQ(summary[1]["target"], absent);
    EXPECT_EQ(summary[1]["ok"], false);
    EXPECT_EQ(summary[1]["result"], "Ethernet Connection Failed !!!");
    EXPECT_EQ(first.get()["density"], "Dark");
    EXPECT_EQ(second.get()["density"], "Dark");
}

TEST(SettingsSet, ASettingThePrinterLacksIsNamed) {
    struct Case {
        json profile;
        const char* said;
    };
    const Case cases[] = {
        {{{"model", "K70"}, {"external-buzzer", "None"}},
         "external-buzzer: this printer (K70) has no such setting."},
        {{{"ip", "10.0.0.1"}}, "ip: this printer (K70) has no such setting."},
        {{{"emulation", "ESC/POS"}}, "emulation is read and saved under a Korean locale only"},
        {{{"model", "K520"}, {"density", "Dark"}},
         "The profile is for K520 printers; this printer is a K70."},
    };
    const NetworkPrinter printer("K70", 2);
    for (const Case& c : cases) {
        const ProgramRun run = printer.set(c.profile);
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.said << ": " << run.err;
    }
    EXPECT_EQ(printer.process.log().find("settings write"), std::string::npos);
}

TEST(SettingsSet, ASubnetMaskWithAGapIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* locale;
        const char* message;
    };
    const NetworkPrinter printer("K520", 2);
    for (const Case& c :
         {Case{"C.UTF-8",
               "korrin-cli: The subnet mask is not valid: its one bits must come first, without a "
               "gap (255.255.255.0)."},
          Case{"ko_KR.UTF-8",
               "korrin-cli: 서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 비트가 "
               "앞에서부터 끊김 없이 이어져야 합니다."}}) {
        for (const std::vector<std::string>& more :
             {std::vector<std::string>{}, std::vector<std::string>{"--dry-run"}}) {
            const TemporaryFile file(json{{"mask", "255.0.255.0"}}.dump());
            RunOptions options;
            options.environment = {{"LC_ALL", c.locale}};
            std::vector<std::string> arguments{"settings", "set", file.path(), "--ip",
                                               printer.address};
            arguments.insert(arguments.end(), more.begin(), more.end());
            const ProgramRun run = runCli(arguments, options);
            EXPECT_EQ(run.exitCode, 2) << c.locale << " " << more.size();
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << run.err;
        }
    }
    EXPECT_EQ(printer.process.log().find("settings write"), std::string::npos)
        << printer.process.log();
    EXPECT_EQ(printer.get(), kK520Profile);
}

TEST(SettingsFailures, SpeakTheSettingsWindowsTextInTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* message;
    };
    // The printer stays silent to the select-and-ask-ID command that opens the read.
    const NetworkPrinter printer("K520", 2,
                                 {"--malformed", "short", "--malformed-command", "1b3d011d4901"});
    for (const Case& c : {Case{"C.UTF-8", "korrin-cli: The printer does not answer."},
                          Case{"ko_KR.UTF-8", "korrin-cli: 프린터가 응답하지 않습니다."}}) {
        RunOptions options;
        options.environment = {{"LC_ALL", c.locale}};
        const ProgramRun run = runCli({"settings", "get", "--ip", printer.address}, options);
        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << c.locale;
    }
}

// A PRINTER reply one byte too long is no record: the read fails with the reason instead of
// leaving the printer's settings out of the profile.
TEST(SettingsFailures, AReplyThatRunsOnFailsTheReadWithItsReason) {
    const NetworkPrinter printer(
        "K310", 3, {"--malformed", "long", "--malformed-command", "1b235052494e54455252"});
    const ProgramRun run = runCli({"settings", "get", "--ip", printer.address, "--json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("The printer sent a reply that Korrin cannot read."), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Bad framing: 11 bytes, not 10"), std::string::npos) << run.err;
}

// Unplugged after the save's printer selection, the K310 takes no "#PRINTERW": the save fails and
// says so, in both languages.
TEST(SettingsFailures, APrinterUnpluggedBeforeTheWriteFailsTheSave) {
    struct Case {
        const char* locale;
        const char* message;
    };
    for (const Case& c :
         {Case{"C.UTF-8", "korrin-cli: The printer did not take the settings: the link failed."},
          Case{"ko_KR.UTF-8",
               "korrin-cli: 프린터가 설정을 받지 못했습니다: 연결이 끊어졌습니다."}}) {
        const VirtualPrinterProcess printer{
            {"--com", "3", "--model", "K310", "--unplug-after", "1b3d01:2"}};
        const TemporaryFile profile(R"({"density": "Low"})");
        RunOptions options = reaching(printer);
        options.environment["LC_ALL"] = c.locale;
        const ProgramRun run =
            runCli({"settings", "set", profile.path(), "--port", "COM3", "--json"}, options);
        EXPECT_EQ(run.exitCode, 1) << c.locale << ": " << run.err;
        EXPECT_EQ(run.out.find("\"written\": true"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << c.locale;
        EXPECT_NE(run.err.find("Input/output error"), std::string::npos) << run.err;
        EXPECT_EQ(printer.log().find("settings write"), std::string::npos) << printer.log();
    }
}

TEST(SettingsUsage, AProfileItCannotUseIsRefusedNamingTheSettingAndItsValues) {
    struct Case {
        std::string profile;
        const char* said;
        const char* accepted;
    };
    const Case cases[] = {
        {R"({"densty": "Dark"})", "\"densty\" is no setting.", "density, paper-low-sensor"},
        {R"({"density": "Darker"})", "density does not take \"Darker\".",
         "It takes: \"Low\", \"Normal\", \"Dark\""},
        {R"({"density": 2})", "density does not take 2.", "\"Dark\""},
        {R"({"baud": 1234})", "baud does not take 1234.", "\"115200\""},
        {R"({"dhcp": "yes"})", "dhcp does not take \"yes\".", "true or false"},
        {R"({"ip": "10.0.0.300"})", "ip does not take \"10.0.0.300\".", "dotted IPv4"},
        {R"({"port": 70000})", "port does not take 70000.", "0 to 65535"},
        {R"({"model": "K9"})", "model does not take \"K9\".", "K70, K520"},
        {R"(["density"])", "is no settings profile", "one JSON object"},
        {R"({"density": )", ":1:13: a value was expected", "a number, true, false"},
        {R"({"port": 1e999})", ": the text is no JSON.", "a number too large"},
    };
    for (const Case& c : cases) {
        const TemporaryFile file(c.profile);
        // No printer is reached: the profile is refused first.
        const ProgramRun run = runCli({"settings", "set", file.path(), "--ip", printerAddress(9)});
        EXPECT_EQ(run.exitCode, 2) << c.profile;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.profile << ": " << run.err;
        EXPECT_NE(run.err.find(c.accepted), std::string::npos) << c.profile << ": " << run.err;
    }
}

TEST(SettingsUsage, HelpListsTheSettingsAndExamples) {
    for (const char* command : {"get", "set"}) {
        const ProgramRun help = runCli({"settings", command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("Examples:"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("taken-sensor-level"), std::string::npos) << help.out;
    }
}

}  // namespace
}  // namespace korrin::test

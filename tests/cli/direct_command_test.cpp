// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_process.h"
#include "settings/direct/direct_command_names.h"

namespace korrin::test {
namespace {

using nlohmann::json;

// The lines the printer decoded, in order.
std::vector<std::string> lines(const std::string& log) {
    std::vector<std::string> all;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        all.push_back(line);
    }
    return all;
}

class SettingsFile {
public:
    explicit SettingsFile(const std::string& text) {
        close(mkstemp(path_));
        std::ofstream(path_) << text;
    }
    ~SettingsFile() { unlink(path_); }
    std::string path() const { return path_; }

private:
    char path_[32] = "/tmp/korrin-settings-XXXXXX";
};

class DirectSettings : public ::testing::Test {
protected:
    ProgramRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--port", "COM3"});
        return runCli(arguments, reaching(printer));
    }

    // What the printer decoded since the last marker, up to a new one: a setting sent after the
    // ones under test, so that once the printer has decoded it, it has decoded everything sent
    // before it over the same line.
    std::vector<std::string> decodedUpToMarker() {
        const ProgramRun marker = run({"direct", "set", "buzzer", "on"});
        EXPECT_EQ(marker.exitCode, 0) << marker.err;
        EXPECT_TRUE(printer.logShows(std::string(kMarker) + "\n", markerEnd)) << printer.log();
        const std::string log = printer.log();
        std::vector<std::string> decoded = lines(log.substr(markerEnd));
        markerEnd = log.size();
        EXPECT_EQ(decoded.back(), kMarker);
        decoded.pop_back();
        return decoded;
    }

    void SetUp() override { decodedUpToMarker(); }

    static constexpr const char* kMarker = "buzzer = on";
    VirtualPrinterProcess printer{{"--com", "3", "--direct-command"}};
    std::size_t markerEnd = 0;
};

TEST_F(DirectSettings, SetSendsEachSettingAsTheWindowDoes) {
    struct Case {
        std::vector<std::string> setting;
        std::string decoded;
    };
    const Case cases[] = {
        {{"code-page", "PC437"}, "code page = PC437"},
        {{"code-page", "pc850_multi"}, "code page = PC850_Multi"},
        {{"code-page", "35"}, "code page = Hebrew"},
        {{"cut-type", "full"}, "cut type = full"},
        {{"cut-type", "Command-Cut"}, "cut type = command cut"},
        {{"auto-cutter", "off"}, "auto cutter = off"},
        {{"print-density", "10"}, "print density = 10"},
        {{"paper-width", "58mm-32CPL"}, "paper width = 58mm / 32CPL"},
        {{"line-feed-reduction", "75"}, "line feed reduction = 75%"},
        {{"beep-time-after-cut", "2-seconds"}, "beep time after cut = 2 seconds"},
        {{"font-replacement", "A-B-B-A"}, "font replacement = A -> B / B -> A"},
        {{"all-addresses", "192.168.7.9", "255.255.0.0", "192.168.7.1"},
         "IP, subnet and gateway = 192.168.7.9 / 255.255.0.0 / 192.168.7.1"},
        {{"usb-mode", "virtual-com"}, "USB mode = virtual COM"},
        {{"print-nv-logo", "6", "quadruple"}, "print NV logo = 6, quadruple"},
        {{"blackmark", "enable"}, "black mark use = enable"},
        {{"blackmark-sensitivity-high", "24"}, "sensitivity high side = 24"},
        {{"blackmark-distance", "300"}, "distance between black marks = 300 mm"},
        {{"print-position", "50"}, "print position from cutting position = 50 mm"},
        {{"cut-position", "37", "50"}, "cutting position from black mark = 37 mm"},
        {{"cut-position", "0"}, "cutting position from black mark = 0 mm"},
        {{"cut-position", "-18", "20"}, "cutting position from black mark = -18 mm"},
        {{"print-sample"}, "print sample"},
        // Deleting every logo asks first, as logo delete-all does; --yes answers for a script.
        {{"delete-all-nv-logos", "--yes"}, "delete all NV logos"},
        {{"feed-to-next-cut"}, "feed to next cut position"},
    };
    std::vector<std::string> decoded;
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"direct", "set"};
        arguments.insert(arguments.end(), c.setting.begin(), c.setting.end());
        arguments.push_back("--json");
        const ProgramRun sent = run(arguments);
        ASSERT_EQ(sent.exitCode, 0) << c.setting[0] << ": " << sent.err;
        EXPECT_EQ(json::parse(sent.out), json({{"sent", c.decoded}})) << c.setting[0];
        decoded.push_back(c.decoded);
    }
    EXPECT_EQ(decodedUpToMarker(), decoded);
}

TEST_F(DirectSettings, RefusedSettingsEndWithStatusTwoAndSendNothing) {
    struct Case {
        std::vector<std::string> setting;
        const char* said;
    };
    const Case cases[] = {
        {{"cut-kind", "full"}, "'cut-kind' is no direct setting"},
        {{"delete-all-nv-logos"}, "no terminal to ask on: add --yes"},
        {{"cut-type", "half"}, "cut-type: \"half\" is not one of its values."},
        {{"cut-type"}, "cut-type takes: type (partial, full, command-cut)"},
        {{"cut-type", "full", "partial"}, "cut-type takes:"},
        {{"code-page", "Hebrew"}, "code-page: \"Hebrew\" names more than one"},
        {{"code-page", "15"}, "code-page: \"15\" is not one of its values."},
        {{"print-density", "11"}, "print-density: \"11\" is not a number it takes."},
        {{"print-density", "0x3"}, "print-density: \"0x3\" is not a number it takes."},
        {{"print-nv-logo", "7", "normal"}, "print-nv-logo: \"7\" is not a number it takes."},
        {{"print-nv-logo", "1", "triple"}, "print-nv-logo: \"triple\" is not one of its values."},
        {{"ip-address", "192.168.0"}, "ip-address: Please check the address value."},
        {{"subnet-mask", "0.255.255.0"},
         "subnet-mask: The subnet mask is not valid: its one bits must come first, without a gap "
         "(255.255.255.0)."},
        {{"all-addresses", "192.168.0.5", "255.0.255.0", "192.168.0.1"},
         "all-addresses: The subnet mask is not valid"},
        {{"blackmark-distance", "1001"},
         "blackmark-distance: The Distance Between BlackMarks value must be 1 to 1000."},
        {{"blackmark-distance", "3OO"},
         "blackmark-distance: Please check Distance Between BlackMarks value"},
        {{"print-position", "12"},
         "print-position: The Print Position value cannot be less than 13 or greater than 100."},
        {{"cut-position", "1"},
         "cut-position: Cut Position value must be less than or equal to Print Position minus 13."},
        {{"cut-position", "x", "50"},
         "cut-position: Please check the Cut Position or Print Position input value."},
        {{"baud-rate", "9600"}, "baud-rate would cut off the link to COM3"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"direct", "set"};
        arguments.insert(arguments.end(), c.setting.begin(), c.setting.end());
        const ProgramRun refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 2) << c.said;
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << c.said << ": " << refused.err;
    }
    EXPECT_EQ(decodedUpToMarker(), std::vector<std::string>{});
}

TEST_F(DirectSettings, ApplySendsTheFileInItsOrder) {
    const SettingsFile file(
        R"({"code-page": "WPC1252", "cut-type": "partial", "print-nv-logo": [2, "double-width"],
            "blackmark-distance": 120, "melody": "on"})");
    const ProgramRun applied = run({"direct", "apply", file.path()});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_NE(applied.out.find("cut type = partial"), std::string::npos) << applied.out;
    EXPECT_EQ(decodedUpToMarker(), (std::vector<std::string>{
                                       "code page = WPC1252",
                                       "cut type = partial",
                                       "print NV logo = 2, double width",
                                       "distance between black marks = 120 mm",
                                       "melody = on",
                                   }));
}

TEST_F(DirectSettings, ApplyWithOneBadEntrySendsNothingAndNamesIt) {
    struct Case {
        const char* file;
        const char* said;
    };
    const Case cases[] = {
        {R"({"cut-type": "full", "print-density": 11, "melody": "on"})", "print-density: \"11\""},
        {R"({"cut-type": "full", "melody-tpye": "melody-A"})",
         "'melody-tpye' is no direct setting"},
        {R"({"cut-type": "full", "melody": true})", "melody: \"true\" is not one of its values."},
        {R"(["cut-type", "full"])", "is no JSON object of settings"},
        {R"({"cut-type": "full")", ":1:20: \",\" or \"}\" was expected."},
        {R"({"cut-type": "full", "delete-all-nv-logos": []})", "no terminal to ask on: add --yes"},
    };
    for (const Case& c : cases) {
        const SettingsFile file(c.file);
        const ProgramRun refused = run({"direct", "apply", file.path()});
        EXPECT_EQ(refused.exitCode, 2) << c.file;
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << c.file << ": " << refused.err;
    }
    EXPECT_EQ(decodedUpToMarker(), std::vector<std::string>{});
}

// Using a command on a printer of the other family is bad usage, found before anything is sent.
TEST(PrinterFamily, ACommandOfTheOtherFamilyIsBadUsage) {
    const VirtualPrinterProcess commandString{{"--com", "3", "--model", "K520"}};
    const VirtualPrinterProcess directCommand{{"--com", "4", "--direct-command"}};
    const SettingsFile empty("{}");
    const std::string forDirectCommand =
        "COM3 is a command-string printer; this command is for direct-command printers.";
    const std::string noSettings =
        "This printer takes its settings as direct commands, which 'korrin-cli settings' does not "
        "send.";
    const std::string noCapture = "This printer's settings window has no print data capture.";
    struct Case {
        const VirtualPrinterProcess& printer;
        std::vector<std::string> arguments;
        const std::string& said;
    };
    const Case cases[] = {
        {commandString, {"direct", "set", "cut-type", "full", "--port", "COM3"}, forDirectCommand},
        {commandString, {"direct", "apply", empty.path(), "--port", "COM3"}, forDirectCommand},
        {commandString, {"logo", "print", "1", "--port", "COM3"}, forDirectCommand},
        {commandString, {"logo", "delete-all", "--port", "COM3", "--yes"}, forDirectCommand},
        {directCommand, {"settings", "get", "--port", "COM4"}, noSettings},
        {directCommand, {"settings", "set", empty.path(), "--port", "COM4"}, noSettings},
        {directCommand, {"capture", "start", "--port", "COM4"}, noCapture},
        {directCommand, {"capture", "check-end", "--port", "COM4"}, noCapture},
        {directCommand, {"capture", "stop", "--port", "COM4"}, noCapture},
    };
    for (const Case& c : cases) {
        const ProgramRun refused = runCli(c.arguments, reaching(c.printer));
        EXPECT_EQ(refused.exitCode, 2) << c.arguments[0] << " " << c.arguments[1];
        EXPECT_EQ(refused.err, "korrin-cli: " + c.said + "\n") << c.arguments[1];
    }
    EXPECT_EQ(directCommand.log().find("capture"), std::string::npos) << directCommand.log();
}

TEST(DirectList, NamesEverySettingWithTheValuesItTakes) {
    const ProgramRun listed = runCli({"direct", "list", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const json rows = json::parse(listed.out);
    ASSERT_EQ(rows.size(), direct::namedSettings().size());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        EXPECT_EQ(rows[at]["name"], direct::namedSettings()[at].name);
    }
    const auto valuesOf = [&rows](std::string_view name) {
        for (const json& row : rows) {
            if (row["name"] == name) {
                return row["values"].get<std::string>();
            }
        }
        return std::string();
    };
    EXPECT_EQ(valuesOf("cut-type"), "type (partial, full, command-cut)");
    EXPECT_EQ(valuesOf("print-nv-logo"),
              "logo (1-6) mode (normal, double-width, double-height, quadruple)");
    EXPECT_EQ(valuesOf("cut-position"),
              "F, mm, at most E - 13 (-18 to 87 mm) [E, mm (13 to 100 mm)]");
    EXPECT_NE(valuesOf("code-page").find("PC437 (4), Katakana (5)"), std::string::npos);
    EXPECT_EQ(valuesOf("print-sample"), "no value");
    const ProgramRun readable = runCli({"direct", "list"});
    EXPECT_NE(readable.out.find("blackmark-distance"), std::string::npos) << readable.out;
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/target.h"
#include "cli_process.h"

namespace korrin::test {
namespace {

using nlohmann::json;

class CheckCommand : public ::testing::Test {
protected:
    const std::string address = uniqueLoopbackAddress();
    VirtualPrinterProcess printer{{"--com", "3", "--tcp", address, "--model", "K520"}};
};

TEST_F(CheckCommand, NamesFamilyModelAndFirmwareOverSerialAndTcp) {
    for (const std::string& target : {std::string("--port=COM3"), "--ip=" + address}) {
        const ProgramRun run = runCli({"check", target, "--json"}, reaching(printer));
        ASSERT_EQ(run.exitCode, 0) << target << run.err;
        EXPECT_EQ(json::parse(run.out), json::parse(R"({"family": "command-string", "model": "K520",
            "firmware": "V300", "identity": "K520 V300"})"))
            << target;
    }
}

TEST_F(CheckCommand, TakesTheSerialDeviceFileItself) {
    const ProgramRun run =
        runCli({"check", "--port", printer.environment().at("KORRIN_COM3")}, reaching(printer));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("model:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("K520"), std::string::npos) << run.out;
}

TEST_F(CheckCommand, AFailingPrinterOfAFleetStopsNoOtherAndSetsTheStatus) {
    char path[] = "/tmp/korrin-targets-XXXXXX";
    close(mkstemp(path));
    std::ofstream(path) << "# the shop floor\n127.0.0.9\n\nCOM3\n";
    const ProgramRun run =
        runCli({"check", "--targets", path, "--ip", address, "--json"}, reaching(printer));
    unlink(path);
    EXPECT_EQ(run.exitCode, 1);
    const json summary = json::parse(run.out);
    ASSERT_EQ(summary.size(), 3u) << run.out;
    EXPECT_EQ(summary[0]["target"], address);
    EXPECT_EQ(summary[0]["ok"], true);
    EXPECT_EQ(summary[1]["target"], "127.0.0.9");
    EXPECT_EQ(summary[1]["ok"], false);
    EXPECT_EQ(summary[1]["result"], "Ethernet Connection Failed !!!");
    EXPECT_EQ(summary[2]["model"], "K520");
    EXPECT_NE(run.err.find("127.0.0.9: Ethernet Connection Failed !!!"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Connection refused"), std::string::npos) << run.err;
}

TEST(CheckFailures, SpeakTheWindowsTextInTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* message;
    };
    for (const Case& c : {Case{"C.UTF-8", "korrin-cli: Serial Port Open Failed !!!"},
                          Case{"ko_KR.UTF-8", "korrin-cli: 시리얼 포트 열기 실패 !!!"}}) {
        RunOptions options;
        options.environment = {{"LC_ALL", c.locale}, {"KORRIN_COM7", "/dev/korrin-no-such-port"}};
        const ProgramRun run = runCli({"check", "--port", "COM7"}, options);
        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << c.locale;
        EXPECT_NE(run.err.find("/dev/korrin-no-such-port"), std::string::npos) << run.err;
    }
}

// A mask setting that is not 10 hexadecimal digits stops both programs before they do anything,
// rather than leaving them on the built-in mask; its value is never shown.
TEST(MaskSettings, AnInvalidValueIsAnErrorAtStartNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        {"KORRIN_DEVICE_AUTH_MASK", "4B721DA6"},
        {"KORRIN_DEVICE_AUTH_MASK", "4B721DA6ZZ"},
        {"KORRIN_DEVICE_AUTH_MASK", ""},
        {"KORRIN_FIRMWARE_GUARD_MASK", "6D2EB417C8AA"},
        {"KORRIN_FIRMWARE_GUARD_MASK", "6d2eb417c"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.environment = {{"LC_ALL", "C.UTF-8"}, {c.variable, c.value}};
        options.boundMs = 10000;
        const std::string message = std::string(c.variable) +
                                    " must be exactly 10 hexadecimal digits, or unset for the "
                                    "built-in mask.";
        const ProgramRun cli = runCli({"check", "--ip", uniqueLoopbackAddress()}, options);
        EXPECT_EQ(cli.exitCode, 2) << c.variable << "=" << c.value;
        EXPECT_EQ(cli.err, "korrin-cli: " + message + "\n");
        const ProgramRun printer = runVirtualPrinter({"--tcp", uniqueLoopbackAddress()}, options);
        EXPECT_EQ(printer.exitCode, 2) << c.variable << "=" << c.value;
        EXPECT_EQ(printer.err, "korrin-virtual-printer: " + message + "\n");
    }
    RunOptions korean;
    korean.environment = {{"LC_ALL", "ko_KR.UTF-8"}, {"KORRIN_DEVICE_AUTH_MASK", "0"}};
    const ProgramRun run = runCli({"check", "--ip", uniqueLoopbackAddress()}, korean);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "korrin-cli: KORRIN_DEVICE_AUTH_MASK 값은 정확히 16진수 10자리여야 합니다. 기본 "
              "마스크를 쓰려면 설정하지 마십시오.\n");
}

TEST(CheckUsage, BadUsageEndsWithStatusTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"check"}, "Name the printer"},
        {{"check", "--port", "COM50"}, "\"COM50\" is no printer"},
        {{"check", "--ip", "300.1.1.1"}, "\"300.1.1.1\" is no printer"},
        {{"check", "--port", "COM1", "--baud", "1234"}, "--baud: 1234 not in {1200,2400,"},
        {{"check", "--port", "COM1", "--parity", "mark"}, "--parity"},
        {{"check", "--targets", "/nonexistent/targets"}, "--targets"},
        {{"frobnicate"}, "'frobnicate' is not a command"},
        {{}, "A subcommand is required"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.said << ": " << run.err;
    }
}

TEST(CheckUsage, ABadLineOfATargetsFileIsNamed) {
    char path[] = "/tmp/korrin-targets-XXXXXX";
    close(mkstemp(path));
    std::ofstream(path) << "127.0.0.2\nprinter-by-the-door\n";
    const ProgramRun run = runCli({"check", "--targets", path});
    unlink(path);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(std::string(path) + ":2: \"printer-by-the-door\" is no printer"),
              std::string::npos)
        << run.err;
}

// The printers a targets file names, or the refusal of its first bad line.
std::string namedIn(const std::string& file) {
    std::istringstream in(file);
    std::string named;
    try {
        for (const cli::Target& target : cli::readTargets(in, "shop.txt", cli::SerialLine{})) {
            named += "[" + target.name + "]";
        }
    } catch (const cli::CliError& error) {
        EXPECT_EQ(error.status(), cli::ExitStatus::BadInput);
        named = error.what();
    }
    return named;
}

TEST(TargetsFile, NamesOnePrinterALineAndAHashStartsAComment) {
    const std::string forms =
        " is no printer: give COM1-COM49, a serial device such as /dev/ttyUSB0, LPT1-LPT3, USB or "
        "an IPv4 address.";
    struct Case {
        std::string file;
        std::string named;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"COM3\n/dev/ttyUSB0\nLPT1\nusb\n192.168.0.50",
         "[COM3][/dev/ttyUSB0][LPT1][usb][192.168.0.50]"},
        {"# the shop floor\n\n  com12  \n\t\r\n10.0.0.1\r\n", "[com12][10.0.0.1]"},
        {"COM2 # till\n192.168.0.51# by the door\n   # only a note\nUSB#\n",
         "[COM2][192.168.0.51][USB]"},
        {"COM3\nCOM50 # the new till\n", "shop.txt:2: \"COM50\"" + forms},
        {"# COM3\nprinter-by-the-door\n", "shop.txt:2: \"printer-by-the-door\"" + forms},
        // A NUL does not end the line's name early, in the name or in its comment.
        {"127.0.0.1\0evil\n"s, "shop.txt:1: the line holds a NUL byte."},
        {"COM3\nUSB # till\0\n"s, "shop.txt:2: the line holds a NUL byte."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namedIn(c.file), c.named) << c.file;
    }
}

// Bytes from a printer or a file reach the terminal and the JSON as valid UTF-8 (U+FFFD for the
// rest), control characters as \xHH, so that neither a JSON reader nor a terminal is upset.
TEST(OutsideText, AHostileIdentityIsShownEscapedInJsonAndInText) {
    struct Case {
        std::vector<std::string> printerOptions;
        const char* identity;  // as JSON holds it; nullptr: only that it is valid JSON
        const char* shown;     // the readable line
    };
    const Case cases[] = {
        {{"--identity", "K520 V\xff\xfe"}, "K520 V\uFFFD\uFFFD", "identity: K520 V\uFFFD\uFFFD\n"},
        {{"--identity", "K520 V\xe2\x82"}, "K520 V\uFFFD", "identity: K520 V\uFFFD\n"},
        {{"--identity", "K520 V1\x1b[2J\x7f\xc2\x9b"},
         "K520 V1\x1b[2J\x7f\xc2\x9b",
         "identity: K520 V1\\x1b[2J\\x7f\\x9b\n"},
        {{"--malformed", "garbage", "--malformed-command", "1d4944"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string address = uniqueLoopbackAddress();
        std::vector<std::string> options{"--tcp", address};
        options.insert(options.end(), c.printerOptions.begin(), c.printerOptions.end());
        const VirtualPrinterProcess printer(options);
        const ProgramRun asJson = runCli({"check", "--ip", address, "--json"}, reaching(printer));
        const ProgramRun asText = runCli({"check", "--ip", address}, reaching(printer));
        EXPECT_EQ(asJson.exitCode, asText.exitCode) << asJson.err;
        EXPECT_NE(asJson.exitCode, -1);
        if (asJson.exitCode != 0) {
            EXPECT_EQ(asJson.err.rfind("korrin-cli: ", 0), 0u) << asJson.err;
            continue;
        }
        const json result = json::parse(asJson.out, nullptr, false);
        ASSERT_FALSE(result.is_discarded()) << asJson.out;
        if (c.identity != nullptr) {
            EXPECT_EQ(result["identity"], c.identity);
            EXPECT_NE(asText.out.find(c.shown), std::string::npos) << asText.out;
        }
        EXPECT_EQ(asText.out.find('\x1b'), std::string::npos) << asText.out;
    }
}

TEST(OutsideText, ATargetsLineThatIsNoUtf8KeepsTheFleetSummary) {
    const std::string address = uniqueLoopbackAddress();
    const VirtualPrinterProcess printer({"--tcp", address, "--model", "K520"});
    char path[] = "/tmp/korrin-targets-XXXXXX";
    close(mkstemp(path));
    std::ofstream(path) << address << "\n/dev/korrin-\xff\x1b[2J\n";
    const ProgramRun run = runCli({"check", "--targets", path, "--json"}, reaching(printer));
    unlink(path);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const json summary = json::parse(run.out, nullptr, false);
    ASSERT_EQ(summary.size(), 2u) << run.out;
    EXPECT_EQ(summary[0]["model"], "K520");
    EXPECT_EQ(summary[1]["target"], "/dev/korrin-\uFFFD\x1b[2J");
    EXPECT_EQ(summary[1]["ok"], false);
    EXPECT_NE(run.err.find("korrin-cli: /dev/korrin-\uFFFD\\x1b[2J: "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
}

// A bad value is quoted by its first 40 characters, control characters escaped.
TEST(OutsideText, AnErrorQuotesAShortPrefixOfABadValue) {
    const std::string forty = "printer\x1b[2J" + std::string(27, 'x') + "\xea\xb0\x80\xff";
    struct Case {
        std::string value;
        std::string quoted;
    };
    const Case cases[] = {
        {std::string(41, 'a'), "\"" + std::string(40, 'a') + "\xe2\x80\xa6\" is no printer"},
        {std::string(40, 'a'), "\"" + std::string(40, 'a') + "\" is no printer"},
        {forty + std::string(5000, 'y'),
         "\"printer\\x1b[2J" + std::string(27, 'x') + "\xea\xb0\x80\uFFFD\xe2\x80\xa6\" is no"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runCli({"check", "--port", c.value});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("korrin-cli: " + c.quoted), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 300u) << run.err;
    }
}

// Whatever else a job throws ends as an error of the program's own, status 2, after the job's
// objects were destroyed (a device is left as their destructors leave it).
TEST(LastResortHandler, AnyExceptionOfAJobEndsWithStatusTwoAndAMessage) {
    struct Case {
        std::function<void()> fault;
        std::string said;
    };
    const std::string unexpected =
        "korrin-cli: The job stopped on an error the program did not "
        "expect.\n";
    const Case cases[] = {
        {[] { throw std::runtime_error("no room left"); }, unexpected + "  no room left\n"},
        {[] { (void)json(5).get<std::string>(); },
         unexpected + "  [json.exception.type_error.302] type must be string, but is number\n"},
        {[] { throw 7; }, unexpected},
    };
    for (const Case& c : cases) {
        cli::CommandContext context;
        CLI::App program;
        CLI::App& job = *program.add_subcommand("job");
        bool unwound = false;
        cli::whenChosen(job, context, [&] {
            struct Guard {
                bool& unwound;
                ~Guard() { unwound = true; }
            } guard{unwound};
            c.fault();
            return cli::ExitStatus::Done;
        });
        testing::internal::CaptureStderr();
        try {
            program.parse(std::vector<std::string>{"job"});
        } catch (...) {
            ADD_FAILURE() << "the exception left the job: " << c.said;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(context.status, cli::ExitStatus::BadInput) << c.said;
        EXPECT_TRUE(unwound) << c.said;
    }
}

TEST(CheckUsage, HelpAndVersionEndWithStatusZero) {
    const ProgramRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "korrin-cli " KORRIN_VERSION "\n");
    const ProgramRun help = runCli({"check", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("korrin-cli check --port COM1"), std::string::npos) << help.out;
}

TEST(ProgramHelp, EveryCommandGroupEndsWithTheExitStatusesAndTheLocale) {
    cli::CommandContext context;
    const std::unique_ptr<CLI::App> program = cli::makeProgram(context);
    const std::string footer = program->get_footer();
    EXPECT_NE(footer.find("Examples:\n  korrin-cli "), std::string::npos) << footer;
    ASSERT_NE(footer.find("Exit status:"), std::string::npos) << footer;
    const std::string statuses = footer.substr(footer.find("Exit status:"));
    ASSERT_NE(statuses.find("Korean under a Korean locale"), std::string::npos) << statuses;
    std::size_t groups = 0;
    for (const CLI::App* command : program->get_subcommands({})) {
        if (command->get_subcommands({}).empty()) {
            continue;
        }
        ++groups;
        const ProgramRun help = runCli({command->get_name(), "--help"});
        EXPECT_EQ(help.exitCode, 0) << command->get_name();
        EXPECT_TRUE(help.out.ends_with("\n" + statuses + "\n")) << help.out;
    }
    EXPECT_GE(groups, 7u);
}

}  // namespace
}  // namespace korrin::test

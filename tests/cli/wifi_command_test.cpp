// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_process.h"
#include "virtual_printer/wifi_module_device.h"
#include "wifi_module/module_block.h"
#include "wifi_round_trip_cases.h"

namespace korrin::test {
namespace {

using nlohmann::json;

constexpr const char* kSecretFields[] = {"wep_key", "wpa_key", "eap_password"};
constexpr const char* kPassphrase = "correct horse 7";

json withoutSecrets(json profile) {
    for (const char* field : kSecretFields) {
        profile.erase(field);
    }
    return profile;
}

class WiFiCommand : public ::testing::Test {
protected:
    VirtualPrinterProcess printer{{"--usb", "--wifi-module"}};
    std::filesystem::path folder = [] {
        char path[] = "/tmp/korrin-wifi-XXXXXX";
        return std::filesystem::path(mkdtemp(path));
    }();

    ~WiFiCommand() override { std::filesystem::remove_all(folder); }

    std::string fileHolding(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    }

    json get(const VirtualPrinterProcess& module, const std::string& port) {
        const ProgramRun run = runCli({"wifi", "get", port, "--json"}, reaching(module));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Standard error is no terminal here: no progress bar either.
        EXPECT_EQ(run.err, "");
        return json::parse(run.out, nullptr, false);
    }
};

TEST_F(WiFiCommand, AProfileCarriesOverToAnotherModuleButItsSecretsDoNot) {
    RunOptions options = reaching(printer);
    options.standardInput = std::string(R"({"wpa_key": ")") + kPassphrase + "\"}";
    const std::string changes =
        fileHolding("changes.json", R"({"ssid": "Shop floor", "security": "wpa", "dhcp": false,
                            "ip": "10.0.0.7", "country": "US", "country_channel": 149})");
    const ProgramRun set = runCli({"wifi", "set", changes, "--usb", "--secrets-stdin"}, options);
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // The module stored a new WPA key; nobody shows it.
    EXPECT_NE(printer.log().find("WPA key = ****"), std::string::npos) << printer.log();
    for (const std::string& shown : {set.out, set.err, printer.log()}) {
        EXPECT_EQ(shown.find(kPassphrase), std::string::npos) << shown;
    }

    const json profile = get(printer, "--usb");
    EXPECT_EQ(profile["ssid"], "Shop floor");
    EXPECT_EQ(profile["security"], "WPA");
    EXPECT_EQ(profile["country_channel"], 149);
    EXPECT_EQ(profile["wpa_key"], std::string(64, '*'));

    VirtualPrinterProcess second{{"--com", "3", "--wifi-module", "--wifi-country", "JP"}};
    const ProgramRun copied =
        runCli({"wifi", "set", fileHolding("shop.json", profile.dump()), "--port", "COM3"},
               reaching(second));
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(second.log().find("WPA key ="), std::string::npos) << second.log();
    EXPECT_EQ(withoutSecrets(get(second, "--port=COM3")), withoutSecrets(profile));
}

TEST_F(WiFiCommand, RefusesWhatTheWindowRefusesNamingTheField) {
    struct Case {
        const char* profile;
        const char* secrets;
        const char* said;
    };
    const Case cases[] = {
        {R"({"security": "WEP64", "wep_key_format": "HEX"})", R"({"wep_key": "12AB"})",
         "korrin-cli: wep_key: Key Length is not matched"},
        {R"({"security": "WEP64", "wep_key_format": "ASCII"})", R"({"wep_key": "sixchr"})",
         "korrin-cli: wep_key: Key Length is too long"},
        {R"({"mode": "adhoc"})", "{}", "mode: This model does not support Ad-hoc mode."},
        {R"({"mode": "SoftAP", "security": "WEP128"})", "{}",
         "security: the Wi-Fi mode does not take this encryption."},
        {R"({"security": "WPA"})",
         R"({"wpa_key": "not quite sixty-four characters of hex but )"
         R"(sixty-four all the same!!"})",
         "wpa_key: WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex"},
        {R"({"tcp_port": 70000})", "{}",
         "tcp_port: The TCP port must be a number from 0 to 65535."},
        {R"({"subnet_mask": "0.255.255.0"})", "{}",
         "korrin-cli: subnet_mask: The subnet mask is not valid: its one bits must come first, "
         "without a gap (255.255.255.0)."},
        {R"({"channel": 15})", "{}", "channel: a whole number from 1 to 14 is expected."},
        {R"({"frequency": 5})", "{}", "frequency: no field of the Wi-Fi profile."},
        {R"({"wpa_key": "hunter22"})", "{}", "wpa_key: a secret is given with --secrets-file"},
        {"{}", R"({"ssid": "hunter22"})", "\"ssid\" is no secret of the Wi-Fi module"},
        {"{}", R"({"wpa_key": "hunter22)", "secrets.json:1:22: a text in double quotes"},
        {R"({"tcp_port": 1e999})", "{}", "It holds a number too large to read."},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            runCli({"wifi", "set", fileHolding("profile.json", c.profile), "--usb",
                    "--secrets-file", fileHolding("secrets.json", c.secrets)},
                   reaching(printer));
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("hunter22"), std::string::npos) << run.err;
    }
    EXPECT_EQ(printer.log().find("block written"), std::string::npos) << printer.log();
}

// A value the module's block cannot hold as it is given is refused naming the field; nothing is
// cut, dropped or sent.
TEST_F(WiFiCommand, RefusesWhatTheModuleCannotHoldAndWritesNothing) {
    const std::string long65(65, 'x');
    struct Case {
        std::string profile;
        std::string secrets;
        std::string said;
    };
    const Case cases[] = {
        {R"({"ssid": "Shop\nfloor"})", "{}",
         "korrin-cli: ssid: SSID cannot hold a line break or another control character."},
        {R"({"ssid": "Shop\u0000"})", "{}", "ssid: SSID cannot hold a line break"},
        {R"({"ssid": "Shop\tfloor"})", "{}", "ssid: SSID cannot hold a line break"},
        {R"({"eap_identity": "correct horse battery"})", "{}",
         "eap_identity: EAP ID cannot hold a space: the module ends the value at its first "
         "space."},
        {R"({"eap_identity": ")" + long65 + "\"}", "{}",
         "eap_identity: EAP ID takes at most 64 characters."},
        {R"({"ca_certificate_file": "ca.pem\r\nx"})", "{}",
         "ca_certificate_file: CA Certificate File Name cannot hold a line break"},
        {R"({"client_certificate_file": ")" + long65 + "\"}", "{}",
         "client_certificate_file: Client Certificate File Name takes at most 64"},
        {R"({"private_key_file": "my key.pem"})", "{}",
         "private_key_file: Private Key File Name cannot hold a space"},
        {"{}", R"({"eap_password": "correct horse battery"})",
         "eap_password: EAP PASSWORD cannot hold a space"},
        {"{}", R"({"eap_password": ")" + long65 + "\"}",
         "eap_password: EAP PASSWORD takes at most 64"},
        {R"({"security": "WPA"})", R"({"wpa_key": "short"})",
         "wpa_key: WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex"},
        {R"({"security": "WPA"})", R"({"wpa_key": "Schlüssel-123"})",
         "wpa_key: WPA Key is a write-only."},
        {R"({"security": "WPA"})", R"({"wpa_key": ")" + std::string(65, 'A') + "\"}",
         "wpa_key: WPA Key Length is too long"},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            runCli({"wifi", "set", fileHolding("profile.json", c.profile), "--usb",
                    "--secrets-file", fileHolding("secrets.json", c.secrets)},
                   reaching(printer));
        EXPECT_EQ(run.exitCode, 2) << c.profile << c.secrets;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.said << "\n" << run.err;
    }
    EXPECT_EQ(printer.log().find("block written"), std::string::npos) << printer.log();
    EXPECT_EQ(get(printer, "--usb")["ssid"], "Korrin-WiFi");
}

TEST_F(WiFiCommand, RefusesAControlCharacterInTheInterfaceLanguage) {
    RunOptions options = reaching(printer);
    options.environment["LANG"] = "ko_KR.UTF-8";
    const ProgramRun run =
        runCli({"wifi", "set", fileHolding("profile.json", R"({"ssid": "Shop\nfloor"})"), "--usb"},
               options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("ssid: SSID에는 줄바꿈이나 다른 제어 문자를 넣을 수 없습니다."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(printer.log().find("block written"), std::string::npos) << printer.log();
}

TEST_F(WiFiCommand, NoSecretIsTakenFromTheCommandLine) {
    const ProgramRun run =
        runCli({"wifi", "set", fileHolding("profile.json", "{}"), "--usb", "--wpa-key", "hunter22"},
               reaching(printer));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--wpa-key"), std::string::npos) << run.err;
}

TEST_F(WiFiCommand, WpsAndTheFactoryResetReachTheModule) {
    ASSERT_EQ(
        runCli({"wifi", "set", fileHolding("profile.json", R"({"ssid": "Changed"})"), "--usb"},
               reaching(printer))
            .exitCode,
        0);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"wifi", "wps", "--usb"}, {"wifi", "reset", "--usb", "--yes"}}) {
        const ProgramRun run = runCli(command, reaching(printer));
        EXPECT_EQ(run.exitCode, 0) << command[1] << run.err;
    }
    // Neither request awaits a reply: the read that follows them shows they were handled.
    EXPECT_EQ(get(printer, "--usb")["ssid"], "Korrin-WiFi");
    EXPECT_NE(printer.log().find("WPS started"), std::string::npos) << printer.log();
    EXPECT_NE(printer.log().find("reset to factory settings"), std::string::npos);
}

// The reset asks on a terminal; without one it needs --yes, and refuses before it opens the port.
TEST_F(WiFiCommand, TheFactoryResetAsksFirst) {
    const std::string plan = "The Wi-Fi module is to be reset to its factory settings.";
    const std::string question = "Go on? [y/N] ";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool onTerminal;
        const char* typed;
        int exitCode;
        const char* said;  // on standard error
    };
    const Case cases[] = {
        {"no terminal, no --yes",
         {},
         false,
         "y\n",
         2,
         "korrin-cli: This command asks before it changes the printer, and there is no terminal to "
         "ask on: add --yes to go on without asking."},
        {"a terminal, answered no",
         {},
         true,
         "n\n",
         1,
         "korrin-cli: Not confirmed. Nothing was done."},
        {"a terminal, answered with nothing", {}, true, "\n", 1, "Not confirmed."},
        {"a terminal, answered yes", {}, true, "yes\n", 0, ""},
        {"--yes", {"--yes"}, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun changed =
            runCli({"wifi", "set", fileHolding("profile.json", R"({"ssid": "Changed"})"), "--usb"},
                   reaching(printer));
        ASSERT_EQ(changed.exitCode, 0) << c.name << "\n" << changed.err;
        const std::size_t logBefore = printer.log().size();
        RunOptions options = reaching(printer);
        options.inputOnTerminal = c.onTerminal;
        options.standardInput = c.typed;
        std::vector<std::string> arguments{"wifi", "reset", "--usb"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = runCli(arguments, options);

        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.find(question) != std::string::npos, c.onTerminal) << c.name;
        EXPECT_EQ(run.err.find(plan) != std::string::npos, c.onTerminal) << c.name;
        // The module handles the reset after the program has gone.
        if (c.exitCode == 0) {
            EXPECT_TRUE(printer.logShows("reset to factory settings", logBefore)) << c.name;
            EXPECT_EQ(get(printer, "--usb")["ssid"], "Korrin-WiFi") << c.name;
        } else {
            // Refused before the port opens: the module was not even switched into settings mode.
            const std::string log = printer.log().substr(logBefore);
            EXPECT_EQ(log.find("settings mode on"), std::string::npos) << c.name << log;
            EXPECT_EQ(get(printer, "--usb")["ssid"], "Changed") << c.name;
        }
    }
}

TEST(WiFiFailures, AModuleThatStaysOutOfSettingsModeFailsTheCommand) {
    VirtualPrinterProcess printer{{"--com", "3", "--wifi-module", "--wifi-banner", "not-ready"}};
    const ProgramRun run = runCli({"wifi", "get", "--port", "COM3"}, reaching(printer));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("korrin-cli: ISP Mode Set Failed"), std::string::npos) << run.err;
}

// --- A module unplugged before each of its writes ----------------------------------------------

// The frames that come before the write under test, as the virtual printer's unplug switch
// names them: the device handshake, the enter frame, the read request, the write request.
constexpr const char* kAfterHandshake = "1c5e3f";
constexpr const char* kAfterEnter = "1b5b4d01";
constexpr const char* kAfterReadRequest = "1b5b023131313131";
constexpr const char* kAfterWriteRequest = "1b5b023030303030";
constexpr const char* kLeaveNotSent =
    "The module was not told to leave settings mode: the link failed. It may still be in "
    "settings mode.";
constexpr const char* kLeaveNotSentKorean =
    "모듈에 설정 모드 종료 명령을 보내지 못했습니다: 연결이 끊어졌습니다. 모듈이 아직 설정 "
    "모드일 수 있습니다.";

// The link hangs up once the module has answered the frame before the write: the write fails,
// the command fails with the step's message and the link's reason, and prints nothing that
// reads as done. A frame that no reply follows (WPS, the reset) gives the switch no moment
// before the next write, so the leave frame after those is not covered here.
TEST(WiFiFailures, AModuleUnpluggedBeforeEachWriteFailsThatStep) {
    struct Case {
        const char* name;
        std::vector<std::string> command;  // after "wifi", before the port
        bool overSerial;
        const char* unplugAfter;
        const char* english;
        const char* korean;
        const char* neverLogged;  // what the module must not have done; nullptr: nothing checked
    };
    const Case cases[] = {
        {"enter frame",
         {"get"},
         true,
         kAfterHandshake,
         "ISP Mode Set Failed",
         "ISP Mode Set Failed",
         "settings mode on"},
        {"get: read request",
         {"get"},
         false,
         kAfterEnter,
         "Reading Error!!!",
         "읽어오기 실패!!!",
         "block read"},
        {"get: leave frame",
         {"get"},
         false,
         kAfterReadRequest,
         kLeaveNotSent,
         kLeaveNotSentKorean,
         "settings mode off"},
        {"set: read request",
         {"set", "PROFILE"},
         false,
         kAfterEnter,
         "Reading Error!!!",
         "읽어오기 실패!!!",
         "block written"},
        {"set: write request",
         {"set", "PROFILE"},
         false,
         kAfterReadRequest,
         "Saving Error!!!",
         "Saving Error!!!",
         "block written"},
        {"set: leave frame",
         {"set", "PROFILE"},
         false,
         kAfterWriteRequest,
         kLeaveNotSent,
         kLeaveNotSentKorean,
         "settings mode off"},
        {"wps: WPS request",
         {"wps"},
         false,
         kAfterEnter,
         "The WPS request did not reach the module: the link failed.",
         "WPS 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.",
         "WPS started"},
        {"reset: read request",
         {"reset", "--yes"},
         false,
         kAfterEnter,
         "Reading Error!!!",
         "읽어오기 실패!!!",
         "reset to factory settings"},
        {"reset: reset frame",
         {"reset", "--yes"},
         false,
         kAfterReadRequest,
         "The factory reset did not reach the module: the link failed.",
         "초기화 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.",
         "reset to factory settings"},
    };
    const std::string profile = std::filesystem::temp_directory_path() /
                                ("korrin-wifi-unplug-" + std::to_string(getpid()) + ".json");
    std::ofstream(profile) << R"({"ssid": "Changed"})";
    for (const Case& c : cases) {
        for (const bool korean : {false, true}) {
            const std::string name = std::string(c.name) + (korean ? " (Korean)" : "");
            std::vector<std::string> options{"--wifi-module", "--unplug-after", c.unplugAfter};
            if (c.overSerial) {
                options.insert(options.end(), {"--com", "3"});
            } else {
                options.push_back("--usb");
            }
            const VirtualPrinterProcess printer{options};
            std::vector<std::string> arguments{"wifi"};
            for (const std::string& argument : c.command) {
                arguments.push_back(argument == "PROFILE" ? profile : argument);
            }
            arguments.push_back(c.overSerial ? "--port=COM3" : "--usb");
            arguments.push_back("--json");
            RunOptions run = reaching(printer);
            run.environment["LC_ALL"] = korean ? "ko_KR.UTF-8" : "C.UTF-8";
            const ProgramRun ran = runCli(arguments, run);

            EXPECT_EQ(ran.exitCode, 1) << name << "\n" << ran.err;
            EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')),
                      std::string("korrin-cli: ") + (korean ? c.korean : c.english))
                << name << "\n"
                << ran.err;
            EXPECT_NE(ran.err.find("Input/output error"), std::string::npos) << name << "\n"
                                                                             << ran.err;
            EXPECT_EQ(ran.out, "") << name;
            EXPECT_EQ(printer.log().find(c.neverLogged), std::string::npos) << name << "\n"
                                                                            << printer.log();
        }
    }
    std::filesystem::remove(profile);
}

// A module whose country is none of the table's has no channel to send with a 5 GHz band: the
// switch to it is refused naming the field, and nothing is written.
TEST(WiFiFailures, ASwitchTo5GHzWithoutACountryChannelIsRefused) {
    ModuleSettingsBlock block = vp::factoryBlock({3, vp::ModuleBand::Band24GHz, "KR"});
    ASSERT_TRUE(writeText(block, ModuleField::CountryCode, "XX"));
    const std::string stem = std::filesystem::temp_directory_path() /
                             ("korrin-wifi-no-channel-" + std::to_string(getpid()));
    std::ofstream(stem + ".block", std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), block.size());
    std::ofstream(stem + ".json") << R"({"band": "5GHz"})";
    const VirtualPrinterProcess printer{
        {"--usb", "--wifi-module", "--wifi-block", stem + ".block", "--identity", "QR880HAN V510"}};
    const ProgramRun run = runCli({"wifi", "set", stem + ".json", "--usb"}, reaching(printer));
    std::filesystem::remove(stem + ".block");
    std::filesystem::remove(stem + ".json");
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err,
              "korrin-cli: country_channel: Wi-Fi Country Channel shows no channel: choose a "
              "country and one of its channels for the 5 GHz band.\n");
    EXPECT_EQ(printer.log().find("block written"), std::string::npos) << printer.log();
}

// What no module takes is refused before the port opens: the module is never put into settings
// mode for a profile that cannot be applied.
TEST_F(WiFiCommand, AProfileNoModuleTakesIsRefusedBeforeThePortOpens) {
    struct Case {
        const char* profile;
        const char* secrets;
        const char* said;
    };
    const Case cases[] = {
        {"[1]", "{}", "A Wi-Fi profile is a JSON object of named fields."},
        {R"({"frequency": 5})", "{}", "frequency: no field of the Wi-Fi profile."},
        {R"({"wpa_key": "hunter22"})", "{}", "wpa_key: a secret is given with --secrets-file"},
        {R"({"ssid": 5})", "{}", "ssid: a text is expected."},
        {R"({"mode": "mesh"})", "{}", "mode: \"mesh\" is not one of: adhoc, infrastructure"},
        {R"({"band": "6GHz"})", "{}", "band: \"6GHz\" is not one of"},
        {R"({"country": "ZZ"})", "{}", "country: \"ZZ\" is not one of"},
        {R"({"channel": "6"})", "{}", "channel: a whole number from 1 to 14 is expected."},
        {R"({"security": "WPA3"})", "{}", "security: \"WPA3\" is not one of"},
        {R"({"wep_key_in_use": 5})", "{}", "wep_key_in_use: a whole number from 1 to 4"},
        {R"({"wpa_authentication": "WPA3-SAE"})", "{}", "wpa_authentication: \"WPA3-SAE\""},
        {R"({"dhcp": "yes"})", "{}", "dhcp: true or false is expected."},
        {R"({"gateway": "10.0.0.300"})", "{}", "gateway: an IPv4 address (192.168.0.10)"},
        {R"({"tcp_port": 70000})", "{}", "tcp_port: The TCP port must be a number from 0"},
        {R"({"eap_identity": "a b"})", "{}", "eap_identity: EAP ID cannot hold a space"},
        {"{}", R"({"eap_password": "hunter22 x"})", "eap_password: EAP PASSWORD cannot hold"},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            runCli({"wifi", "set", fileHolding("profile.json", c.profile), "--usb",
                    "--secrets-file", fileHolding("secrets.json", c.secrets)},
                   reaching(printer));
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.said << "\n" << run.err;
        EXPECT_EQ(run.err.find("hunter22"), std::string::npos) << run.err;
    }
    EXPECT_EQ(printer.log().find("settings mode"), std::string::npos) << printer.log();
}

// A profile refused by what the module's block says fails after the module entered settings
// mode: the module is told to leave it all the same.
TEST_F(WiFiCommand, AProfileRefusedAfterTheReadLeavesSettingsMode) {
    const ProgramRun run =
        runCli({"wifi", "set", fileHolding("profile.json", R"({"mode": "adhoc"})"), "--usb"},
               reaching(printer));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("mode: This model does not support Ad-hoc mode."), std::string::npos)
        << run.err;
    const std::size_t entered = printer.log().find("settings mode on");
    ASSERT_NE(entered, std::string::npos) << printer.log();
    EXPECT_TRUE(printer.logShows("settings mode off", entered)) << printer.log();
}

// Ctrl-C or SIGTERM while the module is in settings mode: the module is told to leave it first,
// and the program ends with the status a shell gives a program the signal ended.
TEST(WiFiSignals, ASignalInSettingsModeLeavesItBeforeTheProgramEnds) {
    struct Case {
        int signal;
        const char* name;
        const char* sentAfter;  // what the module's log shows first
    };
    const Case cases[] = {
        {SIGINT, "SIGINT", "settings mode on"},
        {SIGTERM, "SIGTERM", "block read"},
    };
    for (const Case& c : cases) {
        // Each reply a second late: the signal lands while the program waits on the module.
        const VirtualPrinterProcess printer{{"--usb", "--wifi-module", "--delay", "1000"}};
        RunOptions options = reaching(printer);
        options.whileRunning = [&printer, &c](pid_t pid) {
            if (printer.logShows(c.sentAfter, 0, 30000)) {
                kill(pid, c.signal);
            }
        };
        const ProgramRun run = runCli({"wifi", "get", "--usb"}, options);
        EXPECT_EQ(run.exitCode, 128 + c.signal) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string("korrin-cli: Stopped by ") + c.name + "."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        // The module may hear the leave frame a moment after the program has gone.
        EXPECT_TRUE(printer.logShows("settings mode off", printer.log().find(c.sentAfter)))
            << c.name << "\n"
            << printer.log();
    }
}

TEST(WiFiUsage, ThePortIsChosenAsInTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"wifi", "get", "--ip", "127.0.0.9"}, "over a serial port or USB only"},
        {{"wifi", "get", "--port", "COM3", "--data-bits", "7"},
         "Data Bits=7, Parity=NONE is not supported"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// A printer whose line runs at one rate hears nothing at another: each command reaches it at the
// default its help shows, given no --baud.
TEST(WiFiUsage, TheBaudRateTheHelpShowsIsTheOneUsed) {
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> printer;
        const char* shown;
    };
    const Case cases[] = {
        {{"wifi", "get"}, {"--wifi-module", "--line-rate", "19200"}, "(default 19200)"},
        {{"check"}, {"--model", "K520", "--line-rate", "38400"}, "(default 38400)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.command;
        arguments.push_back("--help");
        const std::string help = runCli(arguments).out;
        const auto baud = help.find("--baud");
        ASSERT_NE(baud, std::string::npos) << help;
        const std::string baudHelp = help.substr(baud, help.find("--data-bits", baud) - baud);
        EXPECT_NE(baudHelp.find(c.shown), std::string::npos) << help;

        std::vector<std::string> options{"--com", "3"};
        options.insert(options.end(), c.printer.begin(), c.printer.end());
        const VirtualPrinterProcess printer{options};
        arguments.back() = "--port=COM3";
        const ProgramRun run = runCli(arguments, reaching(printer));
        EXPECT_EQ(run.exitCode, 0) << c.shown << run.err;
    }
}

// --- Replies that break off ------------------------------------------------------------------

struct CutReply {
    const char* name;
    std::vector<std::string> fault;  // the virtual printer's options
};

class WiFiCutReply : public ::testing::TestWithParam<CutReply> {};

INSTANTIATE_TEST_SUITE_P(
    EachLength, WiFiCutReply,
    ::testing::Values(CutReply{"empty", {"--wifi-silent-after", "0"}},
                      CutReply{"inside_the_framing", {"--wifi-silent-after", "5"}},
                      CutReply{"inside_the_block", {"--wifi-silent-after", "500"}},
                      CutReply{"one_byte_short", {"--wifi-silent-after", "1023"}},
                      CutReply{"never_ending", {"--wifi-malformed", "never-ending"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The read fails with its message and nothing on standard output; a save after it writes
// nothing.
TEST_P(WiFiCutReply, FailsTheReadAndWritesNothing) {
    std::vector<std::string> options{"--usb", "--wifi-module"};
    options.insert(options.end(), GetParam().fault.begin(), GetParam().fault.end());
    const VirtualPrinterProcess printer{options};
    const ProgramRun get = runCli({"wifi", "get", "--usb", "--json"}, reaching(printer));
    EXPECT_EQ(get.exitCode, 1) << get.out;
    EXPECT_EQ(get.out, "");
    EXPECT_EQ(get.err, "korrin-cli: Reading Error!!!\n");

    const std::string profile = std::filesystem::temp_directory_path() /
                                ("korrin-wifi-cut-" + std::to_string(getpid()) + ".json");
    std::ofstream(profile) << R"({"ssid": "Changed"})";
    RunOptions korean = reaching(printer);
    korean.environment["LC_ALL"] = "ko_KR.UTF-8";
    const ProgramRun set = runCli({"wifi", "set", profile, "--usb"}, korean);
    std::filesystem::remove(profile);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "korrin-cli: 읽어오기 실패!!!\n");
    EXPECT_EQ(printer.log().find("block written"), std::string::npos) << printer.log();
}

// --- An unchanged save, for one setting of each mode and encryption ------------------------------

class WiFiRoundTrip : public ::testing::TestWithParam<RoundTripCombination> {};

INSTANTIATE_TEST_SUITE_P(OneOfEachModeAndEncryption, WiFiRoundTrip,
                         ::testing::ValuesIn(representativeRoundTripCombinations()),
                         [](const auto& info) { return testName(roundTripCase(info.param).name); });

ModuleSettingsBlock blockIn(const std::string& path) {
    const std::string bytes = fileText(path);
    ModuleSettingsBlock block{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
    return block;
}

// wifi get, then wifi set of what it printed: the module receives the block it sent (apart from
// the forms Save writes its own way) and shows the same profile again.
TEST_P(WiFiRoundTrip, SettingTheProfileGotStoresWhatWasRead) {
    const RoundTripCase c = roundTripCase(GetParam());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("korrin-wifi-round-trip-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string blockFile = folder / "block";
    std::ofstream(blockFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.sent.data()), c.sent.size());
    std::vector<std::string> options{"--usb", "--wifi-module", "--wifi-block", blockFile};
    if (!c.extendedBandChoice) {
        options.insert(options.end(), {"--identity", "QR880HAN V510"});
    }
    const VirtualPrinterProcess printer{options};

    const ProgramRun got = runCli({"wifi", "get", "--usb", "--json"}, reaching(printer));
    ASSERT_EQ(got.exitCode, 0) << got.err;
    const std::string profile = folder / "profile.json";
    std::ofstream(profile) << got.out;
    const ProgramRun set = runCli({"wifi", "set", profile, "--usb", "--json"}, reaching(printer));
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(fieldsThatDiffer(c.expected, blockIn(blockFile)), std::vector<std::string>{});
    EXPECT_EQ(json::parse(set.out, nullptr, false), json::parse(got.out, nullptr, false));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korrin::test

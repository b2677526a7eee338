// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Hostile JSON files given to every command that reads one: each is refused with its reason,
// at once, before a printer is reached.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cli_process.h"

namespace korrin::test {
namespace {

// A command that reads a JSON file, with the printer it needs.
struct Reader {
    const char* name;
    std::vector<std::string> printerOptions;
    std::function<std::vector<std::string>(const std::string& file)> arguments;
    std::string setting;  // a name the file may hold
    const char* notAnObject;
};

// A file's text, or a FIFO when it is empty.
struct Case {
    const char* name;
    std::string text;
    std::string said;  // after "korrin-cli: FILE"
};

std::string nested(const std::string& setting, std::size_t levels) {
    return "{\"" + setting + "\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
}

std::string unknownNames(std::size_t count) {
    std::string text = "{";
    for (std::size_t n = 0; n < count; ++n) {
        text += (n == 0 ? "\"k" : ",\"k") + std::to_string(n) + "\":0";
    }
    return text + "}";
}

std::vector<Case> hostileFiles(const Reader& reader) {
    const std::string& key = reader.setting;
    return {
        {"100,000 levels deep", nested(key, 100000), " is too large: a file of its kind holds"},
        {"40 levels deep", nested(key, 40), ": the JSON is nested deeper than 32 levels."},
        {"200,000 unknown names", unknownNames(200000), " is too large: a file of its kind"},
        {"1,100 unknown names", unknownNames(1100), ": the JSON holds more than 1024 names."},
        {"over the size bound", "{\"" + key + "\": \"" + std::string(300000, 'x') + "\"}",
         " is too large: a file of its kind holds"},
        {"a FIFO", "", " is no regular file."},
        {"cut short", "{\n  \"" + key + "\": \"full\"\n", ":3:1: \",\" or \"}\" was expected."},
        {"cut inside a text", "{\n  \"" + key + "\": \"fu",
         ":2:" + std::to_string(key.size() + 10) + ": a text in double quotes"},
        {"no value", "{\"" + key + "\": }",
         ":1:" + std::to_string(key.size() + 6) + ": a value was expected"},
        {"a number too large", "{\"" + key + "\": 1e999}", ": the text is no JSON."},
        {"not an object", "[\"" + key + "\"]", reader.notAnObject},
    };
}

class JsonFiles : public ::testing::Test {
protected:
    std::filesystem::path folder = [] {
        char path[] = "/tmp/korrin-json-XXXXXX";
        return std::filesystem::path(mkdtemp(path));
    }();
    ~JsonFiles() override { std::filesystem::remove_all(folder); }

    std::string fileOf(const Case& c) {
        const std::filesystem::path path = folder / "file.json";
        std::filesystem::remove(path);
        if (c.text.empty()) {
            mkfifo(path.c_str(), 0600);
        } else {
            std::ofstream(path) << c.text;
        }
        return path.string();
    }

    void refusesEveryHostileFile(const Reader& reader) {
        const VirtualPrinterProcess printer(reader.printerOptions);
        RunOptions options = reaching(printer);
        options.boundMs = 10000;  // far more than a refusal needs
        for (const Case& c : hostileFiles(reader)) {
            const std::string file = fileOf(c);
            const std::string before = printer.log();
            const ProgramRun run = runCli(reader.arguments(file), options);
            EXPECT_EQ(run.exitCode, 2) << reader.name << ", " << c.name << ": " << run.err;
            EXPECT_NE(run.err.find("korrin-cli: " + file + c.said), std::string::npos)
                << reader.name << ", " << c.name << ": " << run.err.substr(0, 500);
            EXPECT_EQ(printer.log(), before) << reader.name << ", " << c.name;
        }
    }
};

TEST_F(JsonFiles, ASettingsProfileIsRefusedBeforeThePrinterIsReached) {
    const std::string address = uniqueLoopbackAddress();
    refusesEveryHostileFile(
        {"settings set",
         {"--tcp", address, "--model", "K520"},
         [&](const std::string& file) {
             return std::vector<std::string>{"settings", "set", file, "--ip", address};
         },
         "density",
         " is no settings profile"});
}

TEST_F(JsonFiles, AWiFiProfileIsRefusedBeforeTheModuleIsReached) {
    refusesEveryHostileFile({"wifi set",
                             {"--usb", "--wifi-module"},
                             [](const std::string& file) {
                                 return std::vector<std::string>{"wifi", "set", file, "--usb"};
                             },
                             "ssid",
                             ": A Wi-Fi profile is a JSON object of named fields."});
}

TEST_F(JsonFiles, AWiFiSecretsFileIsRefusedBeforeTheModuleIsReached) {
    const std::string profile = (folder / "profile.json").string();
    std::ofstream(profile) << "{}";
    refusesEveryHostileFile({"wifi set --secrets-file",
                             {"--usb", "--wifi-module"},
                             [&](const std::string& file) {
                                 return std::vector<std::string>{
                                     "wifi", "set", profile, "--usb", "--secrets-file", file};
                             },
                             "wpa_key",
                             ": a JSON object of secrets is expected."});
}

TEST_F(JsonFiles, ADirectApplyFileIsRefusedBeforeThePrinterIsReached) {
    refusesEveryHostileFile(
        {"direct apply",
         {"--com", "3", "--direct-command"},
         [](const std::string& file) {
             return std::vector<std::string>{"direct", "apply", file, "--port", "COM3"};
         },
         "cut-type",
         " is no JSON object of settings"});
}

TEST_F(JsonFiles, WhereASyntaxErrorStandsIsSaidInTheLocalesLanguage) {
    const std::string file = fileOf({"cut short", "{\"cut-type\": \"full\"", ""});
    RunOptions korean;
    korean.environment["LANG"] = "ko_KR.UTF-8";
    const ProgramRun run = runCli({"direct", "apply", file, "--port", "COM3"}, korean);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "korrin-cli: " + file + ":1:20: \",\" 또는 \"}\"이(가) 와야 합니다.\n");
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-cli's bash completion as bash runs it: the generated script loaded into a bash that
// reads no start-up file, the function its compspec names called with the words of a command
// line as bash sets them, and what it offers read back from COMPREPLY.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"

namespace korrin::test {
namespace {

using Words = std::vector<std::string>;

// Arguments: the script, how it is loaded, the folder to complete file names in, then the words
// of the line, the last being the one completed. bash-completion sources a completion file from
// inside a function; by hand it is sourced at the top.
constexpr const char* kCompletionRun = R"(
script=$1 loading=$2
loadOnDemand() { source "$script"; }
if [[ $loading == on-demand ]]; then loadOnDemand; else source "$script"; fi
cd "$3" || exit 3
shift 3
[[ $(complete -p korrin-cli) =~ -F\ ([^ ]+) ]] || exit 4
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"${BASH_REMATCH[1]}" korrin-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
)";

enum class Loading { ByHand, OnDemand };

Words linesOf(const std::string& text) {
    Words lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const Words& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

class BashCompletion : public ::testing::Test {
protected:
    std::filesystem::path folder = [] {
        char path[] = "/tmp/korrin-completion-XXXXXX";
        return std::filesystem::path(mkdtemp(path));
    }();

    ~BashCompletion() override { std::filesystem::remove_all(folder); }

    // What the completion offers after "korrin-cli" and the words, sorted.
    Words offers(const Words& words, Loading loading = Loading::ByHand) const {
        Words arguments{"--norc",
                        "--noprofile",
                        "-c",
                        kCompletionRun,
                        "bash",
                        KORRIN_CLI_BASH_COMPLETION,
                        loading == Loading::OnDemand ? "on-demand" : "by-hand",
                        folder.string(),
                        "korrin-cli"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const ProgramRun run = runProgram("bash", arguments);
        EXPECT_EQ(run.exitCode, 0) << joined(words) << ": " << run.err;
        EXPECT_EQ(run.err, "") << joined(words);
        Words offered = linesOf(run.out);
        std::ranges::sort(offered);
        return offered;
    }

    // Every command the completion offers, as the words after korrin-cli: the program itself,
    // then what is offered after each command found. In an empty folder only commands come
    // without a dash.
    std::vector<Words> offeredCommands() const {
        std::vector<Words> commands{{}};
        for (std::size_t at = 0; at < commands.size(); ++at) {
            Words line = commands[at];
            line.push_back("");
            for (const std::string& word : offers(line)) {
                if (!word.starts_with("-")) {
                    Words command = commands[at];
                    command.push_back(word);
                    commands.push_back(command);
                }
            }
        }
        return commands;
    }
};

TEST_F(BashCompletion, OffersCommandsOptionsAndValuesOfTheWordsBefore) {
    const Words commands{"bluetooth", "capture", "check",    "direct", "doctor",
                         "ethernet",  "logo",    "settings", "wifi"};
    const Words files{"sale.bmp", "shop-printers.txt", "shop.json"};
    for (const std::string& name : files) {
        std::ofstream(folder / name) << "{}";
    }
    struct Case {
        const char* what;
        Words words;
        Words offered;
    };
    const Case cases[] = {
        {"the commands", {""}, commands},
        {"the commands so begun", {"d"}, {"direct", "doctor"}},
        {"the program's own options", {"-"}, {"--help", "--version", "-h"}},
        {"a group's commands", {"logo", ""}, {"convert", "delete-all", "download", "print"}},
        {"a group's commands so begun", {"settings", "s"}, {"set"}},
        {"a command's own options and the printer options",
         {"settings", "get", "--"},
         {"--baud", "--data-bits", "--flow", "--help", "--ip", "--json", "--lpt", "--output",
          "--parity", "--port", "--stop-bits", "--usb"}},
        {"a command for many printers takes --targets", {"settings", "set", "--t"}, {"--targets"}},
        {"options without a dash when no argument is due",
         {"direct", "list", ""},
         {"--help", "--json", "-h"}},
        {"options once the arguments are given",
         {"ethernet", "firmware", "QMEther_v2.31.bin", ""},
         {"--help", "--interface", "--ip", "--json", "--yes", "-h"}},
        {"parity", {"check", "--parity", ""}, {"even", "none", "odd"}},
        {"flow control so begun", {"doctor", "--flow", "x"}, {"xon-xoff"}},
        {"data bits", {"wifi", "get", "--data-bits", ""}, {"7", "8"}},
        {"DHCP", {"ethernet", "set", "--dhcp", ""}, {"off", "on"}},
        {"the names of a mapping",
         {"bluetooth", "set", "--pairing-mode", ""},
         {"numeric-comparison", "pincode", "simple"}},
        {"a logo's print mode so begun",
         {"logo", "print", "1", "--mode", "double-"},
         {"double-height", "double-width"}},
        {"the numbers of a range", {"check", "--lpt", ""}, {"1", "2", "3"}},
        {"--option=value, split at '='", {"check", "--parity", "=", "o"}, {"odd"}},
        {"--option= with no value yet", {"check", "--parity", "="}, {"even", "none", "odd"}},
        {"a profile", {"settings", "set", "sh"}, {"shop-printers.txt", "shop.json"}},
        {"a bitmap after the first", {"logo", "download", "sale.bmp", "s"}, files},
        {"the file to save", {"capture", "stop", "--output", ""}, files},
        {"--targets=FILE", {"check", "--targets", "=", "shop-"}, {"shop-printers.txt"}},
        {"a device file", {"doctor", "--port", "/dev/nul"}, {"/dev/null"}},
        {"a flag takes no word", {"check", "--usb", "--j"}, {"--json"}},
        {"a flag leaves the argument to come",
         {"wifi", "set", "--secrets-stdin", "shop.json", "--secrets-"},
         {"--secrets-file", "--secrets-stdin"}},
        {"--ble-name is a flag of get", {"bluetooth", "get", "--ble-name", "--j"}, {"--json"}},
        {"--ble-name takes a name in set", {"bluetooth", "set", "--ble-name", ""}, files},
        {"after an unknown command", {"bogus", ""}, commands},
        {"after an unknown option", {"check", "--frobnicate", "--u"}, {"--usb"}},
        {"after an unknown subcommand", {"wifi", "scan", ""}, {"get", "reset", "set", "wps"}},
    };
    for (const Case& c : cases) {
        for (const Loading loading : {Loading::ByHand, Loading::OnDemand}) {
            EXPECT_EQ(offers(c.words, loading), c.offered)
                << c.what << (loading == Loading::OnDemand ? ", loaded on demand" : "");
        }
    }
}

// The script is generated from the program's command tree; this catches the two drifting apart.
TEST_F(BashCompletion, OffersOnlyCommandsAndOptionsTheProgramTakes) {
    const std::vector<Words> commands = offeredCommands();
    EXPECT_TRUE(std::ranges::find(commands, Words{"logo", "delete-all"}) != commands.end())
        << "no subcommand of a group is offered";
    for (const Words& command : commands) {
        Words withHelp = command;
        withHelp.push_back("--help");
        const ProgramRun help = runCli(withHelp);
        Words line{"korrin-cli"};
        line.insert(line.end(), command.begin(), command.end());
        const std::string name = joined(line);
        ASSERT_EQ(help.exitCode, 0) << name << ": " << help.err;
        // A word that is no subcommand shows its parent's help.
        EXPECT_NE(help.out.find("Usage: " + name + " [OPTIONS]"), std::string::npos) << help.out;
        Words dash = command;
        dash.push_back("-");
        for (const std::string& option : offers(dash)) {
            EXPECT_TRUE(std::regex_search(help.out, std::regex("[ ,]" + option + "[ ,\n]")))
                << name << " " << option << ":\n"
                << help.out;
        }
    }
}

}  // namespace
}  // namespace korrin::test

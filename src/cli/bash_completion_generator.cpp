// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
//
// Build tool: writes korrin-cli's bash completion from the program's own command tree, so that
// it offers the commands, options and values the program takes and no others. The template holds
// the shell code that walks the tables; this tool writes the tables in place of their marker. A
// form the script cannot follow stops the build, so that a new command never completes wrongly
// unnoticed.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"

namespace {

constexpr std::string_view kTablesMarker = "@COMPLETION_TABLES@\n";

// A range of at most this many numbers is offered number by number (--lpt 1 2 3).
constexpr int kLargestOfferedRange = 16;

// One bash associative array of the script, its rows in the tree's order.
struct Table {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;
};

struct CompletionTables {
    Table subcommands{"subcommands", {}};
    Table options{"options", {}};
    Table values{"values", {}};
};

// The script quotes every row in double quotes and splits it at spaces: each name and value must
// be one word that needs no quoting.
const std::string& plainWord(const std::string& word) {
    static const std::regex plain("[A-Za-z0-9._-]+");
    if (!std::regex_match(word, plain)) {
        throw std::runtime_error("'" + word + "' is not a plain word");
    }
    return word;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + plainWord(word);
    }
    return text;
}

// The words a value may be, read from the descriptions CLI11 appends to an option's type name
// for its validators: "TEXT:{none,odd,even}" (IsMember), "INT:INT in [1 - 3]" (Range). None for
// any other value, which the script completes as a file name.
std::vector<std::string> choicesOf(const CLI::Option& option) {
    static const std::regex members(R"(\{(.*)\})");
    static const std::regex range(R"(\w+ in \[(-?\d+) - (-?\d+)\])");
    const std::vector<std::string> descriptions = split(option.get_type_name(), ':');
    for (std::size_t at = 1; at < descriptions.size(); ++at) {
        std::smatch match;
        if (std::regex_match(descriptions[at], match, members)) {
            return split(match[1].str(), ',');
        }
        if (std::regex_match(descriptions[at], match, range)) {
            const int low = std::stoi(match[1]);
            const int high = std::stoi(match[2]);
            if (high - low >= kLargestOfferedRange) {
                return {};
            }
            std::vector<std::string> numbers;
            for (int number = low; number <= high; ++number) {
                numbers.push_back(std::to_string(number));
            }
            return numbers;
        }
    }
    return {};
}

// CLI11 takes no word after an option that expects no items (a flag), and a word for each item
// after the others. The script completes the first word after an option as its value; a list
// option (--ip) takes more words while they are not options, which the script completes as what
// else may come there, so it can only follow options of one-word items.
bool takesValue(const CLI::Option& option) {
    if (option.get_items_expected_max() == 0) {
        return false;
    }
    if (option.get_type_size_max() != 1) {
        throw std::runtime_error(option.get_name() + " has items of more than one word");
    }
    return true;
}

std::vector<std::string> namesOf(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) {
        names.push_back("-" + name);
    }
    for (const std::string& name : option.get_lnames()) {
        names.push_back("--" + name);
    }
    return names;
}

// The rows of the options: every name on the command's row, and a value row for each name of an
// option that takes a value. An option the help hides (one kept only to be refused) is not
// offered either.
void addOptions(const CLI::App& command, const std::string& path, CompletionTables& tables) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options([](const CLI::Option* option) {
             return option->nonpositional() && !option->get_group().empty();
         })) {
        const bool valued = takesValue(*option);
        for (const std::string& name : namesOf(*option)) {
            names.push_back(name);
            if (valued) {
                tables.values.rows.emplace_back(path + " " + plainWord(name),
                                                joined(choicesOf(*option)));
            }
        }
    }
    tables.options.rows.emplace_back(path, joined(names));
}

// The rows of the positional arguments, "#1", "#2", ... in the order CLI11 fills them; a list
// ("#*") takes every word after it, so it must come last.
void addPositionals(const CLI::App& command, const std::string& path, CompletionTables& tables) {
    const std::vector<const CLI::Option*> arguments =
        command.get_options([](const CLI::Option* option) { return !option->nonpositional(); });
    int place = 1;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const CLI::Option& argument = *arguments[at];
        const std::string choices = joined(choicesOf(argument));
        // CLI11's own test for a list: no bound on its items.
        if (argument.get_items_expected_max() >= CLI::detail::expected_max_vector_size) {
            if (at + 1 < arguments.size()) {
                throw std::runtime_error(path + ": an argument after a list of them");
            }
            tables.values.rows.emplace_back(path + " #*", choices);
            return;
        }
        for (int word = 0; word < argument.get_items_expected_max(); ++word) {
            tables.values.rows.emplace_back(path + " #" + std::to_string(place++), choices);
        }
    }
}

void addCommand(const CLI::App& command, const std::string& path, CompletionTables& tables) {
    addOptions(command, path, tables);
    addPositionals(command, path, tables);
    const std::vector<const CLI::App*> subcommands = command.get_subcommands({});
    if (subcommands.empty()) {
        return;
    }
    std::vector<std::string> names;
    for (const CLI::App* subcommand : subcommands) {
        names.push_back(plainWord(subcommand->get_name()));
    }
    tables.subcommands.rows.emplace_back(path, joined(names));
    for (const CLI::App* subcommand : subcommands) {
        addCommand(*subcommand, path + " " + subcommand->get_name(), tables);
    }
}

// The tables as local arrays of the completion function.
std::string declarations(const CompletionTables& tables) {
    std::string text;
    for (const Table* table : {&tables.subcommands, &tables.options, &tables.values}) {
        text += "    local -A " + table->name + "=(\n";
        for (const auto& [key, value] : table->rows) {
            text += "        [\"" + key + "\"]=\"" + value + "\"\n";
        }
        text += "    )\n";
    }
    return text;
}

std::string completionScript(std::string script) {
    korrin::cli::CommandContext context;
    const std::unique_ptr<CLI::App> program = korrin::cli::makeProgram(context);
    CompletionTables tables;
    addCommand(*program, plainWord(program->get_name()), tables);
    const std::size_t marker = script.find(kTablesMarker);
    if (marker == std::string::npos) {
        throw std::runtime_error("the template has no line " + std::string(kTablesMarker));
    }
    return script.replace(marker, kTablesMarker.size(), declarations(tables));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korrin-cli-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "korrin-cli-completion: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string script;
    try {
        script = completionScript(std::string(std::istreambuf_iterator<char>(input), {}));
    } catch (const std::runtime_error& error) {
        std::cerr << "korrin-cli-completion: " << error.what() << '\n';
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary);
    output << script;
    output.close();
    if (!output) {
        std::cerr << "korrin-cli-completion: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

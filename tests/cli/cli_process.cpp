// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace korrin::test {
namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        read = ends[0];
        write = ends[1];
    }
};

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (!added.contains(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : added) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts program (under the command prefix, when one is given) with its standard streams on the
// given descriptors (-1: /dev/null).
pid_t spawn(const std::vector<std::string>& prefix, const std::string& program,
            std::vector<std::string> arguments,
            const std::map<std::string, std::string>& environment, std::array<int, 3> streams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream < 3; ++stream) {
        if (streams[stream] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams[stream], stream);
        } else {
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
        }
    }
    arguments.insert(arguments.begin(), program);
    arguments.insert(arguments.begin(), prefix.begin(), prefix.end());
    std::vector<std::string> variables = environmentWith(environment);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, arguments.front().c_str(), &actions, nullptr,
                                    pointersTo(arguments).data(), pointersTo(variables).data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

// The reading and writing ends of the program's standard error: a pipe, or a pseudo-terminal
// (whose reading end fails, EIO, once the program has gone, as a pipe's reports its end).
std::pair<int, int> errorStreamEnds(bool onTerminal) {
    if (!onTerminal) {
        const Pipe pipe;
        return {pipe.read, pipe.write};
    }
    const int reading = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (reading < 0 || grantpt(reading) != 0 || unlockpt(reading) != 0) {
        throw std::runtime_error("pseudo-terminal");
    }
    const int writing = open(ptsname(reading), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (writing < 0) {
        throw std::runtime_error("pseudo-terminal");
    }
    return {reading, writing};
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    Pipe input, output;
    const auto [errorRead, errorWrite] =
        errorStreamEnds(options.errorOnTerminal || options.inputOnTerminal);
    const pid_t pid =
        spawn(options.commandPrefix, program, arguments, options.environment,
              {options.inputOnTerminal ? errorWrite : input.read, output.write, errorWrite});
    close(input.read);
    close(output.write);
    close(errorWrite);
    // Standard input is small: written whole, then closed so the program sees its end; typed on
    // the terminal, it waits there until the program reads it.
    if (!options.standardInput.empty()) {
        signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const auto written =
            write(options.inputOnTerminal ? errorRead : input.write, options.standardInput.data(),
                  options.standardInput.size());
    }
    close(input.write);
    std::thread watcher;
    if (options.whileRunning) {
        watcher = std::thread(options.whileRunning, pid);
    }
    ProgramRun run;
    std::array<pollfd, 2> streams{{{output.read, POLLIN, 0}, {errorRead, POLLIN, 0}}};
    std::array<std::string*, 2> texts{&run.out, &run.err};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.boundMs);
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            poll(streams.data(), streams.size(), static_cast<int>(left.count())) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) {
            close(stream.fd);
        }
    }
    // Joined before the program is reaped, so its process id cannot have been reused.
    if (watcher.joinable()) {
        watcher.join();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProgramRun runCli(const std::vector<std::string>& arguments, const RunOptions& options) {
    return runProgram(KORRIN_CLI_PATH, arguments, options);
}

ProgramRun runVirtualPrinter(const std::vector<std::string>& arguments, const RunOptions& options) {
    return runProgram(KORRIN_VIRTUAL_PRINTER_PATH, arguments, options);
}

VirtualPrinterProcess::VirtualPrinterProcess(const std::vector<std::string>& options,
                                             const std::vector<std::string>& commandPrefix) {
    char logTemplate[] = "/tmp/korrin-cli-test-printer-XXXXXX";
    const int log = mkstemp(logTemplate);
    logPath_ = logTemplate;
    Pipe directions;
    pid_ =
        spawn(commandPrefix, KORRIN_VIRTUAL_PRINTER_PATH, options, {}, {-1, directions.write, log});
    close(directions.write);
    close(log);
    // The directions end when the printer closes its standard output: every link is served then.
    std::string text;
    char buffer[1024];
    ssize_t count;
    while ((count = read(directions.read, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(directions.read);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        directions_.push_back(line);
        const auto equals = line.find('=');
        if (line.starts_with("KORRIN_") && equals != std::string::npos) {
            environment_[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    if (directions_.empty()) {
        throw std::runtime_error("the virtual printer did not start: " + this->log());
    }
}

VirtualPrinterProcess::~VirtualPrinterProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unlink(logPath_.c_str());
}

std::string VirtualPrinterProcess::log() const {
    std::ifstream file(logPath_);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool VirtualPrinterProcess::logShows(const std::string& text, std::size_t from, int boundMs) const {
    return fileComesToHold(
        logPath_, [&](const std::string& log) { return log.find(text, from) != std::string::npos; },
        boundMs);
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The folder is watched, so a file that another program has yet to make counts too.
bool fileComesToHold(const std::string& path, const std::function<bool(const std::string&)>& holds,
                     int boundMs) {
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, std::filesystem::path(path).parent_path().c_str(),
                      IN_MODIFY | IN_CREATE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    bool held = holds(fileText(path));
    while (!held) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd change{watch, POLLIN, 0};
        if (left.count() <= 0 || poll(&change, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char events[4096];
        [[maybe_unused]] const auto drained = read(watch, events, sizeof events);
        held = holds(fileText(path));
    }
    close(watch);
    return held;
}

std::string uniqueLoopbackAddress() {
    const auto pid = static_cast<unsigned>(getpid());
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string(1 + pid / 250 % 250) +
           ".2";
}

RunOptions reaching(const VirtualPrinterProcess& printer) {
    RunOptions options;
    options.environment = printer.environment();
    return options;
}

}  // namespace korrin::test

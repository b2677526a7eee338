// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-cli and the virtual printer as the user runs them: programs of their own, started by
// the test, talking over real links.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korrin::test {

struct ProgramRun {
    int exitCode = -1;  // -1: killed at the bound
    std::string out;
    std::string err;
};

struct RunOptions {
    // Added to the test's own environment ("LANG" -> "ko_KR.UTF-8").
    std::map<std::string, std::string> environment;
    std::string standardInput;
    // A program still running then is killed.
    int boundMs = 60000;
    // The program runs under this command, e.g. {"ip", "netns", "exec", "NAME"} to start it inside
    // a network namespace.
    std::vector<std::string> commandPrefix;
    // Standard error on a pseudo-terminal instead of a pipe; err holds what the terminal showed.
    bool errorOnTerminal = false;
    // Standard input on that terminal too, standardInput typed on it (and echoed into err).
    bool inputOnTerminal = false;
    // Called on a thread of its own with the program's process id while it runs (to signal it
    // at a chosen moment); the run ends only after it returned.
    std::function<void(pid_t)> whileRunning;
};

// Runs the program (looked for on PATH when the name has no '/') with these arguments and waits
// for it to end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});
// Runs korrin-cli with these arguments and waits for it to end.
ProgramRun runCli(const std::vector<std::string>& arguments, const RunOptions& options = {});
// Runs the virtual printer program with these arguments and waits for it to end.
ProgramRun runVirtualPrinter(const std::vector<std::string>& arguments,
                             const RunOptions& options = {});

// The virtual printer program, started with these options, serving its links until the object
// goes, under commandPrefix as in RunOptions. Its directions (KORRIN_COM1=/dev/pts/4,
// IP=127.0.0.2, ...) are read before it returns.
class VirtualPrinterProcess {
public:
    explicit VirtualPrinterProcess(const std::vector<std::string>& options,
                                   const std::vector<std::string>& commandPrefix = {});
    ~VirtualPrinterProcess();
    VirtualPrinterProcess(const VirtualPrinterProcess&) = delete;
    VirtualPrinterProcess& operator=(const VirtualPrinterProcess&) = delete;

    // The KORRIN_* variables that point korrin-cli at the printer's links.
    const std::map<std::string, std::string>& environment() const { return environment_; }
    // Every line of its directions, as printed.
    const std::vector<std::string>& directions() const { return directions_; }
    // What it has written on standard error so far (decoded commands and the like).
    std::string log() const;
    // Waits, up to the bound, until the log holds text after its first `from` characters;
    // whether it came.
    bool logShows(const std::string& text, std::size_t from = 0, int boundMs = 10000) const;

private:
    pid_t pid_ = -1;
    std::string logPath_;
    std::map<std::string, std::string> environment_;
    std::vector<std::string> directions_;
};

// What the file holds now ("" when it is missing).
std::string fileText(const std::string& path);

// Waits on the file's changes until what it holds satisfies holds, or boundMs pass; whether it
// did.
bool fileComesToHold(const std::string& path, const std::function<bool(const std::string&)>& holds,
                     int boundMs);

// A loopback address of this test process's own (127.N.M.2), so that tests running side by side
// each have their own TCP port 9100.
std::string uniqueLoopbackAddress();

// RunOptions whose environment points at the printer's links.
RunOptions reaching(const VirtualPrinterProcess& printer);

}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "cups_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

extern char** environ;

namespace korrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kLpadmin = "/usr/sbin/lpadmin";

// Generous bounds: a loaded machine may be slow, a broken one must not hang the test run.
constexpr auto kStartBound = std::chrono::seconds(20);
constexpr auto kStopBound = std::chrono::seconds(10);
constexpr int kConnectRetryMs = 20;

// cupsd refuses a device-uri whose scheme has no backend program. These queues never print, so
// a program that does nothing stands in for their backends.
constexpr const char* kBackendSchemes[] = {"serial", "parallel", "usb", "socket"};
const char* const kIdleBackend = "/bin/false";

// Where cupsd keeps its configuration, state, logs and spool: all inside the private folder.
constexpr std::pair<const char*, const char*> kPrivatePaths[] = {
    {"ServerRoot", "conf"},        {"ServerBin", "serverbin"},      {"CacheDir", "cache"},
    {"StateDir", "state"},         {"RequestRoot", "spool"},        {"TempDir", "spool/tmp"},
    {"ErrorLog", "log/error_log"}, {"AccessLog", "log/access_log"}, {"PageLog", "log/page_log"},
    {"Printcap", "printcap"},
};

// No network, no announcements. lpadmin proves it is root by the socket's peer credentials,
// which cupsd only accepts for a resource under some Location.
constexpr const char* kSchedulerSettings =
    "Browsing No\n"
    "BrowseLocalProtocols none\n"
    "WebInterface No\n"
    "LogLevel warn\n"
    "<Location />\n"
    "Order allow,deny\n"
    "Allow localhost\n"
    "</Location>\n";

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string readFile(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

std::vector<std::string> environmentWith(const std::string& name, const std::string& value) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with(name + "=")) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(name + "=" + value);
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a program with no input and its output and errors in `output`; -1 when it cannot start.
pid_t spawn(std::vector<std::string> arguments, const fs::path& output,
            std::vector<std::string> environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto argv = pointersTo(arguments);
    const auto envp = pointersTo(environment);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

std::string ownGroupName() {
    const group* own = ::getgrgid(::getegid());
    return own != nullptr ? own->gr_name : "root";
}

bool acceptsConnections(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

bool exitsWithin(int pidFd, std::chrono::milliseconds bound) {
    pollfd exited{pidFd, POLLIN, 0};
    return ::poll(&exited, 1, static_cast<int>(bound.count())) > 0;
}

}  // namespace

PrivateCupsd::PrivateCupsd() {
    std::string pattern = (fs::temp_directory_path() / "korrin-cups-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
}

PrivateCupsd::~PrivateCupsd() {
    stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::optional<std::string> PrivateCupsd::unavailableBecause() {
    if (::access(kCupsd, X_OK) != 0) {
        return std::string(kCupsd) + " is missing (Debian package cups-daemon)";
    }
    if (::access(kLpadmin, X_OK) != 0) {
        return std::string(kLpadmin) + " is missing (Debian package cups-client)";
    }
    return std::nullopt;
}

std::string PrivateCupsd::socketPath() const {
    return (folder_ / "cups.sock").string();
}

void PrivateCupsd::writeConfiguration() const {
    for (const char* folder : {"conf", "cache", "state", "spool/tmp", "log", "serverbin/backend"}) {
        fs::create_directories(folder_ / folder);
    }
    for (const char* scheme : kBackendSchemes) {
        fs::create_symlink(kIdleBackend, folder_ / "serverbin/backend" / scheme);
    }
    // The administrators are the test's own group, so lpadmin may add queues. No User or Group:
    // as root, cupsd refuses User root and a Group equal to SystemGroup; both default to lp,
    // which only the scheduler's child programs would run as.
    std::string files = "SystemGroup " + ownGroupName() + '\n';
    for (const auto& [directive, path] : kPrivatePaths) {
        files += std::string(directive) + ' ' + (folder_ / path).string() + '\n';
    }
    writeFile(folder_ / "conf/cups-files.conf", files);
    writeFile(folder_ / "conf/cupsd.conf", "Listen " + socketPath() + '\n' + kSchedulerSettings);
}

::testing::AssertionResult PrivateCupsd::start() {
    if (folder_.empty()) {
        return ::testing::AssertionFailure() << "no temporary folder";
    }
    writeConfiguration();
    // Running as root, cupsd would register its queues with the system's colour manager over
    // D-Bus; a bus address where nothing listens keeps it to itself.
    pid_ = spawn({kCupsd, "-f", "-c", (folder_ / "conf/cupsd.conf").string(), "-s",
                  (folder_ / "conf/cups-files.conf").string()},
                 folder_ / "log/cupsd.out",
                 environmentWith("DBUS_SYSTEM_BUS_ADDRESS",
                                 "unix:path=" + (folder_ / "no-system-bus").string()));
    if (pid_ < 0) {
        return ::testing::AssertionFailure() << "cannot start " << kCupsd;
    }
    // Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd_ < 0) {
        return ::testing::AssertionFailure() << "pidfd_open: " << std::strerror(errno);
    }
    return waitUntilAccepting();
}

// cupsd tells nobody when it is ready in the foreground, so its socket is tried until it
// accepts; between tries the wait is on cupsd's exit.
::testing::AssertionResult PrivateCupsd::waitUntilAccepting() const {
    const auto deadline = Clock::now() + kStartBound;
    while (!acceptsConnections(socketPath())) {
        if (exitsWithin(pidFd_, std::chrono::milliseconds(kConnectRetryMs))) {
            return ::testing::AssertionFailure() << "cupsd exited:\n" << log();
        }
        if (Clock::now() > deadline) {
            return ::testing::AssertionFailure() << "cupsd does not accept connections:\n" << log();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PrivateCupsd::addQueue(const std::string& name,
                                                  const std::string& deviceUri) {
    const fs::path output = folder_ / "log/lpadmin.out";
    const pid_t pid = spawn({kLpadmin, "-h", socketPath(), "-p", name, "-v", deviceUri, "-E"},
                            output, environmentWith("LANG", "C"));
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return ::testing::AssertionFailure() << "cannot run " << kLpadmin;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return ::testing::AssertionFailure() << "lpadmin " << name << " " << deviceUri << ":\n"
                                             << readFile(output) << log();
    }
    return ::testing::AssertionSuccess();
}

void PrivateCupsd::freeze() {
    if (pid_ > 0) {
        ::kill(pid_, SIGSTOP);
    }
}

void PrivateCupsd::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGCONT);  // a frozen cupsd would hold the SIGTERM
    ::kill(pid_, SIGTERM);
    if (pidFd_ < 0 || !exitsWithin(pidFd_, kStopBound)) {
        ::kill(pid_, SIGKILL);
    }
    ::waitpid(pid_, nullptr, 0);
    if (pidFd_ >= 0) {
        ::close(pidFd_);
    }
    pid_ = -1;
    pidFd_ = -1;
}

std::string PrivateCupsd::log() const {
    return readFile(folder_ / "log/cupsd.out") + readFile(folder_ / "log/error_log");
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "network_namespaces.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

extern char** environ;

namespace korrin::test {
namespace {

constexpr const char* kNamePrefix = "korrin-test-";
// Where iproute2 keeps a handle on each named namespace.
constexpr const char* kNamespaceFolder = "/run/netns/";
constexpr auto kLinkUpBound = std::chrono::seconds(5);
constexpr auto kLinkUpPause = std::chrono::milliseconds(5);
constexpr std::array kProgramFolders{"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"};
constexpr std::size_t kFloodBatch = 64;

struct CommandOutcome {
    bool succeeded = false;
    std::string output;  // standard output and standard error together
};

// Where an iproute2 program (ip, tc) is installed; empty when it is not.
std::string programPath(const std::string& name) {
    for (const char* folder : kProgramFolders) {
        if (const std::string place = folder + name; ::access(place.c_str(), X_OK) == 0) {
            return place;
        }
    }
    return {};
}

std::string commandLine(const std::string& name, const std::vector<std::string>& args) {
    std::string line = name;
    for (const std::string& arg : args) {
        line += " " + arg;
    }
    return line;
}

CommandOutcome runProgram(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = programPath(name);
    if (path.empty()) {
        return {false, "the " + name + " program (iproute2) is not installed"};
    }
    const char* program = path.c_str();
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::array<int, 2> output{};
    if (::pipe2(output.data(), O_CLOEXEC) != 0) {
        return {false, std::string("pipe: ") + std::strerror(errno)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawnError = ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    CommandOutcome outcome;
    std::array<char, 512> chunk{};
    for (ssize_t got; (got = ::read(output[0], chunk.data(), chunk.size())) != 0;) {
        if (got > 0) {
            outcome.output.append(chunk.data(), static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(output[0]);
    if (spawnError != 0) {
        return {false, std::string("start ip: ") + std::strerror(spawnError)};
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

CommandOutcome runIp(const std::vector<std::string>& args) {
    return runProgram("ip", args);
}

std::string runOrThrow(const std::string& name, const std::vector<std::string>& args) {
    CommandOutcome outcome = runProgram(name, args);
    if (!outcome.succeeded) {
        throw std::runtime_error(commandLine(name, args) + ": " + outcome.output);
    }
    return outcome.output;
}

// The end of a veth pair brought up first gets its carrier later, from the kernel's link watch,
// which only then lets it send: until it reports the link up, what it sends is dropped.
void waitUntilSending(const VethEnd& end) {
    const auto deadline = std::chrono::steady_clock::now() + kLinkUpBound;
    while (end.space.ip({"-o", "link", "show", "dev", end.interface}).find(" state UP ") ==
           std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error(end.interface + " in " + end.space.name() + " never came up");
        }
        std::this_thread::sleep_for(kLinkUpPause);
    }
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The pid in a name made by this helper; 0 for other names.
pid_t creatorOf(const std::string& name) {
    if (name.rfind(kNamePrefix, 0) != 0) {
        return 0;
    }
    std::istringstream rest(name.substr(std::strlen(kNamePrefix)));
    pid_t pid = 0;
    rest >> pid;
    return rest ? pid : 0;
}

// Deletes the namespaces that test processes no longer running left behind (killed at a time-out,
// say); this process has made none yet, so those with its own pid are stale too.
void deleteStaleNamespaces() {
    const CommandOutcome list = runIp({"netns", "list"});
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(0, line.find(' '));
        if (const pid_t pid = creatorOf(name);
            pid != 0 && (pid == ::getpid() || !processRuns(pid))) {
            runIp({"netns", "delete", name});
        }
    }
}

std::string uniqueName(const std::string& label) {
    static std::atomic<int> made{0};
    return kNamePrefix + std::to_string(::getpid()) + "-" + std::to_string(made++) + "-" + label;
}

}  // namespace

NetworkNamespace::NetworkNamespace(const std::string& label) : name_(uniqueName(label)) {
    static std::once_flag staleDeleted;
    std::call_once(staleDeleted, deleteStaleNamespaces);
    if (CommandOutcome outcome = runIp({"netns", "add", name_}); !outcome.succeeded) {
        throw NamespacesUnavailable(
            "network namespaces cannot be made here (the tests need root): " + outcome.output);
    }
    try {
        ip({"link", "set", "lo", "up"});
    } catch (...) {
        runIp({"netns", "delete", name_});
        throw;
    }
}

NetworkNamespace::~NetworkNamespace() {
    runIp({"netns", "delete", name_});
}

std::string NetworkNamespace::ip(const std::vector<std::string>& args) const {
    std::vector<std::string> inside{"-n", name_};
    inside.insert(inside.end(), args.begin(), args.end());
    return runOrThrow("ip", inside);
}

std::string NetworkNamespace::tc(const std::vector<std::string>& args) const {
    std::vector<std::string> inside{"-n", name_};
    inside.insert(inside.end(), args.begin(), args.end());
    return runOrThrow("tc", inside);
}

void NetworkNamespace::enterOnThisThread() const {
    const std::string path = kNamespaceFolder + name_;
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    }
    const int entered = ::setns(handle, CLONE_NEWNET);
    const int error = errno;
    ::close(handle);
    if (entered != 0) {
        throw std::runtime_error("enter " + name_ + ": " + std::strerror(error));
    }
}

EnteredNamespace::EnteredNamespace(const NetworkNamespace& space)
    : previous_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
    if (previous_ < 0) {
        throw std::runtime_error(std::string("open this thread's namespace: ") +
                                 std::strerror(errno));
    }
    space.enterOnThisThread();
}

EnteredNamespace::~EnteredNamespace() {
    if (::setns(previous_, CLONE_NEWNET) != 0) {
        std::abort();  // the test would go on in the wrong namespace
    }
    ::close(previous_);
}

void linkNamespaces(const VethEnd& one, const VethEnd& other) {
    one.space.ip({"link", "add", one.interface, "type", "veth", "peer", "name", other.interface,
                  "netns", other.space.name()});
    for (const VethEnd* end : {&one, &other}) {
        end->space.ip({"address", "add", end->address, "dev", end->interface});
        end->space.ip({"link", "set", end->interface, "up"});
    }
    waitUntilSending(one);
}

void linkTestCards(const NetworkNamespace& korrin, const NetworkNamespace& printer,
                   std::size_t count) {
    for (std::size_t card = 0; card < count; ++card) {
        const TestCard& ends = kTestCards.at(card);
        linkNamespaces({korrin, ends.korrinName, std::string(ends.korrinAddress) + "/24"},
                       {printer, ends.printerName, std::string(ends.printerAddress) + "/24"});
    }
}

void holdTcpData(const NetworkNamespace& space, const std::string& card, std::uint16_t port) {
    // The root class lets everything else through; data segments (PSH set) to port go to one that
    // sends a byte a second after a burst of one.
    space.tc({"qdisc", "add", "dev", card, "root", "handle", "1:", "htb", "default", "10"});
    space.tc(
        {"class", "add", "dev", card, "parent", "1:", "classid", "1:10", "htb", "rate", "1gbit"});
    space.tc({"class", "add", "dev", card, "parent", "1:", "classid", "1:20", "htb", "rate", "8bit",
              "ceil", "8bit", "burst", "1", "cburst", "1"});
    space.tc({"filter",   "add",    "dev",   card,    "parent", "1:",
              "protocol", "ip",     "u32",   "match", "ip",     "protocol",
              "6",        "0xff",   "match", "ip",    "dport",  std::to_string(port),
              "0xffff",   "match",  "u8",    "0x08",  "0x08",   "at",
              "33",       "flowid", "1:20"});
    const bool set = space.run([] {
        std::ofstream sizes("/proc/sys/net/ipv4/tcp_wmem");
        sizes << "1 1 1";
        sizes.close();
        return static_cast<bool>(sizes);
    });
    if (!set) {
        throw std::runtime_error("set the TCP send buffer sizes in " + space.name());
    }
}

RepeatingSender::RepeatingSender(const NetworkNamespace& space, const std::string& card, Plan plan)
    : plan_(std::move(plan)) {
    fd_ = space.run([] { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); });
    const int on = 1;
    if (fd_ < 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, card.c_str(),
                     static_cast<socklen_t>(card.size())) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        const std::string cause = std::strerror(errno);
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw std::runtime_error("a sender on " + card + ": " + cause);
    }
    for (int thread = 0; thread < plan_.threads; ++thread) {
        threads_.emplace_back([this] { sendUntilDone(); });
    }
}

RepeatingSender::~RepeatingSender() {
    stopped_ = true;
    for (std::thread& thread : threads_) {
        thread.join();
    }
    ::close(fd_);
}

// Without a pause the datagrams go out in batches, as fast as a host can send them.
void RepeatingSender::sendUntilDone() {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(plan_.port);
    ::inet_pton(AF_INET, plan_.toAddress.c_str(), &destination.sin_addr);
    const std::size_t batch = plan_.pause.count() > 0 ? 1 : kFloodBatch;
    std::vector<iovec> parts(batch);
    std::vector<mmsghdr> messages(batch);
    for (std::size_t index = 0; index < batch; ++index) {
        auto& datagram = plan_.datagrams[index % plan_.datagrams.size()];
        parts[index] = {datagram.data(), datagram.size()};
        messages[index].msg_hdr.msg_name = &destination;
        messages[index].msg_hdr.msg_namelen = sizeof destination;
        messages[index].msg_hdr.msg_iov = &parts[index];
        messages[index].msg_hdr.msg_iovlen = 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + plan_.bound;
    while (!stopped_ && sent_ < plan_.count && std::chrono::steady_clock::now() < deadline) {
        const int sent = ::sendmmsg(fd_, messages.data(), static_cast<unsigned>(batch), 0);
        if (sent > 0) {
            sent_ += static_cast<std::size_t>(sent);
        }
        if (plan_.pause.count() > 0) {
            std::this_thread::sleep_for(plan_.pause);
        }
    }
}

}  // namespace korrin::test

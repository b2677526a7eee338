// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Uploads a firmware file of the largest size an interface takes to the virtual printer's firmware
// endpoint on a loopback address, and copies the same bytes over a plain TCP connection to a
// receiver that reads them into a buffer ready beforehand, as the endpoint does, alternately. It
// prints both median times and the ratio raw/upload: how close the upload (header, answers, parts
// with progress) comes to the bare copy.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ethernet/firmware_update.h"
#include "ethernet/tcp_connect.h"
#include "virtual_printer/firmware_endpoint.h"

namespace {

using namespace korrin;
using Clock = std::chrono::steady_clock;

constexpr const char* kLoopbackAddress = "127.92.0.1";
constexpr const char* kFirmwareName = "QMEther_v2.30.bin";
constexpr int kRuns = 51;

[[noreturn]] void throwSystemError(const char* call) {
    throw std::runtime_error(std::string(call) + ": " + std::strerror(errno));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

sockaddr_in loopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, kLoopbackAddress, &address.sin_addr);
    return address;
}

// Reads until the peer closes its side or the buffer is full.
void readUntilEnd(int connection, std::span<std::uint8_t> buffer) {
    for (std::size_t filled = 0; filled < buffer.size();) {
        const ssize_t result = ::read(connection, buffer.data() + filled, buffer.size() - filled);
        if (result <= 0) {
            return;
        }
        filled += static_cast<std::size_t>(result);
    }
}

// A listener on an unused port of the loopback address whose one thread, like the endpoint's,
// waits for connections all along and reads each to its end into a buffer of the file's size.
class RawReceiver {
public:
    explicit RawReceiver(std::size_t fileSize)
        : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), buffer_(fileSize) {
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        if (listener_.get() < 0 ||
            ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_.get(), 1) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throwSystemError("listen");
        }
        port_ = ntohs(address.sin_port);
        receiving_ = std::thread([this] { receiveConnections(); });
    }

    ~RawReceiver() {
        // Wakes the waiting accept, which then fails and ends the thread.
        ::shutdown(listener_.get(), SHUT_RDWR);
        receiving_.join();
    }

    RawReceiver(const RawReceiver&) = delete;
    RawReceiver& operator=(const RawReceiver&) = delete;

    std::uint16_t port() const { return port_; }

private:
    void receiveConnections() {
        for (;;) {
            const OwnedSocket connection(
                ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.get() < 0) {
                return;
            }
            readUntilEnd(connection.get(), buffer_);
        }
    }

    OwnedSocket listener_;
    std::vector<std::uint8_t> buffer_;
    std::uint16_t port_ = 0;
    std::thread receiving_;
};

// Connects, writes every byte, and waits until the receiver has read them all and closed.
double copyRaw(const RawReceiver& receiver, std::span<const std::uint8_t> bytes) {
    const auto start = Clock::now();
    const OwnedSocket connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopbackAddress(receiver.port());
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        throwSystemError("connect");
    }
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t result =
            ::send(connection.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result < 0) {
            throwSystemError("send");
        }
        sent += static_cast<std::size_t>(result);
    }
    ::shutdown(connection.get(), SHUT_WR);
    std::array<std::uint8_t, 1> end{};
    readUntilEnd(connection.get(), end);
    return secondsSince(start);
}

// How long an upload took in all, and until its last byte was written: the rest is the
// interface checking the file (its CRC over every byte) and answering.
struct UploadTimes {
    double whole;
    double written;
};

UploadTimes uploadOnce(const firmware::FirmwareFile& file, firmware::HeaderRandom& random) {
    std::size_t reported = 0;
    double written = 0;
    const auto start = Clock::now();
    const firmware::UploadResult result = firmware::uploadFirmware(
        kLoopbackAddress, file, random, [&](std::size_t done, std::size_t total) {
            reported = done;
            if (done == total) {
                written = secondsSince(start);
            }
        });
    const double seconds = secondsSince(start);
    if (result.outcome != firmware::UploadOutcome::Accepted || reported != file.bytes.size()) {
        throw std::runtime_error("the upload was not accepted: " + result.cause);
    }
    return {seconds, written};
}

// The file as the window takes it: from a file with a firmware name.
firmware::FirmwareFile firmwareFile() {
    std::vector<std::uint8_t> bytes(firmware::kLargestFirmwareFile);
    std::mt19937 generator(7);
    std::generate(bytes.begin(), bytes.end(),
                  [&] { return static_cast<std::uint8_t>(generator()); });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korrin-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / kFirmwareName).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto loaded = firmware::loadFirmwareFile(path);
    std::filesystem::remove_all(folder);
    if (!loaded) {
        throw std::runtime_error("the firmware file could not be read back: " + path);
    }
    return std::move(loaded.value());
}

// Keeps the calling thread, and the threads it starts from now on, on one CPU; false when the
// machine has fewer CPUs.
bool pinToCpu(int cpu) {
    if (cpu >= static_cast<int>(std::thread::hardware_concurrency())) {
        return false;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) == 0;
}

void benchmarkUpload() {
    const firmware::FirmwareFile file = firmwareFile();
    // Both receivers on one CPU and the sending side on another: otherwise each process's
    // figures depend on which receiver the scheduler happens to put beside the sender.
    const bool pinned = pinToCpu(1);
    vp::FirmwareEndpoint endpoint(kLoopbackAddress);
    const RawReceiver receiver(file.bytes.size());
    if (pinned) {
        pinToCpu(0);
    }
    firmware::HeaderRandom random = firmware::headerRandomFromClock();

    // A warm-up of each, then the runs alternating.
    uploadOnce(file, random);
    copyRaw(receiver, file.bytes);
    std::vector<double> uploads;
    std::vector<double> writes;
    std::vector<double> copies;
    for (int i = 0; i < kRuns; ++i) {
        const UploadTimes times = uploadOnce(file, random);
        uploads.push_back(times.whole);
        writes.push_back(times.written);
        copies.push_back(copyRaw(receiver, file.bytes));
    }
    const double upload = medianOf(uploads);
    const double written = medianOf(writes);
    const double raw = medianOf(copies);
    std::printf(
        "Firmware upload (%zu bytes, loopback TCP to the virtual printer), median of %d runs:\n",
        file.bytes.size(), kRuns);
    std::printf(
        "  upload %.1f ms   raw TCP copy %.1f ms   raw/upload %.2fx (target 0.90x or better)\n",
        upload * 1000, raw * 1000, raw / upload);
    std::printf("  of it, until the last byte was written %.1f ms   raw/written %.2fx\n",
                written * 1000, raw / written);
}

}  // namespace

int main() {
    try {
        benchmarkUpload();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "Firmware upload: %s\n", failure.what());
        return 1;
    }
    return 0;
}

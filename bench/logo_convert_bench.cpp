// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Converts a generated 1000 x 1000 24-bit photo-like bitmap into logo dots as a whole process
// (korrin-logo-to-pbm) and, when Debian's ImageMagick is installed, has ImageMagick dither the
// same file, runs alternating; prints the median times and peak resident memories side by side.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 1000;
constexpr int kRuns = 7;
// Debian's ImageMagick by path: another "convert" may come first on the search path.
constexpr const char* kImageMagick = "/usr/bin/convert";

struct Run {
    double seconds;
    double peakMiB;
};

struct Figures {
    double medianSeconds;
    double peakMiB;
};

// Smooth gradients with a little deterministic noise, like a photograph.
std::uint32_t photoPixel(int x, int y, std::uint32_t& noise) {
    noise = noise * 1664525u + 1013904223u;
    const double jitter = static_cast<double>(noise >> 24) / 8.0 - 16.0;
    const auto channel = [&](double base) {
        return static_cast<std::uint32_t>(std::clamp(base + jitter, 0.0, 255.0));
    };
    const double fx = x / static_cast<double>(kSide);
    const double fy = y / static_cast<double>(kSide);
    const std::uint32_t red = channel(128 + 110 * std::sin(6.0 * fx) * std::cos(4.0 * fy));
    const std::uint32_t green = channel(255 * fy * (1 - fx) + 40 * std::sin(20.0 * fx * fy));
    const std::uint32_t blue = channel(200 * fx + 55 * std::cos(9.0 * fy));
    return red << 16 | green << 8 | blue;
}

void writePicture(const std::string& path) {
    korrin::test::BitmapFile picture{.width = kSide, .height = kSide};
    picture.pixels.reserve(static_cast<std::size_t>(kSide * kSide));
    std::uint32_t noise = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            picture.pixels.push_back(photoPixel(x, y, noise));
        }
    }
    korrin::test::writeBitmapFile(path, korrin::test::bitmapFileBytes(picture));
}

// Runs the program to its end; its wall time and its peak resident memory.
Run runProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", command.front().c_str());
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

Figures figuresOf(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    const auto peak = std::max_element(
        runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.peakMiB < b.peakMiB; });
    return {runs[runs.size() / 2].seconds, peak->peakMiB};
}

void printFigures(const char* name, const Figures& figures) {
    std::printf("  %-22s %.4f s   peak %6.1f MiB\n", name, figures.medianSeconds, figures.peakMiB);
}

}  // namespace

int main(int, char** argv) {
    const fs::path programs = fs::canonical("/proc/self/exe").parent_path();
    std::string pattern = (fs::temp_directory_path() / "korrin-logo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(argv[0]);
        return 1;
    }
    const fs::path folder = pattern;
    const std::string picture = (folder / "in.bmp").string();
    writePicture(picture);

    const std::vector<std::string> korrin{(programs / "korrin-logo-to-pbm").string(), picture,
                                          (folder / "korrin.pbm").string()};
    const std::vector<std::string> imageMagick{
        kImageMagick,     picture,       "-dither",
        "FloydSteinberg", "-monochrome", (folder / "imagemagick.pbm").string()};
    const bool compare = ::access(kImageMagick, X_OK) == 0;

    std::vector<Run> korrinRuns;
    std::vector<Run> imageMagickRuns;
    // The first run of each warms the caches and is not counted.
    for (int i = 0; i <= kRuns; ++i) {
        const Run korrinRun = runProcess(korrin);
        const Run imageMagickRun = compare ? runProcess(imageMagick) : Run{};
        if (i > 0) {
            korrinRuns.push_back(korrinRun);
            imageMagickRuns.push_back(imageMagickRun);
        }
    }
    fs::remove_all(folder);

    std::printf(
        "Logo conversion of a %d x %d 24-bit bitmap as a whole process, median of %d runs:\n",
        kSide, kSide, kRuns);
    const Figures ours = figuresOf(korrinRuns);
    printFigures("korrin-logo-to-pbm", ours);
    if (!compare) {
        std::printf("  (no ImageMagick at %s to compare with)\n", kImageMagick);
        return 0;
    }
    const Figures theirs = figuresOf(imageMagickRuns);
    printFigures("ImageMagick convert", theirs);
    std::printf("  korrin / ImageMagick:  time %.3fx   memory %.3fx\n",
                ours.medianSeconds / theirs.medianSeconds, ours.peakMiB / theirs.peakMiB);
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bitmap_files.h"
#include "cli_process.h"
#include "settings/logo/nv_bitmap.h"

namespace korrin::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A directory of the test's own, gone with the test.
class ScratchDirectory {
public:
    ScratchDirectory() : path_(mkdtemp(pattern_)) {}
    ~ScratchDirectory() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    char pattern_[32] = "/tmp/korrin-logos-XXXXXX";
    fs::path path_;
};

// A 24-bit picture of grey steps and a black frame: the conversion dithers it.
BitmapFile greyPicture(int width, int height) {
    BitmapFile file{width, height, 24};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const std::uint32_t grey = frame ? 0 : static_cast<std::uint32_t>(x * 255 / width);
            file.pixels.push_back(grey << 16 | grey << 8 | grey);
        }
    }
    return file;
}

// A one-bit picture of a diagonal, white first in its colour table.
BitmapFile diagonal(int side) {
    BitmapFile file{side, side, 1};
    file.palette = {{255, 255, 255}, {0, 0, 0}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            file.pixels.push_back(x == y ? 1 : 0);
        }
    }
    return file;
}

logo::LogoRaster converted(const BitmapFile& file) {
    return logo::CNVBitmap().convert(logo::parseBitmap(bitmapFileBytes(file)).value());
}

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

GreyImage readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    GreyImage grey;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return grey;
    }
    image.format = PNG_FORMAT_GRAY;
    grey.width = static_cast<int>(image.width);
    grey.height = static_cast<int>(image.height);
    grey.pixels.resize(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr), 0)
        << image.message;
    return grey;
}

TEST(LogoConvert, ThePreviewHoldsTheDotsOfTheCoresConversion) {
    const ScratchDirectory directory;
    for (const BitmapFile& picture : {greyPicture(37, 21), diagonal(12)}) {
        writeBitmapFile(directory / "in.bmp", bitmapFileBytes(picture));
        const ProgramRun run = runCli({"logo", "convert", directory / "in.bmp", "--preview",
                                       directory / "out.png", "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const logo::LogoRaster dots = converted(picture);
        EXPECT_EQ(json::parse(run.out),
                  json({{"file", directory / "in.bmp"},
                        {"pixels", {{"width", picture.width}, {"height", picture.height}}},
                        {"dots", {{"width", dots.paddedWidth}, {"height", dots.paddedHeight}}},
                        {"preview", directory / "out.png"}}));
        const GreyImage preview = readPng(directory / "out.png");
        ASSERT_EQ(preview.width, dots.paddedWidth);
        ASSERT_EQ(preview.height, dots.paddedHeight);
        for (int y = 0; y < dots.paddedHeight; ++y) {
            for (int x = 0; x < dots.paddedWidth; ++x) {
                const std::uint8_t expected = dots.dot(x, y) ? 0x00 : 0xFF;
                ASSERT_EQ(preview.pixels[static_cast<std::size_t>(y * preview.width + x)], expected)
                    << picture.bitsPerPixel << " bits, dot " << x << ", " << y;
            }
        }
    }
}

// A file name is outside text too: U+FFFD for bytes that are not UTF-8, controls as \xHH.
TEST(LogoConvert, AFileNameThatIsNoUtf8IsShownEscaped) {
    const ScratchDirectory directory;
    writeBitmapFile(directory / "shop-\xff\x1b.bmp", bitmapFileBytes(diagonal(8)));
    const ProgramRun asJson =
        runCli({"logo", "convert", directory / "shop-\xff\x1b.bmp", "--json"});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.err;
    const json result = json::parse(asJson.out, nullptr, false);
    ASSERT_TRUE(result.is_object()) << asJson.out;
    EXPECT_EQ(result["file"], directory / "shop-\uFFFD\x1b.bmp");
    const ProgramRun asText = runCli({"logo", "convert", directory / "shop-\xff\x1b.bmp"});
    ASSERT_EQ(asText.exitCode, 0) << asText.err;
    EXPECT_NE(asText.out.find(directory / "shop-\uFFFD\\x1b.bmp\n"), std::string::npos)
        << asText.out;
}

// The preview replaces a link at its path instead of writing through it; a write that fails (at
// a file size limit of nothing) leaves the old file as it was and no temporary file beside it.
TEST(LogoConvert, ThePreviewReplacesTheFileWholeOrLeavesItAsItWas) {
    const ScratchDirectory directory;
    writeBitmapFile(directory / "in.bmp", bitmapFileBytes(diagonal(12)));
    std::ofstream(directory / "elsewhere") << "not ours\n";
    fs::create_symlink(directory / "elsewhere", directory / "out.png");
    const ProgramRun replaced =
        runCli({"logo", "convert", directory / "in.bmp", "--preview", directory / "out.png"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_FALSE(fs::is_symlink(directory / "out.png"));
    EXPECT_EQ(readPng(directory / "out.png").width, converted(diagonal(12)).paddedWidth);
    EXPECT_EQ(fileText(directory / "elsewhere"), "not ours\n");

    RunOptions noRoom;
    noRoom.commandPrefix = {"sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "sh"};
    const ProgramRun failed = runCli(
        {"logo", "convert", directory / "in.bmp", "--preview", directory / "elsewhere"}, noRoom);
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(fileText(directory / "elsewhere"), "not ours\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 3)
        << "in.bmp, out.png and elsewhere only";
}

TEST(LogoConvert, BadBitmapsGetTheNvPagesMessage) {
    const ScratchDirectory directory;
    BitmapFile compressed = diagonal(8);
    compressed.compression = 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* said;
    };
    const Case cases[] = {
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "The file is not a bitmap (BMP) file."},
        {"rle.bmp", bitmapFileBytes(compressed), "Compressed bitmaps are not supported."},
        {"wide.bmp", bitmapFileBytes(greyPicture(1200, 2)),
         "The image is too large. A logo can be at most 1000 x 1000 pixels and 98304 bytes."},
        {"missing.bmp", {}, "The file cannot be read."},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) {
            writeBitmapFile(directory / c.name, c.bytes);
        }
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"logo", "convert", directory / c.name},
                 {"logo", "download", directory / c.name, "--port", "COM3"}}) {
            const ProgramRun run = runCli(command);
            EXPECT_EQ(run.exitCode, 2) << c.name;
            EXPECT_NE(run.err.find(directory / c.name + ": " + c.said), std::string::npos)
                << command[1] << ": " << run.err;
        }
    }
    RunOptions korean;
    korean.environment = {{"LC_ALL", "ko_KR.UTF-8"}};
    const ProgramRun run = runCli({"logo", "convert", directory / "text.bmp"}, korean);
    EXPECT_NE(run.err.find("비트맵(BMP) 파일이 아닙니다."), std::string::npos) << run.err;
}

class LogoPrinter : public ::testing::Test {
protected:
    ProgramRun run(std::vector<std::string> arguments, bool errorOnTerminal = false) {
        arguments.insert(arguments.end(), {"--port", "COM3"});
        RunOptions options = reaching(printer);
        options.errorOnTerminal = errorOnTerminal;
        return runCli(arguments, options);
    }

    std::string storedLogo(int number) const {
        std::ifstream file(logos.path() / ("nv-logo-" + std::to_string(number) + ".pbm"),
                           std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    ScratchDirectory bitmaps;
    ScratchDirectory logos;
    VirtualPrinterProcess printer{
        {"--com", "3", "--direct-command", "--logo-dir", logos.path().string()}};
};

TEST_F(LogoPrinter, DownloadStoresTheLogosAsThePageConvertsThem) {
    const BitmapFile pictures[] = {greyPicture(30, 17), diagonal(16)};
    writeBitmapFile(bitmaps / "first.bmp", bitmapFileBytes(pictures[0]));
    writeBitmapFile(bitmaps / "second.bmp", bitmapFileBytes(pictures[1]));
    const ProgramRun stored =
        run({"logo", "download", bitmaps / "first.bmp", bitmaps / "second.bmp", "--json"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(json::parse(stored.out), json::parse(R"({"stored": [
        {"logo": 1, "file": "first.bmp", "dots": "32 x 24"},
        {"logo": 2, "file": "second.bmp", "dots": "16 x 16"}]})"));
    // Standard error is a pipe here: no bar.
    EXPECT_EQ(stored.err, "");
    ASSERT_TRUE(printer.logShows("NV logos defined: 2 (32 x 24, 16 x 16 dots)")) << printer.log();
    EXPECT_EQ(storedLogo(1), logo::pbmImage(converted(pictures[0])));
    EXPECT_EQ(storedLogo(2), logo::pbmImage(converted(pictures[1])));
}

// Six logos that each fit the memory but not together: refused before anything is sent, naming
// the ones that do not fit after those before them.
TEST_F(LogoPrinter, LogosThatDoNotFitTheMemoryTogetherAreRefusedBeforeAnythingIsSent) {
    BitmapFile largest{784, 1000, 1};
    largest.palette = {{255, 255, 255}, {0, 0, 0}};
    largest.pixels.assign(784 * 1000, 1);
    std::vector<std::string> arguments{"logo", "download"};
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
        writeBitmapFile(bitmaps / name, bitmapFileBytes(largest));
        arguments.push_back(bitmaps / name);
    }
    const ProgramRun refused = run(arguments);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
              "korrin-cli: The logos need 588000 bytes, more than the 98304 bytes of the logo "
              "memory. These do not fit: b.bmp, c.bmp, d.bmp, e.bmp, f.bmp");
    // The printer took nothing at all: a command after the refusal is the first it logs.
    const ProgramRun print = run({"logo", "print", "1"});
    ASSERT_EQ(print.exitCode, 0) << print.err;
    ASSERT_TRUE(printer.logShows("print NV logo = 1, normal")) << printer.log();
    EXPECT_EQ(printer.log().find("NV logos defined"), std::string::npos) << printer.log();
    EXPECT_FALSE(fs::exists(logos.path() / "nv-logo-1.pbm"));
}

// Delete-all asks first on a terminal; without one it needs --yes, and without that it is refused
// before the printer is reached.
TEST_F(LogoPrinter, DeleteAllAsksOnATerminalAndNeedsYesWithoutOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> typed;  // nullopt: no terminal
        const char* locale;
        int exitCode;
        const char* said;  // on standard error
    };
    const Case cases[] = {
        {{},
         std::nullopt,
         "C.UTF-8",
         2,
         "korrin-cli: This command asks before it changes the printer, and there is no terminal to "
         "ask on: add --yes to go on without asking."},
        {{},
         std::nullopt,
         "ko_KR.UTF-8",
         2,
         "korrin-cli: 이 명령은 프린터를 바꾸기 전에 확인을 묻지만 물어볼 터미널이 없습니다: 묻지 "
         "않고 진행하려면 --yes를 붙이십시오."},
        {{}, "n\n", "C.UTF-8", 1, "Not confirmed. Nothing was done."},
        {{}, "\n", "C.UTF-8", 1, "Not confirmed. Nothing was done."},
        {{}, "y\n", "C.UTF-8", 0, "Every stored logo of COM3 is to be deleted."},
        {{}, "예\n", "ko_KR.UTF-8", 0, "COM3에 저장된 로고를 모두 삭제합니다."},
        {{"--yes"}, std::nullopt, "C.UTF-8", 0, ""},
    };
    int confirmed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed.value_or("no terminal"));
        std::vector<std::string> arguments{"logo", "delete-all", "--port", "COM3"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        RunOptions options = reaching(printer);
        options.environment["LC_ALL"] = c.locale;
        options.inputOnTerminal = c.typed.has_value();
        options.standardInput = c.typed.value_or("");
        const ProgramRun run = runCli(arguments, options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        confirmed += run.exitCode == 0 ? 1 : 0;
    }
    // The printer handles commands in order: once the print shows, every deletion sent has.
    ASSERT_EQ(run({"logo", "print", "1"}).exitCode, 0);
    ASSERT_TRUE(printer.logShows("print NV logo = 1, normal")) << printer.log();
    const std::string log = printer.log();
    int deletions = 0;
    for (std::size_t at = log.find("delete all NV logos"); at != std::string::npos;
         at = log.find("delete all NV logos", at + 1)) {
        ++deletions;
    }
    EXPECT_EQ(deletions, 3) << log;
    EXPECT_EQ(confirmed, 3);
}

TEST_F(LogoPrinter, DownloadShowsItsProgressOnATerminal) {
    writeBitmapFile(bitmaps / "big.bmp", bitmapFileBytes(greyPicture(400, 300)));
    const ProgramRun stored = run({"logo", "download", bitmaps / "big.bmp"}, true);
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NE(stored.err.find("Storing logos ["), std::string::npos) << stored.err;
    EXPECT_NE(stored.err.find("100%"), std::string::npos) << stored.err;
    EXPECT_TRUE(printer.logShows("NV logos defined: 1 (400 x 304 dots)")) << printer.log();
}

TEST_F(LogoPrinter, PrintAndDeleteAllSendThePagesCommands) {
    struct Case {
        std::vector<std::string> arguments;
        const char* decoded;
    };
    const Case cases[] = {
        {{"logo", "print", "3"}, "print NV logo = 3, normal"},
        {{"logo", "print", "1", "--mode", "double-height"}, "print NV logo = 1, double height"},
        {{"logo", "print", "2", "--mode", "Quadruple"}, "print NV logo = 2, quadruple"},
        {{"logo", "delete-all", "--yes"}, "delete all NV logos"},
    };
    for (const Case& c : cases) {
        const ProgramRun sent = run(c.arguments);
        ASSERT_EQ(sent.exitCode, 0) << c.decoded << ": " << sent.err;
        EXPECT_TRUE(printer.logShows(c.decoded)) << printer.log();
    }
    // Delete-all leaves one blank logo.
    EXPECT_EQ(storedLogo(1), logo::pbmImage({8, 8, std::vector<std::uint8_t>(8)}));
    const ProgramRun refused = run({"logo", "print", "7"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("print-nv-logo: \"7\" is not a number it takes."), std::string::npos)
        << refused.err;
    const ProgramRun unknownMode = run({"logo", "print", "1", "--mode", "triple"});
    EXPECT_EQ(unknownMode.exitCode, 2);
    EXPECT_NE(unknownMode.err.find("--mode: triple not in"), std::string::npos) << unknownMode.err;
}

}  // namespace
}  // namespace korrin::test

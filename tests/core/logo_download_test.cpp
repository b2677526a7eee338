// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// NV logos: the download's bytes, the definition a printer takes apart, the virtual printer's logo
// memory, and the download over serial and USB into that memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "connection/link.h"
#include "connection/waits.h"
#include "link_test_support.h"
#include "settings/direct/direct_commands.h"
#include "settings/logo/logo_download.h"
#include "settings/logo/logo_raster.h"
#include "virtual_printer/direct_command_device.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin {
namespace {

namespace fs = std::filesystem;
using namespace test;  // the shared helpers of link_test_support.h
using logo::LogoRaster;
using vp::Bytes;

// A logo of width x height dots whose raster bytes run from seed in steps of 7.
LogoRaster patterned(int width, int height, int seed = 0) {
    LogoRaster logo{width, height, Bytes(static_cast<std::size_t>(width * height / 8))};
    for (std::size_t i = 0; i < logo.bytes.size(); ++i) {
        logo.bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    }
    return logo;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Whole commands of the direct-command table.
Bytes command(const std::optional<direct::CommandBytes>& built) {
    return built.value();
}

// --- Bytes -------------------------------------------------------------------------------------

TEST(LogoDownloadBytes, TwoLogosFollowTheHeaderWithTheirSizesAndRasters) {
    const std::vector<LogoRaster> logos{patterned(24, 16, 1), patterned(16, 8, 2)};
    const Bytes expected = joined({hex("1B 40 1C 71 02"), hex("03 00 02 00"), logos[0].bytes,
                                   hex("02 00 01 00"), logos[1].bytes});

    EXPECT_EQ(logo::downloadBytes(logos), expected);
    EXPECT_EQ(logo::downloadHeader(logos.size()), hex("1B 40 1C 71 02"));
    EXPECT_EQ(logo::definitionBytes(logos), Bytes(expected.begin() + 2, expected.end()));
}

TEST(LogoDownloadBytes, SizesOf256UnitsAndMoreGoInTheHighBytesAndReadBack) {
    const struct {
        int width;
        int height;
        const char* sizeBytes;
    } cases[] = {
        {2040, 16, "FF 00 02 00"},
        {2048, 8, "00 01 01 00"},
        {8, 2048, "01 00 00 01"},
        {2056, 2064, "01 01 02 01"},
    };
    for (const auto& c : cases) {
        const LogoRaster logo = patterned(c.width, c.height, c.width);
        const auto sizes = logo::sizeBytes(logo);
        EXPECT_EQ(Bytes(sizes.begin(), sizes.end()), hex(c.sizeBytes))
            << c.width << "x" << c.height;

        const Bytes definition = logo::definitionBytes(std::span(&logo, 1));
        EXPECT_EQ(logo::definitionLength(definition), definition.size());
        const auto parsed = logo::parseLogoDefinition(definition);
        ASSERT_TRUE(parsed.ok()) << describe(parsed.error());
        ASSERT_EQ(parsed->size(), 1u);
        EXPECT_TRUE(parsed->front() == logo) << c.width << "x" << c.height;
    }
}

// --- The definition a printer takes apart ------------------------------------------------------

// The memory holds the rasters of all the logos of a download together; the logos from the one
// that does not fit on are named.
TEST(LogoMemoryRule, TheLogosOfADownloadMustFitTheMemoryTogether) {
    const auto ofBytes = [](std::initializer_list<std::size_t> sizes) {
        std::vector<LogoRaster> logos;
        for (const std::size_t size : sizes) {
            logos.push_back({8, 8, Bytes(size)});
        }
        return logos;
    };
    constexpr std::size_t kMemory = 98304;
    const struct {
        const char* name;
        std::vector<LogoRaster> logos;
        std::optional<logo::LogoMemoryOverflow> overflow;
    } cases[] = {
        {"one that fills it", ofBytes({kMemory}), std::nullopt},
        {"two that fill it exactly", ofBytes({kMemory / 2, kMemory / 2}), std::nullopt},
        {"one byte over", ofBytes({kMemory / 2, kMemory / 2 + 1}),
         logo::LogoMemoryOverflow{kMemory + 1, {2}}},
        {"the third overflows", ofBytes({40000, 40000, 40000, 100}),
         logo::LogoMemoryOverflow{120100, {3, 4}}},
        {"six of the largest", ofBytes({98000, 98000, 98000, 98000, 98000, 98000}),
         logo::LogoMemoryOverflow{588000, {2, 3, 4, 5, 6}}},
        {"none", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logo::logoMemoryOverflow(c.logos), c.overflow) << c.name;
    }
}

TEST(LogoDefinitionParsing, RefusesWhatIsNotOneWholeDefinition) {
    // Two logos: 8 x 16 dots (16 raster bytes), then 16 x 8.
    const Bytes whole =
        joined({hex("1C 71 02 01 00 02 00"), Bytes(16, 0xAA), hex("02 00 01 00"), Bytes(16, 0x55)});
    const std::size_t secondSizes = 7 + 16;
    const struct {
        const char* name;
        Bytes bytes;
        ParseFailure failure;
        std::optional<std::size_t> length;  // what definitionLength makes of the bytes
    } cases[] = {
        {"nothing", {}, ParseFailure::Missing, std::nullopt},
        {"lead begun", hex("1C"), ParseFailure::Short, std::nullopt},
        {"no count", hex("1C 71"), ParseFailure::Short, std::nullopt},
        {"size bytes begun", firstBytes(whole, 5), ParseFailure::Short, std::nullopt},
        {"first raster begun", firstBytes(whole, 9), ParseFailure::Short, std::nullopt},
        {"second sizes missing", firstBytes(whole, secondSizes), ParseFailure::Short, std::nullopt},
        {"second sizes begun", firstBytes(whole, secondSizes + 3), ParseFailure::Short,
         std::nullopt},
        {"last raster byte missing", firstBytes(whole, whole.size() - 1), ParseFailure::Short,
         whole.size()},
        {"count 0", hex("1C 71 00"), ParseFailure::OutOfRange, 3},
        {"width 0", hex("1C 71 01 00 00 01 00"), ParseFailure::OutOfRange, 7},
        {"height 0", hex("1C 71 01 01 00 00 00"), ParseFailure::OutOfRange, 7},
        {"second logo 0 x 0", joined({firstBytes(whole, secondSizes), hex("00 00 00 00")}),
         ParseFailure::OutOfRange, secondSizes + 4},
        {"not FS", hex("1B 71 01 01 00 01 00"), ParseFailure::BadFraming, std::nullopt},
        {"FS p", hex("1C 70 01 01 00 01 00"), ParseFailure::BadFraming, std::nullopt},
        {"a byte after the last raster", joined({whole, hex("0A")}), ParseFailure::BadFraming,
         whole.size()},
    };
    for (const auto& c : cases) {
        const auto parsed = logo::parseLogoDefinition(c.bytes);
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_EQ(parsed.error().failure, c.failure) << c.name << ": " << describe(parsed.error());
        EXPECT_EQ(logo::definitionLength(c.bytes), c.length) << c.name;
    }
    for (std::size_t length = 1; length < whole.size(); ++length) {
        const auto parsed = logo::parseLogoDefinition(firstBytes(whole, length));
        ASSERT_FALSE(parsed.ok()) << length;
        EXPECT_EQ(parsed.error().failure, ParseFailure::Short) << length;
    }
}

TEST(LogoDefinitionParsing, GivesBackTheLogosOfADownload) {
    const std::vector<LogoRaster> logos{patterned(24, 16, 1), patterned(8, 8, 9),
                                        patterned(240, 160, 3)};
    const Bytes download = logo::downloadBytes(logos);
    const auto definition = std::span(download).subspan(2);  // after ESC @

    EXPECT_EQ(logo::definitionLength(definition), definition.size());
    const auto parsed = logo::parseLogoDefinition(definition);
    ASSERT_TRUE(parsed.ok()) << describe(parsed.error());
    EXPECT_TRUE(*parsed == logos);
}

// --- The virtual printer's logo memory ---------------------------------------------------------

const LogoRaster kBlankLogo{8, 8, Bytes(8, 0x00)};

// The direct-command printer fed bytes as if they came over a link, with what it announced.
class LogoMemory : public testing::Test {
protected:
    void SetUp() override { useLogoDirectory(""); }

    void useLogoDirectory(const std::string& directory) {
        printer.directCommands().setConfig(
            {true, [this](const std::string& line) { announced.push_back(line); }, directory});
    }
    // Feeds the bytes in pieces of the given size.
    void feed(const Bytes& bytes, std::size_t piece) {
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(at);
            printer.handle(Bytes(
                start, start + static_cast<std::ptrdiff_t>(std::min(piece, bytes.size() - at))));
        }
    }
    std::vector<LogoRaster> stored() { return printer.directCommands().state().nvLogos; }
    std::vector<direct::DirectSetting> noted() {
        std::vector<direct::DirectSetting> settings;
        for (const auto& record : printer.directCommands().state().records) {
            settings.push_back(record.decoded.setting);
        }
        return settings;
    }

    vp::VirtualPrinter printer;
    std::vector<std::string> announced;
};

TEST_F(LogoMemory, ADefinitionArrivingInPiecesIsStoredAndTheCommandsAroundItStillCount) {
    const std::vector<LogoRaster> logos{patterned(24, 16, 1), patterned(240, 160, 2)};
    const Bytes printLogo = command(direct::printNvLogoCommand(2, 3));
    feed(joined({printLogo, logo::downloadBytes(logos), printLogo}), 5);

    EXPECT_TRUE(stored() == logos);
    EXPECT_EQ(noted(), std::vector(2, direct::DirectSetting::PrintNvLogo));
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[1], "NV logos defined: 2 (24 x 16, 240 x 160 dots)");
}

TEST_F(LogoMemory, EveryDefinitionReplacesAllStoredLogosAndDeleteAllLeavesOneBlankLogo) {
    feed(logo::downloadBytes(std::vector{patterned(16, 16), patterned(8, 8), patterned(8, 16)}),
         64);
    const std::vector<LogoRaster> fewer{patterned(8, 24, 5)};
    feed(logo::downloadBytes(fewer), 64);
    EXPECT_TRUE(stored() == fewer);

    feed(command(direct::deleteAllNvLogosCommand()), 4);
    EXPECT_TRUE(stored() == std::vector{kBlankLogo});
    EXPECT_EQ(noted(), std::vector{direct::DirectSetting::DeleteAllNvLogos});
    EXPECT_EQ(announced.back(), "delete all NV logos");
}

TEST_F(LogoMemory, ARefusedDefinitionLeavesTheMemoryAsItWas) {
    const std::vector<LogoRaster> logos{patterned(16, 8, 4)};
    feed(logo::downloadBytes(logos), 64);
    const Bytes printLogo = command(direct::printNvLogoCommand(1, 0));
    for (const Bytes& refused : {hex("1C 71 00"), hex("1C 71 01 00 00 01 00")}) {
        announced.clear();
        feed(joined({refused, printLogo}), 64);
        EXPECT_TRUE(stored() == logos);
        ASSERT_EQ(announced.size(), 2u);
        EXPECT_EQ(announced[0].rfind("NV logo definition refused: Value out of range", 0), 0u)
            << announced[0];
    }
    EXPECT_EQ(noted(), std::vector(2, direct::DirectSetting::PrintNvLogo));
}

// Six logos of the largest raster (96 KB each) in the small pieces a serial line brings.
TEST_F(LogoMemory, TheLargestDownloadInSmallPiecesIsStoredWhole) {
    std::vector<LogoRaster> logos;
    for (int seed = 0; seed < direct::kNvLogoCount; ++seed) {
        logos.push_back(patterned(768, 1024, seed));
    }
    feed(logo::downloadBytes(logos), 64);
    EXPECT_TRUE(stored() == logos);
}

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(LogoMemory, EachDefinitionIsWrittenAsPbmFilesThatShowOnlyTheStoredLogos) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / "nv-logo-3.pbm") << "an earlier download";
    useLogoDirectory(folder.path().string());
    const std::vector<LogoRaster> logos{patterned(24, 16, 1), patterned(8, 32, 2)};

    feed(logo::downloadBytes(logos), 64);
    EXPECT_EQ(fileText(folder.path() / "nv-logo-1.pbm"), logo::pbmImage(logos[0]));
    EXPECT_EQ(fileText(folder.path() / "nv-logo-2.pbm"), logo::pbmImage(logos[1]));
    EXPECT_FALSE(fs::exists(folder.path() / "nv-logo-3.pbm"));

    feed(command(direct::deleteAllNvLogosCommand()), 64);
    EXPECT_EQ(fileText(folder.path() / "nv-logo-1.pbm"), logo::pbmImage(kBlankLogo));
    EXPECT_FALSE(fs::exists(folder.path() / "nv-logo-2.pbm"));
}

// --- The download over a link ------------------------------------------------------------------

// A direct-command printer behind COM1 on a pseudo-terminal or a USB printer on the fake bus, and
// the link that reaches it.
class LogoDownload : public testing::TestWithParam<ConnectionKind> {
protected:
    void SetUp() override {
        printer->directCommands().setConfig({true, {}, {}});
        link = makeLink(GetParam(), target.settings(), PrinterFamily::DirectCommand);
    }

    std::vector<LogoRaster> stored() { return printer->directCommands().state().nvLogos; }

    PrinterOnLink target{GetParam()};
    vp::VirtualPrinter* printer = &target.printer();
    std::unique_ptr<Link> link;
};

INSTANTIATE_TEST_SUITE_P(Links, LogoDownload,
                         testing::Values(ConnectionKind::Serial, ConnectionKind::Usb),
                         [](const auto& info) {
                             return info.param == ConnectionKind::Serial ? "Serial" : "Usb";
                         });

// A progress report and when it came.
struct Report {
    std::size_t written;
    std::size_t total;
    Clock::time_point at;
};

TEST_P(LogoDownload, StoresTheLogosWithMonotonicProgressAndAPauseBeforeEachRaster) {
    const std::vector<LogoRaster> logos{patterned(24, 16, 1), patterned(240, 160, 2)};
    std::vector<Report> reports;
    const auto result =
        logo::downloadLogos(*link, logos, [&](std::size_t written, std::size_t total) {
            reports.push_back({written, total, Clock::now()});
        });

    EXPECT_EQ(result.outcome, direct::SendOutcome::Sent) << result.cause;
    EXPECT_EQ(result.kind, GetParam());
    ASSERT_TRUE(waitUntil([&] { return stored() == logos; }));
    EXPECT_TRUE(startsWith(printer->received(), logo::downloadBytes(logos)));

    const std::size_t total = logo::downloadBytes(logos).size();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().written, total);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].total, total);
        EXPECT_TRUE(i == 0 || reports[i].written > reports[i - 1].written) << i;
    }
    // Each logo's size bytes are one write; the next report comes after its raster's first part.
    const std::size_t header = 5;
    for (const std::size_t sizesWritten : {header + 4, header + 4 + logos[0].bytes.size() + 4}) {
        const auto sizes = std::find_if(reports.begin(), reports.end(),
                                        [&](const Report& r) { return r.written == sizesWritten; });
        ASSERT_NE(sizes, reports.end()) << sizesWritten;
        ASSERT_NE(std::next(sizes), reports.end());
        EXPECT_GE(std::next(sizes)->at - sizes->at, std::chrono::milliseconds(kLogoRasterPauseMs))
            << sizesWritten;
    }
}

TEST_P(LogoDownload, APortThatCannotBeOpenedWritesNothing) {
    std::optional<ScopedEnvironment> missing;
    if (GetParam() == ConnectionKind::Serial) {
        missing.emplace("KORRIN_COM2", "/nonexistent/korrin-tty");
        link = makeLink(ConnectionKind::Serial, {.portText = "COM2"}, PrinterFamily::DirectCommand);
    } else {
        target.usbPrinter()->unplug();
    }
    int reports = 0;
    const auto result = logo::downloadLogos(*link, std::vector{patterned(8, 8)},
                                            [&](std::size_t, std::size_t) { ++reports; });

    EXPECT_EQ(result.outcome, direct::SendOutcome::OpenFailed);
    EXPECT_FALSE(result.cause.empty());
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(printer->received().empty());
}

TEST_P(LogoDownload, NoLogosOpenNothing) {
    int reports = 0;
    const auto result =
        logo::downloadLogos(*link, {}, [&](std::size_t, std::size_t) { ++reports; });
    EXPECT_EQ(result.outcome, direct::SendOutcome::Sent);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(waitUntil([&] { return !printer->received().empty(); }, 300));
}

// The USB printer is unplugged after the header, the size bytes, or the first part of the raster
// went out: the next write fails, and so does the download, with the link's cause.
TEST(LogoDownloadFailure, AWriteThatFailsEndsTheDownloadWithItsCause) {
    const LogoRaster twoParts = patterned(128, 128);  // 2048 raster bytes
    for (const std::size_t goodWrites : {1u, 2u, 3u}) {
        vp::FakeUsbBus bus;
        const UseBus use(bus);
        vp::VirtualUsbPrinter& device = bus.plug(0, {"0525", "a705"});
        const auto link =
            makeLink(ConnectionKind::Usb, {.portText = "USB"}, PrinterFamily::DirectCommand);
        std::size_t reports = 0;
        const auto result =
            logo::downloadLogos(*link, std::span(&twoParts, 1), [&](std::size_t, std::size_t) {
                if (++reports == goodWrites) {
                    device.unplug();
                }
            });

        EXPECT_EQ(result.outcome, direct::SendOutcome::WriteFailed) << goodWrites;
        EXPECT_EQ(result.kind, ConnectionKind::Usb);
        EXPECT_EQ(result.cause, "Input/output error: " + bus.devRoot() + "/usb/lp0");
        EXPECT_EQ(reports, goodWrites);
    }
}

}  // namespace
}  // namespace korrin

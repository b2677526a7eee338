// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The NV logo page of the direct-command settings window against the virtual printer over a
// pseudo-terminal and the fake USB bus: the files it takes and refuses, both previews, the print
// and delete commands, and the download into the printer's logo memory.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_files.h"
#include "settings/direct/xprt_nv.h"
#include "settings/logo/logo_download.h"
#include "settings/logo/nv_bitmap.h"
#include "ui_test_support.h"
#include "virtual_printer/direct_command_device.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "xprt_window.h"

namespace korrin::test {
namespace {

constexpr std::uint32_t kBlack = 0x000000;

// A 24-bit picture of one colour.
BitmapFile uniformPicture(int width, int height, std::uint32_t rgb) {
    return {.width = width,
            .height = height,
            .bitsPerPixel = 24,
            .pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), rgb)};
}

// A 24-bit diagonal colour gradient: dithered into a pattern of dots.
BitmapFile colourGradient(int width, int height) {
    BitmapFile file{.width = width, .height = height, .bitsPerPixel = 24};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto level = static_cast<std::uint32_t>((x + y) * 255 / (width + height));
            file.pixels.push_back(level << 16 | (255 - level) << 8 | level / 2);
        }
    }
    return file;
}

// An 8-bit picture with a grey ramp palette, darker to the right.
BitmapFile greyRamp(int width, int height) {
    BitmapFile file{.width = width, .height = height, .bitsPerPixel = 8};
    for (int level = 0; level < 256; ++level) {
        const auto grey = static_cast<std::uint8_t>(level);
        file.palette.push_back({grey, grey, grey});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            file.pixels.push_back(static_cast<std::uint32_t>(255 - x * 255 / width));
        }
    }
    return file;
}

// Files for one test, in a folder of their own.
class Files {
public:
    QString write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        writeBitmapFile(path.toStdString(), bytes);
        return path;
    }
    QString write(const char* name, const BitmapFile& file) {
        return write(name, bitmapFileBytes(file));
    }

private:
    QTemporaryDir m_folder;
};

// The raster the core makes of the file: what the printer must end up holding.
logo::LogoRaster convertedFile(const QString& path) {
    const logo::BitmapResult<logo::BitmapImage> image = logo::readLogoFile(path.toStdString());
    EXPECT_TRUE(image.ok());
    return logo::CNVBitmap().convert(image.value());
}

// The window on its NV page, whose file dialog hands over the path the test chose.
struct NvWindow : XprtWindow {
    explicit NvWindow(const PrinterSession& session) : XprtWindow(session) {
        dialog.findChild<CXprtTabCtrl*>()->setCurrentIndex(NV);
        dialog.findChild<CXprtNV*>()->setOpenFileChooser([this] { return m_chosen; });
    }

    void open(const QString& path) {
        m_chosen = path;
        control<QPushButton>(NV, "1359")->click();
    }
    QListWidget* files() { return control<QListWidget>(NV, "1367"); }
    QString sizeTexts() {
        return control<QLabel>(NV, "1371")->text() + " / " + control<QLabel>(NV, "1372")->text();
    }
    QImage frame(const char* id) { return control(NV, id)->grab().toImage(); }

private:
    QString m_chosen;
};

// Where a frame shows dark pixels.
QRect darkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// --- Files ---------------------------------------------------------------------------------------

TEST(XprtNV, StartsWithNoFileNormalModeAndLogoOne) {
    NvWindow window(sessionOver(ConnectionKind::Serial, {}));
    EXPECT_EQ(window.files()->count(), 0);
    EXPECT_EQ(window.sizeTexts(), "0 pixel / 0 pixel");
    EXPECT_TRUE(window.control<QRadioButton>(NV, "1360")->isChecked());
    auto* numbers = window.control<QComboBox>(NV, "1373");
    ASSERT_EQ(numbers->count(), 6);
    EXPECT_EQ(numbers->itemText(0), "1");
    EXPECT_EQ(numbers->itemText(5), "6");
    EXPECT_EQ(numbers->currentText(), "1");
}

TEST(XprtNV, SixFilesAtMostAndFileOpenStaysDisabledAfterwards) {
    DirectPrinter printer(ConnectionKind::Serial);
    NvWindow window(printer.session());
    Files files;
    const QString path = files.write("logo.bmp", uniformPicture(16, 8, kBlack));
    for (int count = 1; count <= 6; ++count) {
        EXPECT_TRUE(window.control(NV, "1359")->isEnabled()) << count;
        window.open(path);
        EXPECT_EQ(window.files()->count(), count);
        EXPECT_EQ(window.files()->currentRow(), count - 1);
    }
    EXPECT_EQ(window.files()->item(5)->text(), "logo.bmp");
    EXPECT_FALSE(window.control(NV, "1359")->isEnabled());
    window.open(path);
    EXPECT_EQ(window.files()->count(), 6);
    // A send disables the whole window for a while and enables it again.
    window.press(NV, "1369");
    EXPECT_TRUE(window.idle());
    EXPECT_FALSE(window.control(NV, "1359")->isEnabled());
}

struct PreviewRow {
    int width;
    int height;
    const char* sizes;
    QRect shown;
};

TEST(XprtNV, TheOriginalPreviewFitsItsFrameAndFollowsTheSelection) {
    const PreviewRow rows[] = {
        {480, 100, "480 pixel / 100 pixel", QRect(10, 65, 240, 50)},
        {100, 400, "100 pixel / 400 pixel", QRect(110, 10, 40, 160)},
        {30, 20, "30 pixel / 20 pixel", QRect(115, 80, 30, 20)},
    };
    NvWindow window(sessionOver(ConnectionKind::Serial, {}));
    Files files;
    int index = 0;
    for (const PreviewRow& row : rows) {
        const std::string name = "black" + std::to_string(index++) + ".bmp";
        window.open(files.write(name.c_str(), uniformPicture(row.width, row.height, kBlack)));
        EXPECT_EQ(window.sizeTexts(), row.sizes);
        EXPECT_EQ(darkBounds(window.frame("1370")), row.shown) << row.sizes;
    }
    for (index = 0; index < static_cast<int>(std::size(rows)); ++index) {
        window.files()->setCurrentRow(index);
        EXPECT_EQ(window.sizeTexts(), rows[index].sizes);
        EXPECT_EQ(darkBounds(window.frame("1370")), rows[index].shown) << rows[index].sizes;
    }
}

// The colour a 24-bit test picture gives pixel (x, y), as the builder wrote it.
QRgb writtenColour(const BitmapFile& file, int x, int y) {
    return 0xFF000000 | file.pixels[static_cast<std::size_t>(y * file.width + x)];
}

// Small pictures show at their own size: the original as the file's colours, the dots as the
// core converted them, one pixel a dot, each centred in its frame.
TEST(XprtNV, BothViewsShowTheSelectedFileAsItWasReadAndConverted) {
    NvWindow window(sessionOver(ConnectionKind::Serial, {}));
    Files files;
    const BitmapFile gradient = colourGradient(60, 30);
    const QString gradientPath = files.write("gradient.bmp", gradient);
    const QString rampPath = files.write("ramp.bmp", greyRamp(50, 20));
    window.open(gradientPath);
    window.open(rampPath);
    for (const auto& [row, path] : {std::pair{0, gradientPath}, std::pair{1, rampPath}}) {
        SCOPED_TRACE(path.toStdString());
        window.files()->setCurrentRow(row);
        const logo::LogoRaster dots = convertedFile(path);
        const QImage shown = window.frame("dots");
        const QRect place((320 - dots.paddedWidth) / 2, (240 - dots.paddedHeight) / 2,
                          dots.paddedWidth, dots.paddedHeight);
        int mismatches = 0;
        for (int y = 0; y < dots.paddedHeight; ++y) {
            for (int x = 0; x < dots.paddedWidth; ++x) {
                const bool black = qGray(shown.pixel(place.topLeft() + QPoint(x, y))) < 128;
                mismatches += black != dots.dot(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(darkBounds(shown).united(place), place);
    }
    window.files()->setCurrentRow(0);
    const QImage original = window.frame("1370");
    const QPoint origin((260 - gradient.width) / 2, (180 - gradient.height) / 2);
    int mismatches = 0;
    for (int y = 0; y < gradient.height; ++y) {
        for (int x = 0; x < gradient.width; ++x) {
            mismatches += original.pixel(origin + QPoint(x, y)) != writtenColour(gradient, x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- Files that cannot be logos ------------------------------------------------------------------

struct RefusedFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* english;
    const char* korean;
};

std::vector<RefusedFile> refusedFiles() {
    BitmapFile rle = greyRamp(16, 4);
    rle.compression = 1;
    std::vector<std::uint8_t> truncated = bitmapFileBytes(colourGradient(20, 10));
    truncated.resize(truncated.size() - 100);
    const std::string text = "This is not a picture.\n";
    return {
        {"text.bmp", std::vector<std::uint8_t>(text.begin(), text.end()),
         "The file is not a bitmap (BMP) file.", "비트맵(BMP) 파일이 아닙니다."},
        {"rle.bmp", bitmapFileBytes(rle), "Compressed bitmaps are not supported.",
         "압축된 비트맵은 지원하지 않습니다."},
        {"wide.bmp", bitmapFileBytes(uniformPicture(1001, 1, kBlack)),
         "The image is too large. A logo can be at most 1000 x 1000 pixels and 98304 bytes.",
         "이미지가 너무 큽니다. 로고는 최대 1000 x 1000 픽셀, 98304 바이트까지 저장할 수 "
         "있습니다."},
        {"truncated.bmp", truncated, "The file cannot be read.", "파일을 읽을 수 없습니다."},
    };
}

class XprtNVInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
    bool korean() const { return GetParam() == UiLanguage::Korean; }
};

INSTANTIATE_TEST_SUITE_P(Languages, XprtNVInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean),
                         [](const auto& info) {
                             return info.param == UiLanguage::Korean ? "Korean" : "English";
                         });

TEST_P(XprtNVInBothLanguages, AFileThatCannotBeALogoIsRefusedWithItsReasonAndNotCounted) {
    NvWindow window(sessionOver(ConnectionKind::Serial, {}));
    Files files;
    for (const RefusedFile& file : refusedFiles()) {
        SCOPED_TRACE(file.name);
        window.open(files.write(file.name, file.bytes));
        QMessageBox* message = window.message();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QString::fromUtf8(korean() ? file.korean : file.english));
        EXPECT_EQ(message->windowTitle(), korean() ? QStringLiteral("에러") : "Error");
        EXPECT_FALSE(message->detailedText().isEmpty());
        delete message;
        EXPECT_EQ(window.files()->count(), 0);
        EXPECT_EQ(window.sizeTexts(), "0 pixel / 0 pixel");
    }
    const QString good = files.write("good.bmp", uniformPicture(8, 8, kBlack));
    for (int count = 1; count <= 5; ++count) {
        window.open(good);
    }
    EXPECT_TRUE(window.control(NV, "1359")->isEnabled());
}

// Six logos that each fit the memory but not together: nothing is sent, and the message names the
// ones that do not fit after those before them.
TEST_P(XprtNVInBothLanguages, LogosThatDoNotFitTheMemoryTogetherAreNotSent) {
    DirectPrinter printer(ConnectionKind::Serial);
    NvWindow window(printer.session());
    Files files;
    BitmapFile largest{784, 1000, 1};
    largest.palette = {{255, 255, 255}, {0, 0, 0}};
    largest.pixels.assign(784 * 1000, 1);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
        window.open(files.write(name, largest));
    }
    ASSERT_EQ(window.files()->count(), 6);
    window.control<QPushButton>(NV, "1368")->click();
    QMessageBox* message = window.message();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle(), korean() ? QStringLiteral("에러") : "Error");
    EXPECT_EQ(message->text(),
              korean() ? QStringLiteral("로고에 588000 바이트가 필요하지만 로고 메모리는 98304 "
                                        "바이트입니다. 들어가지 않는 로고: b.bmp, c.bmp, d.bmp, "
                                        "e.bmp, f.bmp")
                       : QStringLiteral("The logos need 588000 bytes, more than the 98304 bytes "
                                        "of the logo memory. These do not fit: b.bmp, c.bmp, "
                                        "d.bmp, e.bmp, f.bmp"));
    EXPECT_EQ(window.dialog.findChild<CLogoDownloadProgress*>(), nullptr);
    QTest::qWait(100);  // time for a stray write to arrive
    EXPECT_TRUE(printer.printer().received().empty());
}

// --- Print and delete ----------------------------------------------------------------------------

struct PrintRow {
    const char* mode;
    int logoIndex;
    const char* bytes;
};

TEST(XprtNV, NvLogoPrintSendsTheChosenLogoAndMode) {
    const PrintRow rows[] = {
        {"1362", 2, "1B40 1B6101 1D54 1C70 03 02 1B40 00 1D564201 0A0A0A0A0A0A 00"},
        {"1360", 0, "1B40 1B6101 1D54 1C70 01 00 1B40 00 1D564201 0A0A0A0A0A0A 00"},
        {"1361", 3, "1B40 1B6101 1D54 1C70 04 01 1B40 00 1D564201 0A0A0A0A0A0A 00"},
        {"1364", 5, "1B40 1B6101 1D54 1C70 06 03 1B40 00 1D564201 0A0A0A0A0A0A 00"},
    };
    for (const PrintRow& row : rows) {
        SCOPED_TRACE(row.mode);
        DirectPrinter printer(ConnectionKind::Serial);
        NvWindow window(printer.session());
        window.control<QRadioButton>(NV, row.mode)->click();
        window.control<QComboBox>(NV, "1373")->setCurrentIndex(row.logoIndex);
        window.press(NV, "1365");
        EXPECT_TRUE(receives(printer.printer(), fromHex(row.bytes)));
        EXPECT_EQ(window.message(), nullptr);
    }
}

TEST(XprtNV, DeleteAllNvSendsItsCommandAndKeepsTheList) {
    DirectPrinter printer(ConnectionKind::Serial);
    NvWindow window(printer.session());
    Files files;
    window.open(files.write("logo.bmp", uniformPicture(8, 8, kBlack)));
    window.press(NV, "1369");
    EXPECT_TRUE(receives(printer.printer(), fromHex("1C71 01 01 00 01 00 0000000000000000")));
    EXPECT_EQ(window.files()->count(), 1);
}

// The printer takes logo definitions apart into its logo memory.
void storeLogos(vp::VirtualPrinter& printer) {
    vp::DirectCommandConfig config = printer.directCommands().config();
    config.decoding = true;
    printer.directCommands().setConfig(config);
}

// --- Download ------------------------------------------------------------------------------------

std::size_t downloadLength(const std::vector<logo::LogoRaster>& logos) {
    return logo::downloadBytes(logos).size();
}

TEST(XprtNV, DownloadStoresTheConvertedFilesInTheOrderOfTheList) {
    for (const ConnectionKind kind : {ConnectionKind::Serial, ConnectionKind::Usb}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DirectPrinter printer(kind);
        storeLogos(printer.printer());
        NvWindow window(printer.session());
        Files files;
        const QString gradient = files.write("gradient.bmp", colourGradient(100, 60));
        const QString ramp = files.write("ramp.bmp", greyRamp(50, 20));
        window.open(gradient);
        window.open(ramp);
        const std::vector<logo::LogoRaster> expected{convertedFile(gradient), convertedFile(ramp)};

        window.control<QPushButton>(NV, "1368")->click();

        auto* progress = window.dialog.findChild<CLogoDownloadProgress*>();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_TRUE(waitUntil(
            [&] {
                auto* bar = window.dialog.findChild<QProgressBar*>("logoDownloadBar");
                return bar != nullptr &&
                       bar->maximum() == static_cast<int>(downloadLength(expected));
            },
            kSendBoundMs));
        ASSERT_TRUE(waitUntil([&] { return window.idle(); }, kSendBoundMs));
        EXPECT_EQ(window.dialog.findChild<CLogoDownloadProgress*>(), nullptr);
        EXPECT_EQ(window.message(), nullptr);
        EXPECT_TRUE(receives(printer.printer(), printer.oneSend(logo::downloadBytes(expected))));
        EXPECT_EQ(printer.printer().directCommands().state().nvLogos, expected);
        EXPECT_EQ(window.files()->count(), 2);
    }
}

TEST(XprtNV, DownloadWithNoFileDoesNothing) {
    DirectPrinter printer(ConnectionKind::Serial);
    NvWindow window(printer.session());
    window.control<QPushButton>(NV, "1368")->click();
    EXPECT_EQ(window.dialog.findChild<CLogoDownloadProgress*>(), nullptr);
    QTest::qWait(100);
    EXPECT_TRUE(printer.printer().received().empty());
}

// The USB printer stops taking data: the user learns the logos did not go in, and the window is
// usable again.
TEST(XprtNV, ADownloadThePrinterDoesNotTakeIsReported) {
    DirectPrinter printer(ConnectionKind::Usb);
    NvWindow window(printer.session());
    Files files;
    window.open(files.write("logo.bmp", uniformPicture(8, 8, kBlack)));
    const StalledTerminal stalled;
    printer.leadUsbNodeTo(stalled.path());

    window.press(NV, "1368");

    ASSERT_NE(window.message(), nullptr);
    EXPECT_EQ(window.message()->text(), "The printer did not take the logos.");
    EXPECT_FALSE(window.message()->detailedText().isEmpty());
    EXPECT_EQ(window.dialog.findChild<CLogoDownloadProgress*>(), nullptr);
    EXPECT_TRUE(window.idle());
}

TEST(XprtNV, ADownloadWhoseLinkDoesNotOpenIsReportedAndStoresNothing) {
    DirectPrinter printer(ConnectionKind::Serial);
    storeLogos(printer.printer());
    NvWindow window(printer.session());
    Files files;
    window.open(files.write("logo.bmp", uniformPicture(8, 8, kBlack)));
    EnvironmentScope missing("KORRIN_COM1", std::string("/nonexistent/korrin-tty"));

    window.press(NV, "1368");

    ASSERT_NE(window.message(), nullptr);
    EXPECT_EQ(window.message()->text(), "Serial Port Open Failed !!!");
    EXPECT_FALSE(window.message()->detailedText().isEmpty());
    EXPECT_EQ(window.dialog.findChild<CLogoDownloadProgress*>(), nullptr);
    EXPECT_TRUE(printer.printer().received().empty());
    EXPECT_TRUE(printer.printer().directCommands().state().nvLogos.empty());
}

}  // namespace
}  // namespace korrin::test

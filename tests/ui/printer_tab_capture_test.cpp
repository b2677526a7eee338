// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The capture page against the virtual printer: over USB on a fake bus, and over the links that
// take no capture commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "settings/capture/capture_files.h"
#include "settings/capture/capture_protocol.h"
#include "settings/command_string/printer_tab_capture.h"
#include "ui_test_support.h"
#include "virtual_printer/capture_device.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/usb_device.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::test {
namespace {

namespace fs = std::filesystem;
using vp::Bytes;

// The receive step with its longest wait (no length, or no data) and closing the link.
constexpr int kStepBoundMs = 12000;

const char* const kControlIds[] = {"1432", "1434", "1435", "1436", "1437", "1442"};

Bytes patterned(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 241) & 0xFF);
    }
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "korrin-capture-ui-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// A page and its controls by id.
struct Page {
    CPrinterTabCapture page;
    std::optional<QString> proposedName;

    Page(ModelCode model, ConnectionKind kind, const ConnectionSettings& settings)
        : page(model, sessionOver(kind, settings)) {}

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(page, id);
    }
    QMessageBox* message() { return page.findChild<QMessageBox*>(QStringLiteral("message")); }

    // Clicks a printer step and waits until it has ended.
    void runStep(const char* id) {
        control<QPushButton>(id)->click();
        EXPECT_FALSE(control("1434")->isEnabled()) << "no step may start while one runs";
        EXPECT_TRUE(waitUntil([this] { return control("1434")->isEnabled(); }, kStepBoundMs)) << id;
    }
    // Saves as path (a cancelled dialog for an empty path).
    void saveAs(const QString& path) {
        page.setSaveFileChooser([this, path](const QString& proposed) {
            proposedName = proposed;
            return path;
        });
        control<QPushButton>("1437")->click();
    }
    void expectMessage(const QString& caption, const QString& text) {
        QMessageBox* box = message();
        ASSERT_NE(box, nullptr) << "no message; expected " << text.toStdString();
        EXPECT_EQ(box->windowTitle(), caption);
        EXPECT_EQ(box->text(), text);
        delete box;
    }
};

struct CaptionCase {
    UiLanguage language;
    ModelCode model;
    const char* captions[std::size(kControlIds)];
};

TEST(CapturePage, CaptionsFollowLanguageAndModel) {
    const CaptionCase cases[] = {
        {UiLanguage::English,
         ModelCode::PX207,
         {"Print Data Capture", "1. Enable Capture", "2. Check End",
          "2. Disable Capture && Receive", "3. Save", "Received Data Length : "}},
        {UiLanguage::English,
         ModelCode::K520,
         {"Print Data Capture", "1. Enable Capture", "2. Check End",
          "3. Disable Capture && Receive", "4. Save", "Received Data Length : "}},
        {UiLanguage::Korean,
         ModelCode::PX207,
         {"인쇄 데이터 캡처", "1. 캡처 시작", "2. 용지 절단 확인", "2. 캡처 종료 && 데이터 수신",
          "3. 저장하기", "받은 데이터 길이 : "}},
        {UiLanguage::Korean,
         ModelCode::Generic,
         {"인쇄 데이터 캡처", "1. 캡처 시작", "2. 용지 절단 확인", "3. 캡처 종료 && 데이터 수신",
          "4. 저장하기", "받은 데이터 길이 : "}},
    };
    for (const CaptionCase& c : cases) {
        LanguageScope language(c.language);
        Page page(c.model, ConnectionKind::Usb, {"USB"});
        for (std::size_t i = 0; i < std::size(kControlIds); ++i) {
            EXPECT_EQ(captionOf(page.control(kControlIds[i])), QString::fromUtf8(c.captions[i]))
                << kControlIds[i] << " of model " << static_cast<int>(c.model);
        }
    }
}

TEST(CapturePage, Px207HasNoCheckEndAndMovesTheLaterStepsUp) {
    Page px207(ModelCode::PX207, ConnectionKind::Usb, {"USB"});
    Page other(ModelCode::K70, ConnectionKind::Usb, {"USB"});
    for (Page* page : {&px207, &other}) {
        page->page.resize(600, 400);
        page->page.show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&px207.page));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.page));

    EXPECT_FALSE(px207.control("1435")->isVisible());
    EXPECT_TRUE(other.control("1435")->isVisible());
    EXPECT_EQ(px207.control("1436")->geometry().top(), other.control("1435")->geometry().top());
    EXPECT_EQ(px207.control("1437")->geometry().top(), other.control("1436")->geometry().top());
    EXPECT_EQ(px207.control<QProgressBar>("1445")->maximum(), 100);
}

TEST(CapturePage, EscapeDoesNotCloseTheWindow) {
    QDialog window;
    auto* page =
        new CPrinterTabCapture(ModelCode::K520, sessionOver(ConnectionKind::Usb, {"USB"}), &window);
    (new QVBoxLayout(&window))->addWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

// A loopback address of the running test's own, so that tests run side by side never meet on
// port 9100.
std::string loopbackAddressOfThisTest() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::size_t hash =
        std::hash<std::string>{}(std::string(test->test_suite_name()) + "." + test->name());
    return "127.93." + std::to_string((hash >> 8) % 256) + "." + std::to_string(hash % 254 + 1);
}

TEST(CapturePage, ParallelAndNetworkLinksSendNothing) {
    vp::VirtualPrinter parallelPrinter;
    EnvironmentScope lpt1("KORRIN_LPT1", parallelPrinter.serveSerial());
    vp::VirtualPrinter networkPrinter;
    const std::string address = loopbackAddressOfThisTest();
    networkPrinter.attach(std::make_unique<vp::TcpEndpoint>(networkPrinter, address));

    const struct {
        ConnectionKind kind;
        ConnectionSettings settings;
        vp::VirtualPrinter& printer;
    } cases[] = {
        {ConnectionKind::Parallel, {"LPT1"}, parallelPrinter},
        {ConnectionKind::Ethernet, {address}, networkPrinter},
    };
    for (const auto& c : cases) {
        Page page(ModelCode::K520, c.kind, c.settings);
        for (const char* step : {"1434", "1435", "1436"}) {
            page.runStep(step);
        }
        QTest::qWait(300);
        EXPECT_TRUE(c.printer.received().empty()) << static_cast<int>(c.kind);
        EXPECT_EQ(page.message(), nullptr);
        EXPECT_EQ(page.control<QLabel>("1441")->text(), QString());
    }
}

TEST(CapturePage, SaveProposesTodaysNameAndReportsFailures) {
    TemporaryFolder folder;
    Page page(ModelCode::PX207, ConnectionKind::Usb, {"USB"});
    const QDate today = QDate::currentDate();

    page.saveAs(QString());
    ASSERT_TRUE(page.proposedName.has_value());
    EXPECT_EQ(*page.proposedName, QStringLiteral("DataCapture_%1%2%3.prn")
                                      .arg(today.year() % 100, 2, 10, QLatin1Char('0'))
                                      .arg(today.month(), 2, 10, QLatin1Char('0'))
                                      .arg(today.day(), 2, 10, QLatin1Char('0')));
    EXPECT_EQ(page.message(), nullptr);
    EXPECT_TRUE(fs::is_empty(folder.path()));

    const struct {
        UiLanguage language;
        fs::path path;
        const char* text;
    } failures[] = {
        {UiLanguage::English, folder.path() / "missing" / "capture.prn", "Failed to save PRN file"},
        {UiLanguage::Korean, folder.path() / "missing" / "capture.prn", "PRN 파일 저장 실패"},
        {UiLanguage::English, folder.path() / "capture.prn", "Failed to save binary file"},
        {UiLanguage::Korean, folder.path() / "capture.prn", "바이너리 파일 저장 실패"},
    };
    fs::create_directory(folder.path() / "capture.bin");
    for (const auto& failure : failures) {
        LanguageScope language(failure.language);
        page.saveAs(QString::fromStdString(failure.path.string()));
        QMessageBox* box = page.message();
        ASSERT_NE(box, nullptr) << failure.text;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        page.expectMessage(QStringLiteral("ERROR"), QString::fromUtf8(failure.text));
    }
}

// Points Korrin's USB search at a fake bus with one printer.
struct UsbPrinter {
    vp::FakeUsbBus bus;
    EnvironmentScope sysfs{"KORRIN_SYSFS_ROOT", bus.sysfsRoot()};
    EnvironmentScope dev{"KORRIN_DEV_ROOT", bus.devRoot()};
    vp::VirtualUsbPrinter& device = bus.plug(0, {"0525", "a705"});
    vp::CaptureDevice& capture = device.printer().capture();

    explicit UsbPrinter(const std::function<void(vp::CaptureConfig&)>& configure) {
        vp::CaptureConfig config;
        configure(config);
        capture.setConfig(config);
    }
};

struct EndingCase {
    const char* name;  // also names the test
    UiLanguage language;
    ModelCode model;
    void (*printer)(vp::CaptureConfig& config);
    const char* caption;
    const char* text;
    const char* length;  // as shown in 1441
    int progress;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

const EndingCase kEndingCases[] = {
    {"Complete", UiLanguage::English, ModelCode::K520,
     [](vp::CaptureConfig& c) { c.data = patterned(9000); }, "Data Capture",
     "Data capture is complete.", "9000", 100},
    {"CompleteInKorean", UiLanguage::Korean, ModelCode::PX207,
     [](vp::CaptureConfig& c) { c.data = patterned(100); }, "데이터 캡처",
     "데이터 캡처가 완료되었습니다.", "100", 100},
    {"NoLength", UiLanguage::English, ModelCode::PX207,
     [](vp::CaptureConfig& c) { c.statesLength = false; }, "Error", "Read Timeout (Data Length)",
     "", 0},
    {"NoLengthInKorean", UiLanguage::Korean, ModelCode::K310,
     [](vp::CaptureConfig& c) { c.statesLength = false; }, "Error", "읽기 시간 초과 (데이터 길이)",
     "", 0},
    {"NoDataPrinted", UiLanguage::English, ModelCode::K70,
     [](vp::CaptureConfig& c) { c.data = Bytes{}; }, "Error", "No data printed", "0", 0},
    {"NoDataPrintedInKorean", UiLanguage::Korean, ModelCode::PX207,
     [](vp::CaptureConfig& c) { c.data = Bytes{}; }, "Error", "출력된 데이터가 없습니다.", "0", 0},
    {"ALengthButNoData", UiLanguage::English, ModelCode::QR880,
     [](vp::CaptureConfig& c) {
         c.data = patterned(500);
         c.silentAfter = 0;
     },
     "Error", "Read Timeout (Received Data)", "500", 0},
    {"ALengthButNoDataInKorean", UiLanguage::Korean, ModelCode::PX207,
     [](vp::CaptureConfig& c) {
         c.data = patterned(500);
         c.silentAfter = 0;
     },
     "Error", "읽기 시간 초과 (수신 데이터)", "500", 0},
    // What passes the capacity is not received; the page says the capture was cut.
    {"CutAtTheCapacity", UiLanguage::English, ModelCode::K520,
     [](vp::CaptureConfig& c) { c.data = patterned(kCaptureCapacity + 5000); }, "Data Capture",
     "Data capture stopped at 262144 bytes, the most a capture holds: the rest was not received.",
     "267144", 98},
    {"CutAtTheCapacityInKorean", UiLanguage::Korean, ModelCode::PX207,
     [](vp::CaptureConfig& c) { c.data = patterned(kCaptureCapacity + 1); }, "데이터 캡처",
     "캡처할 수 있는 최대 크기인 262144바이트에서 데이터 캡처를 멈췄습니다. 나머지는 받지 "
     "못했습니다.",
     "262145", 99},
    {"Stalled", UiLanguage::English, ModelCode::Generic,
     [](vp::CaptureConfig& c) {
         c.data = patterned(9000);
         c.silentAfter = 4500;
     },
     "ERROR", "Data capture failed.", "9000", 0},
    {"StalledInKorean", UiLanguage::Korean, ModelCode::PX207,
     [](vp::CaptureConfig& c) {
         c.data = patterned(9000);
         c.silentAfter = 4500;
     },
     "ERROR", "데이터 캡처에 실패하였습니다.", "9000", 0},
};

class CapturePageEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(CapturePageEnding, ShowsItsMessage) {
    const EndingCase& c = GetParam();
    LanguageScope language(c.language);
    UsbPrinter printer([&](vp::CaptureConfig& config) {
        config.model = c.model;
        c.printer(config);
    });
    Page page(c.model, ConnectionKind::Usb, {"USB"});

    page.runStep("1436");
    page.expectMessage(QString::fromUtf8(c.caption), QString::fromUtf8(c.text));
    EXPECT_EQ(page.control<QLabel>("1441")->text(), QString::fromLatin1(c.length));
    EXPECT_EQ(page.control<QProgressBar>("1445")->value(), c.progress);
}

INSTANTIATE_TEST_SUITE_P(Endings, CapturePageEnding, testing::ValuesIn(kEndingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.name);
                         });

// The printed data, written as an application writes it: through the device node, holding it
// alone, which only works while the page has the link closed.
void printAsAnApplication(const vp::VirtualUsbPrinter& device, const Bytes& data) {
    const int fd = ::open(device.nodePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << device.nodePath();
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the page must release the printer";
    EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
}

struct ModelCase {
    const char* name;  // also names the test
    ModelCode model;
};

void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << c.name;
}

class CapturePageEndToEnd : public testing::TestWithParam<ModelCase> {};

TEST_P(CapturePageEndToEnd, SavesWhatAnApplicationPrintedBetweenTheSteps) {
    const ModelCode model = GetParam().model;
    UsbPrinter printer([model](vp::CaptureConfig& config) { config.model = model; });
    Page page(model, ConnectionKind::Usb, {"USB"});
    const Bytes printed = concat({Bytes{0x1B, 0x40}, patterned(20000), Bytes{0x1D, 0x56, 0x00}});

    page.runStep("1434");
    printAsAnApplication(printer.device, printed);
    Bytes captured = printed;
    if (captureFormatOf(model).checksEnd) {
        page.runStep("1435");
        captured = concat({captured, Bytes(kCheckEndMarker.begin(), kCheckEndMarker.end())});
    }
    ASSERT_TRUE(waitUntil([&] { return printer.capture.state().captured == captured; }, 3000));
    page.runStep("1436");
    page.expectMessage(QStringLiteral("Data Capture"), QStringLiteral("Data capture is complete."));
    EXPECT_EQ(page.control<QLabel>("1441")->text(), QString::number(captured.size()));
    EXPECT_EQ(page.control<QProgressBar>("1445")->value(), 100);

    TemporaryFolder folder;
    page.saveAs(QString::fromStdString((folder.path() / "receipt.prn").string()));
    EXPECT_EQ(page.message(), nullptr);
    EXPECT_EQ(readFile(folder.path() / "receipt.bin"),
              std::string(captured.begin(), captured.end()));
    EXPECT_EQ(readFile(folder.path() / "receipt.prn"), captureHexText(captured));
}

INSTANTIATE_TEST_SUITE_P(Models, CapturePageEndToEnd,
                         testing::Values(ModelCase{"Px207", ModelCode::PX207},
                                         ModelCase{"K520", ModelCode::K520}),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korrin::test

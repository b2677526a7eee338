// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_process.h"
#include "virtual_printer/capture_device.h"
#include "virtual_printer/usb_device.h"

namespace korrin::test {
namespace {

using nlohmann::json;

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A printer of the model whose capture comes back over USB; the application's print data goes in
// over the serial port.
std::vector<std::string> capturingPrinter(const std::string& model) {
    return {"--com", "3", "--usb", "--model", model};
}

// The start reaches the printer on a thread of its own; data printed before it takes the start is
// not captured.
void startCapture(const VirtualPrinterProcess& printer) {
    const ProgramRun start = runCli({"capture", "start", "--usb"}, reaching(printer));
    ASSERT_EQ(start.exitCode, 0) << start.err;
    ASSERT_TRUE(printer.logShows("capture started")) << printer.log();
}

void printFromApplication(const VirtualPrinterProcess& printer, const std::string& data) {
    const int port = open(printer.environment().at("KORRIN_COM3").c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(port, 0);
    ASSERT_EQ(write(port, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(port);
}

class CaptureCommand : public ::testing::Test {
protected:
    VirtualPrinterProcess printer{capturingPrinter("PX207")};
    std::filesystem::path folder = [] {
        char path[] = "/tmp/korrin-capture-XXXXXX";
        return std::filesystem::path(mkdtemp(path));
    }();

    ~CaptureCommand() override { std::filesystem::remove_all(folder); }
};

TEST_F(CaptureCommand, SavesWhatTheApplicationPrintedAsHexTextAndRawBytes) {
    // One model of each capture format: PX207 keeps the data until it is asked for, K520 sends it
    // after the length.
    const VirtualPrinterProcess k520{capturingPrinter("K520")};
    const struct {
        const char* model;
        const VirtualPrinterProcess& printer;
    } cases[] = {{"PX207", printer}, {"K520", k520}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        startCapture(c.printer);
        printFromApplication(c.printer, "Table 4\nSoup 3.50\n");

        // A name without a suffix takes ".prn", as in the save dialog.
        const std::string receipt = (folder / c.model).string();
        const ProgramRun stop = runCli({"capture", "stop", "--usb", "--output", receipt, "--json"},
                                       reaching(c.printer));
        ASSERT_EQ(stop.exitCode, 0) << stop.err;
        const json result = json::parse(stop.out);
        EXPECT_EQ(result["result"], "Data capture is complete.");
        EXPECT_EQ(result["text_file"], receipt + ".prn");
        const std::string bytes = contentsOf(receipt + ".bin");
        EXPECT_EQ(result["length"], bytes.size());
        EXPECT_EQ(bytes.substr(0, 18), "Table 4\nSoup 3.50\n");
        EXPECT_EQ(contentsOf(receipt + ".prn").substr(0, 23), "54 61 62 6C 65 20 34 0A");
        // Standard error is no terminal here: no progress bar.
        EXPECT_EQ(stop.err, "");
    }
}

// An output named like the binary file keeps the raw bytes there; the hex text goes beside it.
TEST_F(CaptureCommand, AnOutputEndingInBinHoldsTheBytesAndTheTextGoesBesideIt) {
    startCapture(printer);
    printFromApplication(printer, "Soup\n");
    const std::string chosen = (folder / "x.bin").string();
    const ProgramRun stop =
        runCli({"capture", "stop", "--usb", "--output", chosen, "--json"}, reaching(printer));
    ASSERT_EQ(stop.exitCode, 0) << stop.err;
    const json result = json::parse(stop.out);
    EXPECT_EQ(result["text_file"], (folder / "x.prn").string());
    EXPECT_EQ(result["binary_file"], chosen);
    EXPECT_EQ(result["truncated"], false);
    EXPECT_EQ(contentsOf(chosen).substr(0, 5), "Soup\n");
    EXPECT_EQ(contentsOf(folder / "x.prn").substr(0, 14), "53 6F 75 70 0A");
}

// What passes the capacity of a capture is not received: the files hold the first part, and the
// result says the capture was cut. The printer runs in this process, holding a capture larger
// than the capacity.
TEST(CaptureCapacity, ACaptureCutAtItsCapacityIsSavedAndSaidToBeCut) {
    constexpr std::size_t kCapacity = 262144;
    vp::FakeUsbBus bus;
    vp::CaptureDevice& capture = bus.plug(0, {"0525", "a705"}).printer().capture();
    vp::CaptureConfig config;
    config.data = vp::Bytes(kCapacity + 3000, 'A');
    capture.setConfig(config);
    char folder[] = "/tmp/korrin-capture-XXXXXX";
    const std::filesystem::path receipt = std::filesystem::path(mkdtemp(folder)) / "big.prn";
    RunOptions options;
    options.environment = {{"KORRIN_SYSFS_ROOT", bus.sysfsRoot()},
                           {"KORRIN_DEV_ROOT", bus.devRoot()}};

    const ProgramRun stop =
        runCli({"capture", "stop", "--usb", "--output", receipt.string(), "--json"}, options);

    ASSERT_EQ(stop.exitCode, 0) << stop.err;
    const json result = json::parse(stop.out);
    EXPECT_EQ(result["truncated"], true);
    EXPECT_EQ(result["length"], kCapacity);
    EXPECT_EQ(result["result"],
              "Data capture stopped at 262144 bytes, the most a capture holds: the rest was not "
              "received.");
    EXPECT_EQ(contentsOf(receipt.parent_path() / "big.bin"), std::string(kCapacity, 'A'));
    std::filesystem::remove_all(receipt.parent_path());
}

TEST_F(CaptureCommand, AFileThatCannotBeWrittenIsNamedWithThePagesMessage) {
    startCapture(printer);
    printFromApplication(printer, "lost\n");
    const ProgramRun stop =
        runCli({"capture", "stop", "--usb", "--output", (folder / "missing" / "x.prn").string()},
               reaching(printer));
    EXPECT_EQ(stop.exitCode, 2);
    EXPECT_NE(stop.err.find("korrin-cli: Failed to save PRN file"), std::string::npos) << stop.err;
    EXPECT_NE(stop.err.find("missing/x.prn"), std::string::npos) << stop.err;
}

TEST_F(CaptureCommand, StepsThePageDoesNotOfferAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"capture", "check-end", "--usb"}, "This model's capture has no Check End step."},
        {{"capture", "start", "--ip", "127.0.0.9"}, "over a serial port or USB only"},
        {{"capture", "start", "--lpt", "1"}, "over a serial port or USB only"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runCli(c.arguments, reaching(printer));
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace korrin::test

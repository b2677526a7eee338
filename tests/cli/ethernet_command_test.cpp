// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-cli's Ethernet commands end to end: the program runs inside a namespace of its own, the
// virtual printer's interfaces inside another, linked by two cards. Nothing leaves the namespaces
// the tests create.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cannot_run_here.h"
#include "cli_process.h"
#include "ethernet/ethernet_protocol.h"
#include "ethernet/test_print.h"
#include "network_namespaces.h"

namespace korrin::test {
namespace {

using nlohmann::json;

constexpr const char* kFirstMac = "02:4B:52:00:00:01";
constexpr const char* kSecondMac = "02:4B:52:00:00:02";
// The first interface's address is the printer's first card: reachable over TCP.
constexpr const char* kFirstIp = "10.78.1.2";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class EthernetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            korrinSide_.emplace("korrin");
            printerSide_.emplace("printer");
        } catch (const NamespacesUnavailable& unavailable) {
            KORRIN_CANNOT_RUN_HERE(unavailable.what());
        }
        linkTestCards(*korrinSide_, *printerSide_);
    }

    // The virtual printer with two interfaces on every card of its namespace.
    VirtualPrinterProcess& startPrinter(const std::vector<std::string>& options = {}) {
        std::vector<std::string> all{"--ethernet", "2"};
        all.insert(all.end(), options.begin(), options.end());
        return printer_.emplace(all, insideOf(*printerSide_));
    }
    void stopPrinter() { printer_.reset(); }
    const NetworkNamespace& printerSide() const { return *printerSide_; }
    const NetworkNamespace& korrinSide() const { return *korrinSide_; }

    // korrin-cli run inside Korrin's namespace; with typed, on a terminal where that is typed.
    ProgramRun ethernet(std::vector<std::string> arguments, const char* locale = "C.UTF-8",
                        std::optional<std::string> typed = std::nullopt) const {
        arguments.insert(arguments.begin(), "ethernet");
        RunOptions options;
        options.environment = {{"LC_ALL", locale}};
        options.commandPrefix = insideOf(*korrinSide_);
        if (typed) {
            options.inputOnTerminal = true;
            options.standardInput = *typed;
        }
        return runCli(arguments, options);
    }
    json searchResult(std::vector<std::string> arguments = {}) const {
        arguments.insert(arguments.begin(), {"search", "--json"});
        const ProgramRun run = ethernet(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(run.out);
    }

private:
    static std::vector<std::string> insideOf(const NetworkNamespace& space) {
        return {"ip", "netns", "exec", space.name()};
    }

    // Members in this order: the namespaces outlive the printer that runs in one.
    std::optional<NetworkNamespace> korrinSide_;
    std::optional<NetworkNamespace> printerSide_;
    std::optional<VirtualPrinterProcess> printer_;
};

std::vector<std::string> macsOf(const json& result) {
    std::vector<std::string> macs;
    for (const json& row : result["interfaces"]) {
        macs.push_back(row["mac"]);
    }
    return macs;
}

TEST_F(EthernetCommand, SearchListsEveryInterfaceOnceWithHowEachCardFared) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> macs;
        std::vector<std::string> explanation;
    };
    const Case cases[] = {
        {{},
         {kFirstMac, kSecondMac},
         {"kcard0 (10.78.1.1): 2 interface(s) answered",
          "kcard1 (10.78.2.1): 2 interface(s) answered"}},
        {{"--interface", "kcard1"},
         {kFirstMac, kSecondMac},
         {"kcard1 (10.78.2.1): 2 interface(s) answered"}},
        // Only the interface asked for answers the search by MAC address; as in the window the
        // find frame follows it, which every binary-protocol interface answers later.
        {{"--mac", "02:4b:52:00:00:02"},
         {kSecondMac, kFirstMac},
         {"kcard0 (10.78.1.1): 2 interface(s) answered",
          "kcard1 (10.78.2.1): 2 interface(s) answered"}},
    };
    // Every interface answers in both protocols on both cards.
    startPrinter({"--ethernet-protocol", "both"});
    for (const Case& c : cases) {
        const json result = searchResult(c.arguments);
        EXPECT_EQ(macsOf(result), c.macs) << result;
        EXPECT_EQ(result["explanation"], json(c.explanation)) << result;
    }
    const json first = searchResult()["interfaces"][0];
    EXPECT_EQ(first, json::parse(R"({"mac": "02:4B:52:00:00:01", "ip": "10.78.1.2",
        "mask": "255.255.255.0", "gateway": "0.0.0.0", "port": 9100, "dhcp": "off",
        "firmware": "2.30", "protocol": "text"})"));

    const ProgramRun readable = ethernet({"search"});
    EXPECT_EQ(readable.exitCode, 0) << readable.err;
    EXPECT_TRUE(contains(readable.out, "02:4B:52:00:00:02  10.78.1.3")) << readable.out;
    EXPECT_TRUE(contains(readable.out, "\nkcard1 (10.78.2.1): 2 interface(s) answered\n"))
        << readable.out;
}

TEST_F(EthernetCommand, NothingAnsweringIsExplainedPerCardAndSummedInTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"C.UTF-8",
         "No printer answered.\n"
         "kcard0 (10.78.1.1): 0 interface(s) answered\n"
         "kcard1 (10.78.2.1): 0 interface(s) answered\n",
         "korrin-cli: Cannot search the ethernet printer.\nPlease check the firewall.\nor\n"
         "Please check the setting information of printer\n"},
        {"ko_KR.UTF-8",
         "응답한 프린터가 없습니다.\n"
         "kcard0 (10.78.1.1): 응답한 인터페이스 0개\n"
         "kcard1 (10.78.2.1): 응답한 인터페이스 0개\n",
         "korrin-cli: Tarvo 프린터를 찾을 수가 없습니다.\n"},
    };
    startPrinter({"--ethernet-silent"});
    for (const Case& c : cases) {
        const ProgramRun run = ethernet({"search"}, c.locale);

        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
}

// A third card of Korrin's whose only address is a loopback one: the system sends nothing from it
// to the network, so each broadcast from it fails.
void addCardThatCannotSend(const NetworkNamespace& korrin) {
    korrin.ip({"link", "add", "kcard2", "type", "veth", "peer", "name", "kpeer2"});
    korrin.ip({"address", "add", "127.78.3.1/8", "scope", "link", "dev", "kcard2"});
    for (const char* end : {"kcard2", "kpeer2"}) {
        korrin.ip({"link", "set", end, "up"});
    }
}

TEST_F(EthernetCommand, SearchSaysOnWhichCardItCouldNotBeSent) {
    addCardThatCannotSend(korrinSide());
    startPrinter();
    const char* const unsent =
        "kcard2 (127.78.3.1): the search could not be sent: Invalid argument: send to port 27700";

    const json result = searchResult();

    EXPECT_EQ(macsOf(result), (std::vector<std::string>{kFirstMac, kSecondMac})) << result;
    EXPECT_EQ(result["explanation"], json({"kcard0 (10.78.1.1): 2 interface(s) answered",
                                           "kcard1 (10.78.2.1): 2 interface(s) answered", unsent}))
        << result;

    struct Case {
        const char* locale;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"C.UTF-8",
         "The search could not be sent on any network card.\n"
         "kcard2 (127.78.3.1): the search could not be sent: Invalid argument: send to port "
         "27700\n",
         "korrin-cli: The search could not be sent on any network card.\n"},
        {"ko_KR.UTF-8",
         "어느 네트워크 카드로도 검색 요청을 보내지 못했습니다.\n"
         "kcard2 (127.78.3.1): 검색 요청을 보내지 못함: Invalid argument: send to port 27700\n",
         "korrin-cli: 어느 네트워크 카드로도 검색 요청을 보내지 못했습니다.\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = ethernet({"search", "--interface", "kcard2"}, c.locale);

        EXPECT_EQ(run.exitCode, 1) << c.locale;
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
}

TEST_F(EthernetCommand, SetSavesOverEitherProtocolAndTheNextSearchShowsIt) {
    for (const char* protocol : {"text", "binary"}) {
        startPrinter({"--ethernet-protocol", protocol});

        const ProgramRun set = ethernet({"set", kSecondMac, "--ip", "10.78.9.7", "--gateway",
                                         "10.78.9.1", "--port", "9200", "--dhcp", "on", "--json"});

        ASSERT_EQ(set.exitCode, 0) << protocol << set.err;
        EXPECT_EQ(json::parse(set.out)["result"], "Save Completed !!!") << protocol;
        const json interfaces = searchResult()["interfaces"];
        ASSERT_EQ(interfaces.size(), 2u) << protocol;
        const json& saved = interfaces[0]["mac"] == kSecondMac ? interfaces[0] : interfaces[1];
        EXPECT_EQ(saved["ip"], "10.78.9.7") << protocol;
        EXPECT_EQ(saved["mask"], "255.255.255.0") << protocol << ": kept";
        EXPECT_EQ(saved["gateway"], "10.78.9.1") << protocol;
        EXPECT_EQ(saved["port"], 9200) << protocol;
        EXPECT_EQ(saved["dhcp"], "on") << protocol;
        EXPECT_EQ(saved["protocol"], protocol);
        stopPrinter();
    }
}

TEST_F(EthernetCommand, SetRefusesASubnetMaskWithAGapAndSavesNothing) {
    startPrinter();

    const ProgramRun set =
        ethernet({"set", kSecondMac, "--mask", "255.0.255.0", "--ip", "10.78.9.7"});

    EXPECT_EQ(set.exitCode, 2);
    EXPECT_EQ(set.err.substr(0, set.err.find('\n')),
              "korrin-cli: The subnet mask is not valid: its one bits must come first, without a "
              "gap (255.255.255.0).");
    for (const json& interface : searchResult()["interfaces"]) {
        EXPECT_EQ(interface["mask"], "255.255.255.0");
        EXPECT_NE(interface["ip"], "10.78.9.7");
    }
}

// Another host confirms a save every 50 ms on each card, for an interface that is not the one
// saved; the one saved takes no save. Nothing confirms it.
TEST_F(EthernetCommand, SetFailsWhenOnlyAnotherInterfaceConfirms) {
    FillerGenerator filler(18);
    const PrinterRecord reply = buildSaveReplyRecord({0x02, 0x4B, 0x52, 0x00, 0x00, 0x07}, filler);
    std::vector<std::unique_ptr<RepeatingSender>> spoofers;
    for (const TestCard& card : kTestCards) {
        spoofers.push_back(std::make_unique<RepeatingSender>(
            printerSide(), card.printerName,
            RepeatingSender::Plan{{std::vector<std::uint8_t>(reply.begin(), reply.end())},
                                  card.korrinAddress,
                                  kTextProtocolPort,
                                  std::chrono::milliseconds(50),
                                  10'000,
                                  std::chrono::seconds(60)}));
    }
    startPrinter({"--ethernet-ignore-saves"});

    const ProgramRun set = ethernet({"set", kSecondMac, "--ip", "10.78.9.7"});

    EXPECT_EQ(set.exitCode, 1) << set.out;
    EXPECT_TRUE(contains(set.err, "korrin-cli: Save Error !!!")) << set.err;
    EXPECT_GT(spoofers[0]->sent(), 10U);
}

TEST_F(EthernetCommand, TestPrintSendsTheInterfacesPageToIt) {
    const std::string received =
        std::filesystem::temp_directory_path() / ("korrin-received-" + std::to_string(getpid()));
    startPrinter({"--record-received", received});

    const ProgramRun run = ethernet({"test-print", "--ip", kFirstIp});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    const TestPrintPage page{
        "024B52000001", {10, 78, 1, 2}, {255, 255, 255, 0}, {0, 0, 0, 0}, 9100};
    std::string expected;
    for (const std::string& line : testPrintLines(page)) {
        expected += line;
    }
    expected.append(kFeedAndCut.begin(), kFeedAndCut.end());
    EXPECT_TRUE(fileComesToHold(
        received, [&](const std::string& text) { return text.size() >= expected.size(); }, 3000));
    EXPECT_EQ(fileText(received), expected);
    std::filesystem::remove(received);
}

// The interface now says it takes print data on a port where nothing listens.
TEST_F(EthernetCommand, TestPrintToAPortThatRefusesSaysSoInTheWindowsWords) {
    startPrinter();
    ASSERT_EQ(ethernet({"set", kFirstMac, "--port", "9300"}).exitCode, 0);

    const ProgramRun run = ethernet({"test-print", "--ip", kFirstIp});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_TRUE(contains(run.err, "korrin-cli: connect() ERROR")) << run.err;
}

// The interface takes the first bytes of the page, then nothing more.
TEST_F(EthernetCommand, TestPrintThatDoesNotGoOutWholeFails) {
    startPrinter();
    holdTcpData(korrinSide(), kTestCards[0].korrinName, kDefaultPrinterPort);

    const ProgramRun run = ethernet({"test-print", "--ip", kFirstIp});

    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_TRUE(contains(run.err, "korrin-cli: The test page did not go out whole.")) << run.err;
}

class EthernetFirmware : public EthernetCommand {
protected:
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // A file of size bytes named name, in directory_.
    std::string firmwareFile(const std::string& name, std::size_t size = 100 * 1024) {
        std::filesystem::create_directories(directory_);
        const std::string path = directory_ / name;
        std::ofstream(path, std::ios::binary) << std::string(size, '\x5A');
        return path;
    }

    std::filesystem::path directory_ =
        std::filesystem::temp_directory_path() / ("korrin-firmware-" + std::to_string(getpid()));
};

TEST_F(EthernetFirmware, OutcomesSpeakTheWindowsMessages) {
    struct Case {
        const char* behaviour;
        int exitCode;
        const char* said;  // on standard output when done, else on standard error
    };
    const Case cases[] = {
        {"accept", 0, "Firmware downloading is completed."},
        {"fail", 1, "korrin-cli: Fail Program Download!"},
        {"close", 1,
         "korrin-cli: The connection to the printer was lost during the firmware download."},
        {"silent", 1, "korrin-cli: The interface gave no verdict on the firmware."},
    };
    const std::string file = firmwareFile("QMEther_v2.31.bin");
    for (const Case& c : cases) {
        startPrinter({"--ethernet-firmware", c.behaviour});

        const ProgramRun run = ethernet({"firmware", file, "--ip", kFirstIp, "--yes"});

        EXPECT_EQ(run.exitCode, c.exitCode) << c.behaviour << run.err;
        EXPECT_TRUE(contains(c.exitCode == 0 ? run.out : run.err, c.said))
            << c.behaviour << run.out << run.err;
        stopPrinter();
    }
}

TEST_F(EthernetFirmware, FilesTheWindowRefusesAreRefusedWithItsMessages) {
    struct Case {
        std::string file;
        const char* said;
        const char* korean;
    };
    const std::string fifo = firmwareFile("QMEther_v2.33.bin");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path folder = directory_ / "QMEther_v2_folder.bin";
    std::filesystem::create_directories(folder);
    const Case cases[] = {
        {firmwareFile("QMEther_v3.01.bin"),
         "korrin-cli: Firmware file that does not match the current version.",
         "korrin-cli: Firmware file that does not match the current version."},
        {firmwareFile("Ether_v2.31.bin"),
         "korrin-cli: The path of a firmware file must contain \"QMEther_v\" and \"bin\".",
         "korrin-cli: 펌웨어 파일의 경로에는 \"QMEther_v\"와 \"bin\"이 들어 있어야 합니다."},
        {firmwareFile("QMEther_v2.32.bin", 1'572'865),
         "korrin-cli: The firmware file is larger than 1,572,864 bytes.",
         "korrin-cli: 펌웨어 파일이 1,572,864 바이트보다 큽니다."},
        {firmwareFile("QMEther_v2.34.bin", 0), "korrin-cli: The firmware file is empty.",
         "korrin-cli: 펌웨어 파일이 비어 있습니다."},
        {fifo, "korrin-cli: The firmware file is not a regular file.",
         "korrin-cli: 펌웨어 파일이 일반 파일이 아닙니다."},
        {folder.string(), "korrin-cli: The firmware file is not a regular file.",
         "korrin-cli: 펌웨어 파일이 일반 파일이 아닙니다."},
    };
    startPrinter();
    for (const Case& c : cases) {
        for (const char* locale : {"C.UTF-8", "ko_KR.UTF-8"}) {
            const ProgramRun run =
                ethernet({"firmware", c.file, "--ip", kFirstIp, "--yes"}, locale);

            EXPECT_EQ(run.exitCode, 2) << c.file;
            EXPECT_TRUE(contains(run.err, *locale == 'C' ? c.said : c.korean)) << run.err;
        }
    }
}

// Nothing goes out before the question can be asked: without a terminal and --yes the update is
// refused at once, no interface needed; on a terminal it shows what it will do and goes on only
// on yes.
TEST_F(EthernetFirmware, AsksOnATerminalAndNeedsYesWithoutOne) {
    const std::string file = firmwareFile("QMEther_v2.31.bin", 1000);
    const ProgramRun refused = ethernet({"firmware", file, "--ip", kFirstIp});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(contains(refused.err, "add --yes")) << refused.err;
    EXPECT_FALSE(contains(refused.err, "answered")) << "no search: " << refused.err;

    startPrinter();
    const std::string plan =
        "The firmware of the interface 02:4B:52:00:00:01 at 10.78.1.2 (now "
        "2.30) is to be replaced with " +
        file + " (1000 bytes).";
    const ProgramRun declined = ethernet({"firmware", file, "--ip", kFirstIp}, "C.UTF-8", "n\n");
    EXPECT_EQ(declined.exitCode, 1) << declined.out;
    EXPECT_TRUE(contains(declined.err, plan)) << declined.err;
    EXPECT_TRUE(contains(declined.err, "Go on? [y/N] ")) << declined.err;
    EXPECT_TRUE(contains(declined.err, "korrin-cli: Not confirmed. Nothing was done."))
        << declined.err;

    const ProgramRun accepted = ethernet({"firmware", file, "--ip", kFirstIp}, "C.UTF-8", "y\n");
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    EXPECT_TRUE(contains(accepted.out, "Firmware downloading is completed.")) << accepted.out;
    EXPECT_FALSE(contains(declined.out, "Firmware downloading")) << declined.out;
}

TEST_F(EthernetCommand, BadAddressesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        std::vector<std::string> arguments;
        const char* said;
    };
    const Case cases[] = {
        {{"search", "--mac", "02:4B:52:00:00:0G"}, "korrin-cli: Please input MAC address"},
        {{"set", "02:4B:52:00:00", "--port", "9100"}, "korrin-cli: Please input MAC address"},
        {{"set", kFirstMac, "--ip", "10.78.1.256"},
         "korrin-cli: Please input a valid IP address, subnet mask and gateway."},
        {{"set", kFirstMac, "--port", "65536"},
         "korrin-cli: Please input a TCP port from 1 to 65535."},
        {{"test-print", "--ip", "10.78.1"}, "korrin-cli: Please Type the IP Address"},
        {{"firmware", "QMEther_v2.31.bin", "--ip", "10.78.1.2.5"},
         "korrin-cli: Please Type the IP Address"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = ethernet(c.arguments);

        EXPECT_EQ(run.exitCode, 2) << c.arguments[0];
        EXPECT_TRUE(contains(run.err, c.said)) << run.err;
    }
}

}  // namespace
}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Ethernet configuration window. Its searches and saves run between two network namespaces
// that the tests create, linked by veth pairs: the window's transport is built inside Korrin's
// namespace (the window takes a transport factory for that), the printers' interfaces answer in
// the other. The test print and the firmware update go over TCP to loopback addresses only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cannot_run_here.h"
#include "ethernet/ether_config.h"
#include "ethernet/ethernet_protocol.h"
#include "ethernet/search_status.h"
#include "loopback_network.h"
#include "network_namespaces.h"
#include "ui_test_support.h"
#include "virtual_printer/ethernet_interface.h"
#include "virtual_printer/firmware_endpoint.h"
#include "virtual_printer/tcp_endpoint.h"
#include "virtual_printer/udp_endpoint.h"
#include "virtual_printer/virtual_printer.h"
#include "widget_kit/dialogs/progress_windows.h"
#include "widget_kit/dialogs/status_msg.h"
#include "widget_kit/ip_address_edit.h"

namespace korrin::test {
namespace {

using vp::Bytes;
using vp::UdpDatagram;

// Generous: a search takes the 500 ms gap and the answers; a TCP exchange a few round trips.
constexpr int kReplyBoundMs = 5000;

Ipv4Bytes addressOf(const std::string& dotted) {
    in_addr address{};
    EXPECT_EQ(::inet_pton(AF_INET, dotted.c_str(), &address), 1) << dotted;
    Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &address, bytes.size());
    return bytes;
}

// The window, shown, with its controls by id.
struct EtherWindow {
    CEtherConfig dialog;

    explicit EtherWindow(CEtherConfig::TransportFactory factory = {})
        : dialog(nullptr, std::move(factory)) {
        dialog.show();
    }

    template <typename Widget = QWidget>
    Widget* control(const char* id) {
        return controlIn<Widget>(dialog, id);
    }
    QAbstractButton* button(const char* id) { return control<QAbstractButton>(id); }
    QLineEdit* edit(const char* id) { return control<QLineEdit>(id); }
    IpAddressEdit* address(const char* id) { return control<IpAddressEdit>(id); }
    QListWidget* list() { return control<QListWidget>("1112"); }
    bool enabled(const char* id) { return control(id)->isEnabled(); }
    bool shown(const char* id) { return control(id)->isVisibleTo(&dialog); }
    QString details() { return control<QLabel>("searchDetails")->text(); }

    QMessageBox* message() { return dialog.findChild<QMessageBox*>(QStringLiteral("message")); }
    QString messageText() {
        QMessageBox* box = message();
        return box == nullptr ? QString() : box->text();
    }
    QString messageCaption() {
        QMessageBox* box = message();
        return box == nullptr ? QString() : box->windowTitle();
    }
    bool waitForMessage() {
        return waitUntil([this] { return message() != nullptr; }, kReplyBoundMs);
    }
    void closeMessage() { delete message(); }
    CStatusMsg* status() { return dialog.findChild<CStatusMsg*>(); }
    // Whether a status window of this mode is shown.
    bool hasStatus(int mode) {
        const QList<CStatusMsg*> windows = dialog.findChildren<CStatusMsg*>();
        return std::ranges::any_of(windows, [mode](const CStatusMsg* window) {
            return window->mode() == mode && window->isVisible();
        });
    }

    void type(const char* id, const QString& text) {
        QLineEdit* target = edit(id);
        target->selectAll();
        target->insert(text);
    }
};

// --- Captions, start-up state, keys ------------------------------------------------------------

class EtherConfigInBothLanguages : public testing::TestWithParam<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, EtherConfigInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

constexpr CaptionRow kCaptions[] = {
    {"", "Ethernet Printer Configuration 2.30", "Tarvo Ethernet 프린터 설정 2.30"},
    {"1104", "Search", "프린터 검색"},
    {"1137", "Read", "읽어 오기"},
    {"1145", "Search using MAC Address", "MAC 주소를 사용하여 프린터 검색"},
    {"1119", "DHCP Setting(Use DHCP)", "자동으로 IP 주소 받기(DHCP)"},
    {"1117", "Save", "저장하기"},
    {"1118", "Test print", "테스트 인쇄"},
    {"1132", "Open Firmware", "펌웨어 파일 열기"},
    {"1130", "Firmware Update", "펌웨어 업데이트"},
    {"1105", "Exit", "프로그램 종료"},
    {"1143", "Searching printers", "프린터 검색 기능"},
    {"1142", "Ethernet printer's Information", "프린터 설정 정보"},
    {"1138", "F/W Update", "펌웨어 업데이트"},
    {"1140", "Update File Name : ", "펌웨어 파일 이름 : "},
};

TEST_P(EtherConfigInBothLanguages, ShowsTheCaptionsOfItsLanguage) {
    EtherWindow window;
    for (const CaptionRow& row : kCaptions) {
        QWidget* widget = *row.id == '\0' ? &window.dialog : window.control(row.id);
        ASSERT_NE(widget, nullptr) << row.id;
        EXPECT_EQ(captionOf(widget), inLanguage(GetParam(), row.english, row.korean)) << row.id;
    }
}

TEST(EtherConfigStartUp, ShowsTheStartUpStateAndKeepsOpenOnEnterAndEscape) {
    EtherWindow window;
    const char* const macBoxes[] = {"1106", "1107", "1108", "1109", "1110", "1111"};
    const char* const macTexts[] = {"02", "5A", "C7", "", "", ""};
    for (std::size_t box = 0; box < std::size(macBoxes); ++box) {
        EXPECT_EQ(window.edit(macBoxes[box])->text(), macTexts[box]);
        EXPECT_FALSE(window.enabled(macBoxes[box])) << macBoxes[box];
    }
    for (const char* id :
         {"1137", "1130", "1114", "1115", "1116", "1113", "1134", "1132", "1117", "1118"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    for (const char* id : {"1104", "1145", "1105", "1112"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    EXPECT_FALSE(window.shown("1119"));
    EXPECT_FALSE(window.shown("1138"));
    EXPECT_EQ(window.list()->count(), 0);
    EXPECT_FALSE(window.address("1114")->isComplete());
    EXPECT_TRUE(window.edit("1129")->isReadOnly());
    EXPECT_TRUE(window.edit("1135")->isReadOnly());

    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&window.dialog, static_cast<Qt::Key>(key));
        EXPECT_TRUE(window.dialog.isVisible()) << key;
    }
    window.button("1105")->click();
    EXPECT_FALSE(window.dialog.isVisible());
}

TEST(EtherConfigMacMode, SwitchesItsControlsAndMovesTheFocusAlongTheBoxes) {
    EtherWindow window;
    window.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.dialog));
    window.button("1145")->click();
    for (const char* id : {"1109", "1110", "1111", "1137"}) {
        EXPECT_TRUE(window.enabled(id)) << id;
    }
    for (const char* id : {"1106", "1107", "1108", "1104"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }

    window.edit("1109")->setFocus();
    QTest::keyClicks(window.edit("1109"), "12");
    EXPECT_TRUE(window.edit("1110")->hasFocus());
    QTest::keyClicks(window.edit("1110"), "3");
    EXPECT_TRUE(window.edit("1110")->hasFocus());
    QTest::keyClick(window.edit("1110"), Qt::Key_Backspace);
    EXPECT_TRUE(window.edit("1109")->hasFocus());

    window.button("1145")->click();
    for (const char* id : {"1109", "1110", "1111", "1137"}) {
        EXPECT_FALSE(window.enabled(id)) << id;
    }
    EXPECT_TRUE(window.enabled("1104"));
}

// --- Inputs refused before anything is sent ----------------------------------------------------

TEST(EtherConfigRefusedInputs, ReadRefusesMacBoxesThatAreNotTwoHexadecimalDigits) {
    EtherWindow window;
    window.button("1145")->click();
    for (const char* typed : {"", "1", "ZZ"}) {
        window.type("1109", QString::fromLatin1(typed));
        window.type("1110", QStringLiteral("34"));
        window.type("1111", QStringLiteral("56"));
        window.button("1137")->click();
        ASSERT_TRUE(window.waitForMessage()) << typed;
        EXPECT_EQ(window.messageText(), "Please input MAC address") << typed;
        EXPECT_EQ(window.messageCaption(), "ERROR");
        window.closeMessage();
        EXPECT_EQ(window.status(), nullptr) << "nothing was searched for";
    }
}

TEST(EtherConfigRefusedInputs, SaveBeforeAnySearchAsksForTheSocket) {
    EtherWindow window;
    window.control("1117")->setEnabled(true);
    window.button("1117")->click();
    ASSERT_TRUE(window.waitForMessage());
    EXPECT_EQ(window.messageText(), "Please create socket first.");
}

TEST(EtherConfigRefusedInputs, TransportThatCannotBeMadeIsReportedAndTheSearchEnds) {
    EtherWindow window([](CUdpAsySk::DatagramHandler) -> std::unique_ptr<CUdpAsySk> {
        throw std::runtime_error("no descriptors left");
    });
    window.button("1104")->click();
    ASSERT_TRUE(window.waitForMessage());
    EXPECT_EQ(window.messageText(), "Fail to allocate UDP socket! Close and restart app.");
    EXPECT_TRUE(SearchSent.load());
    EXPECT_EQ(window.list()->count(), 0);
}

// --- Firmware files ----------------------------------------------------------------------------

class FirmwareFiles {
public:
    std::string path(const std::string& name) const {
        return m_folder.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string write(const std::string& name, std::size_t size) {
        const std::string path = this->path(name);
        std::ofstream file(path, std::ios::binary);
        for (std::size_t index = 0; index < size; ++index) {
            file.put(static_cast<char>(index * 7 + 3));
        }
        return path;
    }

private:
    QTemporaryDir m_folder;
};

TEST_P(EtherConfigInBothLanguages, OpenFirmwareRefusesEachFileSayingWhichRuleItBreaks) {
    EtherWindow window;
    FirmwareFiles files;
    struct Case {
        std::string path;
        const char* english;
        const char* korean;
        bool translatedCaption;
    };
    const char* const kNameRule =
        "The path of a firmware file must contain \"QMEther_v\" and \"bin\".";
    const char* const kNameRuleKorean =
        "펌웨어 파일의 경로에는 \"QMEther_v\"와 \"bin\"이 들어 있어야 합니다.";
    const std::string fifo = files.path("QMEther_v2_fifo.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = files.path("QMEther_v2_folder.bin");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    const Case cases[] = {
        {files.write("other_v2.bin", 16), kNameRule, kNameRuleKorean, true},
        {files.write("QMEther_v2.txt", 16), kNameRule, kNameRuleKorean, true},
        {"/nonexistent/QMEther_v2.bin", "Can't Open File !", "Can't Open File !", false},
        {files.write("QMEther_v2_big.bin", firmware::kLargestFirmwareFile + 1),
         "The firmware file is larger than 1,572,864 bytes.",
         "펌웨어 파일이 1,572,864 바이트보다 큽니다.", true},
        {files.write("QMEther_v2_empty.bin", 0), "The firmware file is empty.",
         "펌웨어 파일이 비어 있습니다.", true},
        {fifo, "The firmware file is not a regular file.", "펌웨어 파일이 일반 파일이 아닙니다.",
         true},
        {folder, "The firmware file is not a regular file.", "펌웨어 파일이 일반 파일이 아닙니다.",
         true},
    };
    for (const Case& c : cases) {
        window.dialog.setOpenFileChooser([&] { return QString::fromStdString(c.path); });
        window.control("1132")->setEnabled(true);
        window.button("1132")->click();
        ASSERT_TRUE(window.waitForMessage()) << c.path;
        EXPECT_EQ(window.messageText(), inLanguage(GetParam(), c.english, c.korean)) << c.path;
        EXPECT_EQ(window.messageCaption(),
                  c.translatedCaption ? inLanguage(GetParam(), "Warning", "경고") : "Warning")
            << c.path;
        window.closeMessage();
        EXPECT_TRUE(window.edit("1129")->text().isEmpty());
        EXPECT_FALSE(window.enabled("1130"));
    }

    // Cancel says nothing; a good file is shown and enables the update.
    window.dialog.setOpenFileChooser([] { return QString(); });
    window.button("1132")->click();
    EXPECT_EQ(window.message(), nullptr);
    const QString good = QString::fromStdString(files.write("QMEther_v2.30.bin", 64));
    window.dialog.setOpenFileChooser([&] { return good; });
    window.button("1132")->click();
    EXPECT_EQ(window.message(), nullptr);
    EXPECT_EQ(window.edit("1129")->text(), good);
    EXPECT_TRUE(window.enabled("1130"));
}

// --- Against interfaces in a network namespace -------------------------------------------------

using vp::EthernetInterface;
using vp::EthernetProtocol;

EthernetInterface interfaceOf(std::uint8_t lastMacByte, Ipv4Bytes ip, EthernetProtocol protocol,
                              const char* card, std::string version = "2.30", bool dhcp = false) {
    EthernetInterface interface;
    interface.mac = {0x02, 0x5A, 0xC7, 0x00, 0x00, lastMacByte};
    interface.addresses = {
        ip, {255, 255, 255, 0}, {ip[0], ip[1], ip[2], 254}, kDefaultPrinterPort, dhcp};
    interface.firmwareVersion = std::move(version);
    interface.protocol = protocol;
    interface.card = card;
    return interface;
}

constexpr const auto& kCards = kTestCards;

class EtherConfigNetworkTest : public testing::Test {
protected:
    void SetUp() override {
        try {
            m_korrinSide.emplace("ewkorrin");
            m_printerSide.emplace("ewprinter");
        } catch (const NamespacesUnavailable& unavailable) {
            KORRIN_CANNOT_RUN_HERE(unavailable.what());
        }
    }

    void linkCards(std::size_t count) { linkTestCards(*m_korrinSide, *m_printerSide, count); }
    void startInterfaces(const vp::EthernetInterfaces& interfaces, vp::EthernetConfig config = {}) {
        m_interfaces = std::make_unique<vp::EthernetInterfaceDevice>(interfaces);
        m_interfaces->setConfig(config);
        m_endpoint = m_printerSide->run(
            [this] { return std::make_unique<vp::UdpEndpoint>(m_interfaces->responder()); });
    }
    // The window's transports are built inside Korrin's namespace; the link of downCard, when one
    // is named, goes down once the transport opened its socket, so nothing can be sent from it.
    std::unique_ptr<EtherWindow> openWindow(const char* downCard = nullptr) {
        return std::make_unique<EtherWindow>([this, downCard](CUdpAsySk::DatagramHandler handler) {
            auto transport =
                m_korrinSide->run([&] { return std::make_unique<CUdpAsySk>(std::move(handler)); });
            if (downCard != nullptr) {
                takeDown(downCard);
            }
            return transport;
        });
    }
    void takeDown(const char* card) { m_korrinSide->ip({"link", "set", card, "down"}); }
    // Searches and waits until count entries are listed and the requests all went out.
    void searchFor(EtherWindow& window, int count) {
        window.button("1104")->click();
        ASSERT_TRUE(waitUntil([&] { return window.list()->count() == count && SearchSent.load(); },
                              kReplyBoundMs))
            << window.list()->count();
    }
    // The requests of a code the interfaces received.
    std::vector<UdpDatagram> requestsWithCode(std::string_view code) {
        std::vector<UdpDatagram> found;
        for (const UdpDatagram& datagram : m_endpoint->received()) {
            if (datagram.bytes.size() == printer_record::kLength &&
                std::string_view(reinterpret_cast<const char*>(datagram.bytes.data()) + 8, 2) ==
                    code) {
                found.push_back(datagram);
            }
        }
        return found;
    }

    std::optional<NetworkNamespace> m_korrinSide;
    std::optional<NetworkNamespace> m_printerSide;
    std::unique_ptr<vp::EthernetInterfaceDevice> m_interfaces;
    std::unique_ptr<vp::UdpEndpoint> m_endpoint;  // after the interfaces: it calls them
};

class EtherConfigNetworkInBothLanguages : public EtherConfigNetworkTest,
                                          public testing::WithParamInterface<UiLanguage> {
protected:
    LanguageScope language{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Languages, EtherConfigNetworkInBothLanguages,
                         testing::Values(UiLanguage::English, UiLanguage::Korean), languageName);

// Port 27700 on a card, held by another program (no SO_REUSEADDR), so Korrin cannot bind it.
class PortHolder {
public:
    PortHolder(const NetworkNamespace& space, const std::string& card)
        : m_fd(space.run([&] { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); })) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kTextProtocolPort);
        const bool held =
            ::setsockopt(m_fd, SOL_SOCKET, SO_BINDTODEVICE, card.c_str(),
                         static_cast<socklen_t>(card.size())) == 0 &&
            ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        EXPECT_TRUE(held) << std::strerror(errno);
    }
    ~PortHolder() { ::close(m_fd); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int m_fd;
};

const EthernetInterface kTextInterface =
    interfaceOf(0x01, {10, 78, 1, 50}, EthernetProtocol::Text, "pcard0");
const EthernetInterface kBinaryInterface =
    interfaceOf(0x02, {10, 78, 2, 60}, EthernetProtocol::Binary, "pcard1", "", true);
const EthernetInterface kBothProtocols =
    interfaceOf(0x03, {10, 78, 2, 70}, EthernetProtocol::Both, "pcard1", "3.05");

TEST_F(EtherConfigNetworkTest, SearchListsEveryInterfaceOnceAndShowsTheSelectedOne) {
    linkCards(2);
    startInterfaces({kTextInterface, kBinaryInterface, kBothProtocols});
    auto window = openWindow();
    window->button("1104")->click();
    ASSERT_NE(window->status(), nullptr);
    EXPECT_EQ(window->status()->mode(), CStatusMsg::kSearchMode);
    ASSERT_TRUE(waitUntil([&] { return window->list()->count() == 3 && SearchSent.load(); },
                          kReplyBoundMs));
    // Late repeats of the same interfaces add nothing.
    QTest::qWait(300);
    QStringList listed;
    for (int row = 0; row < window->list()->count(); ++row) {
        listed << window->list()->item(row)->text();
    }
    listed.sort();
    EXPECT_EQ(listed, QStringList({"02:5A:C7:00:00:01", "02:5A:C7:00:00:02", "02:5A:C7:00:00:03"}));

    // The binary interface's entry: DHCP on, no version.
    for (int row = 0; row < window->list()->count(); ++row) {
        if (window->list()->item(row)->text() == "02:5A:C7:00:00:02") {
            window->list()->setCurrentRow(row);
        }
    }
    EXPECT_EQ(window->address("1114")->text(), "10.78.2.60");
    EXPECT_EQ(window->address("1134")->text(), "10.78.2.60");
    EXPECT_EQ(window->address("1115")->text(), "255.255.255.0");
    EXPECT_EQ(window->address("1116")->text(), "10.78.2.254");
    EXPECT_EQ(window->edit("1113")->text(), "9100");
    EXPECT_TRUE(window->shown("1119"));
    EXPECT_TRUE(window->control<QCheckBox>("1119")->isChecked());
    EXPECT_FALSE(window->enabled("1114"));
    EXPECT_EQ(window->edit("1135")->text(), "??.??");
    EXPECT_TRUE(window->shown("1138"));
    for (const char* id : {"1113", "1134", "1132", "1117", "1118"}) {
        EXPECT_TRUE(window->enabled(id)) << id;
    }

    for (int row = 0; row < window->list()->count(); ++row) {
        if (window->list()->item(row)->text() == "02:5A:C7:00:00:01") {
            window->list()->setCurrentRow(row);
        }
    }
    EXPECT_EQ(window->address("1114")->text(), "10.78.1.50");
    EXPECT_FALSE(window->control<QCheckBox>("1119")->isChecked());
    EXPECT_TRUE(window->enabled("1114"));
    EXPECT_EQ(window->edit("1135")->text(), " 2.30");

    // Per card: its address, its socket working, the interfaces that answered on it.
    EXPECT_TRUE(window->details().contains("kcard0 (10.78.1.1): 1 interface(s) answered"))
        << window->details().toStdString();
    EXPECT_TRUE(window->details().contains("kcard1 (10.78.2.1): 2 interface(s) answered"))
        << window->details().toStdString();

    // Exit closes the transport: port 27700 is free again on both cards.
    window->button("1105")->click();
    EXPECT_FALSE(window->dialog.isVisible());
    EXPECT_EQ(window->list()->count(), 0);
    for (const TestCard& card : kCards) {
        const PortHolder holder(*m_korrinSide, card.korrinName);
    }
}

TEST_F(EtherConfigNetworkTest, SearchByMacAddressSendsTheTypedMacAndStillTheFindRequest) {
    linkCards(1);
    startInterfaces(
        {kTextInterface, interfaceOf(0x09, {10, 78, 1, 90}, EthernetProtocol::Text, "pcard0")});
    auto window = openWindow();
    window->button("1145")->click();
    window->type("1109", "00");
    window->type("1110", "00");
    window->type("1111", "09");
    window->button("1137")->click();
    ASSERT_TRUE(waitUntil([&] { return window->list()->count() == 1 && SearchSent.load(); },
                          kReplyBoundMs));
    EXPECT_EQ(window->list()->item(0)->text(), "02:5A:C7:00:00:09");
    const std::vector<UdpDatagram> requests = requestsWithCode(printer_record::kSearchByMacCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::string(requests[0].bytes.begin() + 10, requests[0].bytes.begin() + 22),
              "025AC7000009");
    const auto finds = std::ranges::count_if(m_endpoint->received(), [](const UdpDatagram& d) {
        return d.bytes ==
               Bytes(binary_frame::kFindRequest.begin(), binary_frame::kFindRequest.end());
    });
    EXPECT_EQ(finds, 1);
}

TEST_P(EtherConfigNetworkInBothLanguages, SearchThatFindsNothingSaysWhy) {
    auto window = openWindow();
    window->button("1104")->click();
    ASSERT_TRUE(waitUntil([&] { return SearchSent.load(); }, kReplyBoundMs));
    EXPECT_EQ(window->details(), inLanguage(GetParam(), "No network card is up.",
                                            "사용 중인 네트워크 카드가 없습니다."));

    linkCards(1);
    startInterfaces({});
    window->button("1104")->click();
    ASSERT_TRUE(waitUntil([&] { return SearchSent.load(); }, kReplyBoundMs));
    EXPECT_EQ(
        window->details(),
        inLanguage(GetParam(), "No printer answered.\nkcard0 (10.78.1.1): 0 interface(s) answered",
                   "응답한 프린터가 없습니다.\nkcard0 (10.78.1.1): 응답한 인터페이스 0개"));
}

// The first card's link is down before the search record goes out, the second card's between the
// record and the find request.
TEST_P(EtherConfigNetworkInBothLanguages, SearchSaysOnWhichCardsItCouldNotBeSent) {
    linkCards(2);
    startInterfaces({});
    auto window = openWindow(kCards[0].korrinName);
    window->button("1104")->click();
    takeDown(kCards[1].korrinName);
    ASSERT_TRUE(waitUntil([&] { return SearchSent.load(); }, kReplyBoundMs));
    EXPECT_EQ(window->details(),
              inLanguage(GetParam(),
                         "No printer answered.\n"
                         "kcard0 (10.78.1.1): the search could not be sent: Network is "
                         "unreachable: send to port 27700\n"
                         "kcard1 (10.78.2.1): 0 interface(s) answered; a request could not be "
                         "sent: Network is unreachable: send to port 9000",
                         "응답한 프린터가 없습니다.\n"
                         "kcard0 (10.78.1.1): 검색 요청을 보내지 못함: Network is unreachable: "
                         "send to port 27700\n"
                         "kcard1 (10.78.2.1): 응답한 인터페이스 0개, 보내지 못한 요청 있음: "
                         "Network is unreachable: send to port 9000"));
    EXPECT_EQ(window->message(), nullptr) << "the search went out on a card";
}

TEST_P(EtherConfigNetworkInBothLanguages, SearchThatWentOutOnNoCardFailsSayingWhy) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow(kCards[0].korrinName);
    window->button("1104")->click();
    ASSERT_TRUE(window->waitForMessage());
    const char* const english = "The search could not be sent on any network card.";
    const char* const korean = "어느 네트워크 카드로도 검색 요청을 보내지 못했습니다.";
    EXPECT_EQ(window->messageText(), inLanguage(GetParam(), english, korean));
    EXPECT_EQ(window->messageCaption(), inLanguage(GetParam(), "ERROR", "에러"));
    EXPECT_TRUE(window->details().startsWith(inLanguage(GetParam(), english, korean)))
        << window->details().toStdString();
    EXPECT_FALSE(window->hasStatus(CStatusMsg::kSearchMode)) << "no search left waiting";
    EXPECT_TRUE(SearchSent.load());
    EXPECT_EQ(window->list()->count(), 0);
}

TEST_F(EtherConfigNetworkTest, SearchSaysWhenNoCardCouldOpenItsSocket) {
    linkCards(1);
    startInterfaces({kTextInterface});
    const PortHolder holder(*m_korrinSide, kCards[0].korrinName);
    auto window = openWindow();
    window->button("1104")->click();
    ASSERT_TRUE(waitUntil([&] { return SearchSent.load(); }, kReplyBoundMs));
    EXPECT_TRUE(window->details().contains("No network card could open a socket on port 27700."))
        << window->details().toStdString();
    EXPECT_TRUE(window->details().contains("kcard0 (10.78.1.1): no socket: Address already in use"))
        << window->details().toStdString();
    EXPECT_EQ(window->list()->count(), 0);
}

TEST_F(EtherConfigNetworkTest, SaveOverTheTextProtocolWaitsForTheConfirmation) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    window->address("1114")->setAddress({10, 78, 1, 77});
    window->type("1113", "9101");
    window->button("1117")->click();
    EXPECT_TRUE(window->hasStatus(CStatusMsg::kSaveMode));
    ASSERT_TRUE(waitUntil([] { return SaveConfirmed.load(); }, kReplyBoundMs));

    const std::vector<UdpDatagram> saves = requestsWithCode(printer_record::kSaveCode);
    ASSERT_EQ(saves.size(), 1u);
    PrinterRecord record;
    std::ranges::copy(saves[0].bytes, record.begin());
    EXPECT_EQ(fieldText(record, printer_record::kMac), "025AC7000001");
    EXPECT_EQ(fieldText(record, printer_record::kIpAddress), "0A4E014D");
    EXPECT_EQ(fieldText(record, printer_record::kNetmask), "FFFFFF00");
    EXPECT_EQ(fieldText(record, printer_record::kGateway), "0A4E01FE");
    EXPECT_EQ(fieldText(record, printer_record::kPort), "238D");
    EXPECT_EQ(fieldText(record, printer_record::kDhcp), "0");
    const InterfaceAddresses stored = m_interfaces->state()[0].addresses;
    EXPECT_EQ(stored.ipAddress, (Ipv4Bytes{10, 78, 1, 77}));
    EXPECT_EQ(stored.port, 9101);
}

// Another host confirms saves all the time: for another interface on the card the save goes out
// on, and for the interface saved on a card it did not answer on. The interface saved takes no
// save, so nothing confirms it.
TEST_F(EtherConfigNetworkTest, SaveIsConfirmedOnlyByTheInterfaceSavedOnItsCard) {
    linkCards(2);
    startInterfaces({kTextInterface}, {vp::DatagramFault::None, false, true});
    const auto spoofer = [this](const TestCard& card, std::uint8_t lastMacByte) {
        FillerGenerator filler(17);
        const PrinterRecord reply =
            buildSaveReplyRecord({0x02, 0x5A, 0xC7, 0x00, 0x00, lastMacByte}, filler);
        return std::make_unique<RepeatingSender>(
            *m_printerSide, card.printerName,
            RepeatingSender::Plan{{Bytes(reply.begin(), reply.end())},
                                  card.korrinAddress,
                                  kTextProtocolPort,
                                  std::chrono::milliseconds(50),
                                  10'000,
                                  std::chrono::seconds(30)});
    };
    const auto otherInterface = spoofer(kCards[0], 0x07);
    const auto otherCard = spoofer(kCards[1], kTextInterface.mac[5]);
    auto window = openWindow();
    searchFor(*window, 1);

    window->button("1117")->click();

    EXPECT_TRUE(window->hasStatus(CStatusMsg::kSaveMode));
    ASSERT_TRUE(waitUntil([&] { return !requestsWithCode(printer_record::kSaveCode).empty(); },
                          kReplyBoundMs));
    const std::size_t spoofedBefore = otherInterface->sent() + otherCard->sent();
    ASSERT_TRUE(
        waitUntil([&] { return otherInterface->sent() + otherCard->sent() >= spoofedBefore + 10; },
                  kReplyBoundMs));
    EXPECT_FALSE(SaveConfirmed.load());
    for (const UdpDatagram& save : requestsWithCode(printer_record::kSaveCode)) {
        EXPECT_EQ(save.card, kCards[0].printerName) << "only on the card it answered on";
    }
}

TEST_F(EtherConfigNetworkTest, SaveOverTheBinaryProtocolShowsTheCompletionAtOnce) {
    linkCards(1);
    startInterfaces({interfaceOf(0x02, {10, 78, 1, 60}, EthernetProtocol::Binary, "pcard0")});
    auto window = openWindow();
    searchFor(*window, 1);
    window->control<QCheckBox>("1119")->setChecked(true);
    window->button("1117")->click();
    EXPECT_TRUE(window->hasStatus(CStatusMsg::kSettingsSavedMode));
    const Bytes expected{'X',  'P',  '0',  '0',  '0',  '1', 'S', 'A', 'V',  'E',  0x02,
                         0x5A, 0xC7, 0x00, 0x00, 0x02, 0,   0,   10,  78,   1,    60,
                         255,  255,  255,  0,    10,   78,  1,   254, 0x8C, 0x23, 1};
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::ranges::any_of(m_endpoint->received(),
                                       [&](const UdpDatagram& d) { return d.bytes == expected; });
        },
        kReplyBoundMs));
    ASSERT_TRUE(waitUntil([&] { return m_interfaces->state()[0].addresses.dhcp; }, kReplyBoundMs));
}

// The list shows an entry the search does not hold: the core refuses to save it, and the window
// says so instead of doing nothing.
TEST_P(EtherConfigNetworkInBothLanguages, SaveTheSearchRefusesSaysWhy) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    const std::size_t before = m_endpoint->received().size();
    window->list()->addItem(QStringLiteral("02:5A:C7:00:00:99"));
    window->list()->setCurrentRow(1);
    window->button("1117")->click();
    ASSERT_TRUE(window->waitForMessage());
    EXPECT_EQ(
        window->messageText(),
        inLanguage(GetParam(), "The selected interface is not in the list. Please search again.",
                   "선택한 인터페이스가 목록에 없습니다. 다시 검색해 주십시오."));
    EXPECT_FALSE(window->hasStatus(CStatusMsg::kSaveMode));
    QTest::qWait(200);
    EXPECT_EQ(m_endpoint->received().size(), before);
}

TEST_F(EtherConfigNetworkTest, RefusesBadAddressesAndPortsBeforeSaving) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    const std::size_t before = m_endpoint->received().size();
    struct Case {
        const char* port;
        bool blankGateway;
        const char* message;
    };
    for (const Case& c :
         {Case{"0", false, "Please input a TCP port from 1 to 65535."},
          Case{"65536", false, "Please input a TCP port from 1 to 65535."},
          Case{"91x", false, "Please input a TCP port from 1 to 65535."},
          Case{"9100", true, "Please input a valid IP address, subnet mask and gateway."}}) {
        window->type("1113", QString::fromLatin1(c.port));
        if (c.blankGateway) {
            for (QLineEdit* octet : window->address("1116")->findChildren<QLineEdit*>()) {
                octet->clear();
            }
        }
        window->button("1117")->click();
        ASSERT_TRUE(window->waitForMessage()) << c.port;
        EXPECT_EQ(window->messageText(), c.message) << c.port;
        window->closeMessage();
    }
    QTest::qWait(200);
    EXPECT_EQ(m_endpoint->received().size(), before);
    EXPECT_FALSE(window->hasStatus(CStatusMsg::kSaveMode));
}

TEST_P(EtherConfigNetworkInBothLanguages, RefusesASubnetMaskWithAGap) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    const std::size_t before = m_endpoint->received().size();
    window->address("1115")->setAddress({255, 0, 255, 0});
    window->button("1117")->click();
    ASSERT_TRUE(window->waitForMessage());
    EXPECT_EQ(window->messageText(),
              inLanguage(GetParam(),
                         "The subnet mask is not valid: its one bits must come first, without a "
                         "gap (255.255.255.0).",
                         "서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 비트가 "
                         "앞에서부터 끊김 없이 이어져야 합니다."));
    window->closeMessage();
    QTest::qWait(200);
    EXPECT_EQ(m_endpoint->received().size(), before);
    EXPECT_FALSE(window->hasStatus(CStatusMsg::kSaveMode));
    EXPECT_EQ(m_interfaces->state()[0].addresses.netmask, (Ipv4Bytes{255, 255, 255, 0}));
}

// --- Test print and firmware update over loopback TCP ------------------------------------------

TEST_F(EtherConfigNetworkTest, TestPrintSendsTheFieldsAndTheCut) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    const std::string loopback = loopbackAddressOfThisTest();
    vp::VirtualPrinter printer;
    vp::TcpEndpoint endpoint(printer, loopback, 9123);
    const Ipv4Bytes octets = addressOf(loopback);
    window->address("1114")->setAddress(octets);
    window->type("1113", "9123");
    window->button("1118")->click();
    const std::string ip = QStringLiteral("%1.%2.%3.%4")
                               .arg(octets[0], 3)
                               .arg(octets[1], 3)
                               .arg(octets[2], 3)
                               .arg(octets[3], 3)
                               .toStdString();
    const std::string text =
        "MAC Address : 02:5A:C7:00:00:01\r\n"
        "IP Address  : " +
        ip +
        "\r\n"
        "Subnet Mask : 255.255.255.  0\r\n"
        "Gateway     :  10. 78.  1.254\r\n"
        "Port Number : 9123\r\n";
    Bytes expected(text.begin(), text.end());
    expected.insert(expected.end(), {0x1D, 0x56, 0x42, 0x00});
    ASSERT_TRUE(
        waitUntil([&] { return printer.received().size() >= expected.size(); }, kReplyBoundMs));
    EXPECT_EQ(printer.received(), expected);
    EXPECT_EQ(window->message(), nullptr);
}

// The test print runs behind the buttons it disables; when it ends, Firmware Update comes back
// only with a file to update with.
TEST_F(EtherConfigNetworkTest, AfterATestPrintFirmwareUpdateWaitsForAFile) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    window->address("1114")->setAddress({127, 91, 250, 251});  // nothing listens there
    window->button("1118")->click();
    ASSERT_TRUE(window->waitForMessage());
    ASSERT_TRUE(window->enabled("1118")) << "the test print has ended";
    EXPECT_FALSE(window->enabled("1130"));

    FirmwareFiles files;
    const QString path = QString::fromStdString(files.write("QMEther_v2.31.bin", 64));
    window->dialog.setOpenFileChooser([&] { return path; });
    window->button("1132")->click();
    EXPECT_TRUE(window->enabled("1130"));
}

// The interface takes the first bytes of the page, then nothing more: the test print ends short
// and says so. It runs from Korrin's namespace, over its card.
TEST_P(EtherConfigNetworkInBothLanguages, TestPrintThatDoesNotGoOutWholeSaysSo) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    vp::VirtualPrinter printer;
    m_printerSide->run([&] {
        printer.attach(std::make_unique<vp::TcpEndpoint>(printer, kCards[0].printerAddress));
    });
    holdTcpData(*m_korrinSide, kCards[0].korrinName, kDefaultPrinterPort);
    window->address("1114")->setAddress(addressOf(kCards[0].printerAddress));
    {
        const EnteredNamespace inside(*m_korrinSide);
        window->button("1118")->click();
    }
    ASSERT_TRUE(window->waitForMessage());
    EXPECT_EQ(window->messageText(), inLanguage(GetParam(), "The test page did not go out whole.",
                                                "테스트 페이지를 모두 보내지 못했습니다."));
    EXPECT_EQ(window->messageCaption(), inLanguage(GetParam(), "ERROR", "에러"));
    const Bytes received = printer.received();
    EXPECT_FALSE(std::ranges::search(received, Bytes{0x1D, 0x56, 0x42, 0x00})) << "no cut came";
}

TEST_P(EtherConfigNetworkInBothLanguages, TestPrintReportsARefusedConnection) {
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    // Nothing listens on this loopback address.
    window->address("1114")->setAddress({127, 91, 250, 250});
    window->button("1118")->click();
    ASSERT_TRUE(window->waitForMessage());
    EXPECT_EQ(window->messageText(), inLanguage(GetParam(), "connect() ERROR", "connect() 에러"));
    EXPECT_EQ(window->messageCaption(), inLanguage(GetParam(), "ERROR", "에러"));
}

struct FirmwareCase {
    const char* name;
    vp::FirmwareBehaviour behaviour;
    bool accepted;
    const char* english;  // the message, or nullptr for none
    const char* korean;
};

const FirmwareCase kFirmwareCases[] = {
    {"Accepted", vp::FirmwareBehaviour::Accept, true, nullptr, nullptr},
    {"Failed", vp::FirmwareBehaviour::Fail, false, "Fail Program Download!",
     "Fail Program Download!"},
    // The file is not sent; the final answer still comes, and reports the failure.
    {"NotReady", vp::FirmwareBehaviour::NotReady, false, "Fail Program Download!",
     "Fail Program Download!"},
    {"ClosedMidUpload", vp::FirmwareBehaviour::CloseMidUpload, false,
     "The connection to the printer was lost during the firmware download.",
     "펌웨어 다운로드 중 프린터와의 연결이 끊어졌습니다."},
    // Neither answer comes: the file is not sent, and nothing says the firmware was taken.
    {"Silent", vp::FirmwareBehaviour::Silent, false,
     "The interface gave no verdict on the firmware.",
     "인터페이스가 펌웨어에 대한 결과를 알려 주지 않았습니다."},
};

void PrintTo(const FirmwareCase& c, std::ostream* out) {
    *out << c.name;
}

class EtherConfigFirmwareTest
    : public EtherConfigNetworkTest,
      public testing::WithParamInterface<std::tuple<FirmwareCase, UiLanguage>> {
protected:
    LanguageScope language{std::get<1>(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Outcomes, EtherConfigFirmwareTest,
                         testing::Combine(testing::ValuesIn(kFirmwareCases),
                                          testing::Values(UiLanguage::English, UiLanguage::Korean)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == UiLanguage::Korean ? "Korean"
                                                                                   : "English");
                         });

TEST_P(EtherConfigFirmwareTest, UploadsTheOpenedFileAndReportsTheOutcome) {
    const auto& [c, uiLanguage] = GetParam();
    linkCards(1);
    startInterfaces({kTextInterface});
    auto window = openWindow();
    searchFor(*window, 1);
    const std::string loopback = loopbackAddressOfThisTest();
    vp::FirmwareEndpoint endpoint(loopback);
    endpoint.setBehaviour(c.behaviour);
    FirmwareFiles files;
    const std::size_t size = 3 * firmware::kUploadPartBytes + 17;
    const std::string path = files.write("QMEther_v2.31.bin", size);
    window->dialog.setOpenFileChooser([&] { return QString::fromStdString(path); });
    window->button("1132")->click();
    ASSERT_TRUE(window->enabled("1130"));

    window->address("1134")->setAddress(addressOf(loopback));
    window->button("1130")->click();
    auto* progress = window->dialog.findChild<CFirmwareUploadProgress*>();
    ASSERT_NE(progress, nullptr);
    auto* bar = progress->findChild<QProgressBar*>("firmwareUploadBar");
    EXPECT_EQ(bar->maximum(), static_cast<int>(size));
    // The bar counts the bytes written, part after part.
    auto positions = std::make_shared<std::vector<int>>();
    QObject::connect(bar, &QProgressBar::valueChanged,
                     [positions](int value) { positions->push_back(value); });
    // The progress window goes once the upload ends; its deletion may follow the button by a turn
    // of the event loop.
    ASSERT_TRUE(waitUntil(
        [&] {
            return window->enabled("1130") &&
                   window->dialog.findChild<CFirmwareUploadProgress*>() == nullptr;
        },
        3 * kReplyBoundMs));
    if (c.accepted) {
        ASSERT_EQ(endpoint.acceptedFiles().size(), 1u);
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(endpoint.acceptedFiles()[0],
                  Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        const int part = static_cast<int>(firmware::kUploadPartBytes);
        EXPECT_EQ(*positions, (std::vector<int>{part, 2 * part, 3 * part, static_cast<int>(size)}));
    } else {
        EXPECT_TRUE(endpoint.acceptedFiles().empty());
    }
    EXPECT_EQ(window->hasStatus(CStatusMsg::kFirmwareDoneMode), c.accepted);
    if (c.english != nullptr) {
        ASSERT_TRUE(window->waitForMessage());
        EXPECT_EQ(window->messageText(), inLanguage(uiLanguage, c.english, c.korean));
    } else {
        QTest::qWait(100);
        EXPECT_EQ(window->message(), nullptr);
    }
}

TEST_F(EtherConfigNetworkTest, FirmwareUpdateChecksTheGenerationBeforeConnecting) {
    linkCards(1);
    startInterfaces({kTextInterface});  // version 2.30: only "v2" files
    auto window = openWindow();
    searchFor(*window, 1);
    const std::string loopback = loopbackAddressOfThisTest();
    vp::FirmwareEndpoint endpoint(loopback);
    FirmwareFiles files;
    const std::string path = files.write("QMEther_v3.01.bin", 64);
    window->dialog.setOpenFileChooser([&] { return QString::fromStdString(path); });
    window->button("1132")->click();
    window->button("1130")->click();
    ASSERT_TRUE(window->waitForMessage());
    EXPECT_EQ(window->messageText(), "Firmware file that does not match the current version.");
    EXPECT_EQ(endpoint.connectionCount(), 0);
}

}  // namespace
}  // namespace korrin::test

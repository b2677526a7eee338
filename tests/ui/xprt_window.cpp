// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "xprt_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "virtual_printer/tcp_endpoint.h"

namespace korrin::test {

vp::Bytes fromHex(const std::string& hex) {
    vp::Bytes bytes;
    for (std::size_t at = 0; at + 1 < hex.size();) {
        if (hex[at] == ' ') {
            ++at;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

DirectPrinter::DirectPrinter(ConnectionKind kind) : m_kind(kind) {
    vp::PrinterConfig config;
    config.identityReply = vp::kDirectCommandIdentityReply;
    m_printer = std::make_unique<vp::VirtualPrinter>(config);
    switch (kind) {
        case ConnectionKind::Serial:
            useTerminal("KORRIN_COM1", "COM1");
            break;
        case ConnectionKind::Parallel:
            useTerminal("KORRIN_LPT1", "LPT1");
            break;
        case ConnectionKind::Usb:
            m_bus = std::make_unique<vp::FakeUsbBus>();
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_SYSFS_ROOT", m_bus->sysfsRoot()));
            m_environment.push_back(
                std::make_unique<EnvironmentScope>("KORRIN_DEV_ROOT", m_bus->devRoot()));
            m_usbDevice = &m_bus->plug(0, {"0525", "a705"});
            m_usbPrinter = &m_usbDevice->printer();
            m_settings.portText = "USB";
            break;
        case ConnectionKind::Ethernet:
            m_settings.portText = "127.95.0.7";
            m_printer->attach(std::make_unique<vp::TcpEndpoint>(*m_printer, m_settings.portText));
            break;
    }
}

PrinterSession DirectPrinter::session() const {
    PrinterSession session = sessionOver(m_kind, m_settings);
    session.family = PrinterFamily::DirectCommand;
    return session;
}

vp::Bytes DirectPrinter::oneSend(vp::Bytes bytes) const {
    if (m_kind == ConnectionKind::Usb) {
        bytes.push_back(0x00);
    }
    return bytes;
}

void DirectPrinter::useTerminal(const char* variable, const char* port) {
    m_environment.push_back(std::make_unique<EnvironmentScope>(variable, m_printer->serveSerial()));
    m_settings.portText = port;
}

void XprtWindow::press(Tab tab, const char* id) {
    dialog.findChild<CXprtTabCtrl*>()->setCurrentIndex(tab);
    control<QAbstractButton>(tab, id)->click();
    ASSERT_TRUE(waitUntil([this] { return idle(); }, kSendBoundMs));
}

bool receives(vp::VirtualPrinter& printer, const vp::Bytes& expected) {
    waitUntil([&] { return printer.received().size() >= expected.size(); }, kSendBoundMs);
    return printer.received() == expected;
}

void DirectPrinter::leadUsbNodeTo(const std::string& path) const {
    const std::string node = m_usbDevice->nodePath();
    std::filesystem::remove(node);
    std::filesystem::create_symlink(path, node);
}

namespace {
constexpr int kFillRounds = 100;
}

StalledTerminal::StalledTerminal() : m_master(::posix_openpt(O_RDWR | O_NOCTTY)) {
    ::grantpt(m_master);
    ::unlockpt(m_master);
    m_path = ::ptsname(m_master);
    m_filler = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The terminal moves what it queued on to the other side's buffer a moment later, which
    // makes room again: fill until a round after a pause takes nothing more.
    for (int round = 0; round < kFillRounds && fillOnce() > 0; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

StalledTerminal::~StalledTerminal() {
    ::close(m_filler);
    ::close(m_master);
}

std::size_t StalledTerminal::fillOnce() const {
    std::size_t written = 0;
    for (const std::size_t size : {std::size_t{4096}, std::size_t{1}}) {
        const std::vector<char> block(size, 'x');
        for (ssize_t result = 0; (result = ::write(m_filler, block.data(), size)) > 0;) {
            written += static_cast<std::size_t>(result);
        }
    }
    return written;
}

}  // namespace korrin::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/link.h"
#include "connection/network_port.h"
#include "connection/parallel_port.h"
#include "connection/serial_port.h"
#include "connection/usb_port.h"

namespace korrin {
namespace {

std::unique_ptr<Link> linkOfKind(ConnectionKind kind, const ConnectionSettings& settings) {
    switch (kind) {
        case ConnectionKind::Serial:
            return std::make_unique<CSerialPort>(settings);
        case ConnectionKind::Parallel:
            return std::make_unique<CParallelPort>(settings.portText);
        case ConnectionKind::Usb:
            return std::make_unique<CUSBPort>();
        case ConnectionKind::Ethernet:
            break;
    }
    return std::make_unique<CNetworkPort>(settings.portText, kPrinterTcpPort);
}

}  // namespace

std::unique_ptr<Link> makeLink(ConnectionKind kind, const ConnectionSettings& settings,
                               PrinterFamily family) {
    std::unique_ptr<Link> link = linkOfKind(kind, settings);
    link->setFamily(family);
    return link;
}

}  // namespace korrin

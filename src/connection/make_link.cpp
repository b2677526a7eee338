// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/link.h"
#include "connection/serial_port.h"

namespace korrin {

std::unique_ptr<Link> makeLink(ConnectionKind kind, const ConnectionSettings& settings) {
    switch (kind) {
        case ConnectionKind::Serial:
            return std::make_unique<CSerialPort>(settings);
        case ConnectionKind::Parallel:
        case ConnectionKind::Usb:
        case ConnectionKind::Ethernet:
            break;
    }
    return nullptr;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "ethernet/ether_texts.h"

#include <algorithm>
#include <iterator>

#include "ethernet/tcp_connect.h"

namespace korrin::ether_texts {
namespace {

struct ConnectMessage {
    int result;
    const char* text;
};
constexpr ConnectMessage kConnectMessages[] = {
    {kTcpTimedOut, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "connect timeout ERROR")},
    {kTcpWaitFailed, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "select() ERROR")},
    {kTcpConnectFailed, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "connect() ERROR")},
    {kTcpNoSocket, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "socket() ERROR")},
    {kTcpNonBlockingFailed, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "ioctl() ERROR")},
    {kTcpBlockingFailed, QT_TRANSLATE_NOOP("korrin::CEtherConfig", "ioctl() ERROR")},
};

}  // namespace

std::optional<TranslatableText> connectFailureText(int connectResult) {
    const auto* row = std::find_if(
        std::begin(kConnectMessages), std::end(kConnectMessages),
        [connectResult](const ConnectMessage& message) { return message.result == connectResult; });
    if (row == std::end(kConnectMessages)) {
        return std::nullopt;
    }
    return TranslatableText{kContext, row->text};
}

}  // namespace korrin::ether_texts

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

TextWithArguments firmwareFileRefusal(firmware::FileFailure failure) {
    using firmware::FileFailure;
    switch (failure) {
        case FileFailure::NotFirmwareName:
            return {{kContext, kNotFirmwareName},
                    {std::string(firmware::kFirmwareNamePrefix),
                     std::string(firmware::kFirmwareNameBinary)}};
        case FileFailure::NotRegularFile:
            return {{kContext, kNotRegularFile}, {}};
        case FileFailure::Empty:
            return {{kContext, kFileEmpty}, {}};
        case FileFailure::TooLarge:
            return {{kContext, kFileTooLarge}, {withThousands(firmware::kLargestFirmwareFile)}};
        case FileFailure::CannotOpen:
            break;
    }
    return {{kContext, kCannotOpenFile}, {}};
}

std::string withThousands(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        if (index > 0 && (digits.size() - index) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[index];
    }
    return grouped;
}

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

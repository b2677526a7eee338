// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The one way the direct-command pages talk to the printer: open the link, one write, close.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "connection/link.h"
#include "connection/printer_session.h"

namespace korrin::direct {

enum class SendOutcome { Sent, OpenFailed, WriteFailed };

// How a send went. The window shows the open-failure message of the link's kind or a
// write-failure message; cause is the link's own reason for the detail text.
struct SendResult {
    SendOutcome outcome = SendOutcome::Sent;
    ConnectionKind kind = ConnectionKind::Serial;
    std::string cause;
};

// Opens the link, runs writes over that one connection and closes the link again. writes stops at
// its first failed write and returns Failed, leaving the cause on the link.
SendResult sendOverOneConnection(Link& link, const std::function<WriteStatus(Link&)>& writes);

// Opens the link, writes the whole command with one Write and closes the link again. The printer
// answers nothing, so nothing is read.
SendResult sendCommand(Link& link, std::span<const std::uint8_t> command);
// The same over a new link to the session's printer.
SendResult sendCommand(const PrinterSession& session, std::span<const std::uint8_t> command);
// What one request of a page sends: each command with its own SendCommand, in order; the first
// that does not go out stops the rest. Its result is that of the last command tried.
SendResult sendCommands(const PrinterSession& session,
                        std::span<const std::vector<std::uint8_t>> commands);

}  // namespace korrin::direct

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/direct/send_command.h"

namespace korrin::direct {

SendResult sendOverOneConnection(Link& link, const std::function<WriteStatus(Link&)>& writes) {
    // The direct-command family runs no handshake, so an open link is either open or failed.
    if (link.open() != OpenOutcome::Opened) {
        return {SendOutcome::OpenFailed, link.kind(), link.lastError()};
    }
    const WriteStatus written = writes(link);
    const std::string cause = link.lastError();
    link.Close();
    if (written != WriteStatus::Sent) {
        return {SendOutcome::WriteFailed, link.kind(), cause};
    }
    return {SendOutcome::Sent, link.kind(), {}};
}

SendResult sendCommand(Link& link, std::span<const std::uint8_t> command) {
    return sendOverOneConnection(link, [command](Link& open) { return open.send(command); });
}

SendResult sendCommand(const PrinterSession& session, std::span<const std::uint8_t> command) {
    const std::unique_ptr<Link> link = makeLink(session);
    return sendCommand(*link, command);
}

SendResult sendCommands(const PrinterSession& session,
                        std::span<const std::vector<std::uint8_t>> commands) {
    SendResult result;
    for (const std::vector<std::uint8_t>& command : commands) {
        result = sendCommand(session, command);
        // A later step makes no sense once an earlier one did not go out.
        if (result.outcome != SendOutcome::Sent) {
            break;
        }
    }
    return result;
}

}  // namespace korrin::direct

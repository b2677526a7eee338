// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/check_communication.h"

#include <array>

#include "connection/printer_queries.h"
#include "connection/process_state.h"
#include "models/model_identity.h"

namespace korrin {
namespace {

constexpr int kEmulationReplyCapacity = 256;

CheckResult failed(Link& link, CheckOutcome outcome) {
    CheckResult result;
    result.outcome = outcome;
    result.cause = link.lastError();
    link.Close();
    return result;
}

bool runsEscPosEmulation(Link& link) {
    link.send(kEmulationQuery);
    std::array<std::uint8_t, kEmulationReplyCapacity> reply{};
    const int count =
        readFirstReply(link, reply.data(), static_cast<int>(reply.size()), kEmulationReplyBoundMs);
    return count > 0 && reply[0] == '1';
}

}  // namespace

CheckResult checkCommunication(Link& link) {
    DirectCommandPrinter = 0;
    const Identification identity = link.identify();
    if (identity.outcome == IdentityOutcome::OpenFailed) {
        return failed(link, CheckOutcome::OpenFailed);
    }
    if (identity.outcome == IdentityOutcome::Px207 && !runsEscPosEmulation(link)) {
        return failed(link, CheckOutcome::EmulationRefused);
    }
    link.Close();
    const PrinterFamily family = identity.outcome == IdentityOutcome::DirectCommandModel
                                     ? PrinterFamily::DirectCommand
                                     : PrinterFamily::CommandString;
    DirectCommandPrinter = family == PrinterFamily::DirectCommand ? 1 : 0;
    link.setFamily(family);
    if (link.open() != OpenOutcome::Opened) {
        return failed(link, CheckOutcome::OpenFailed);
    }
    link.Close();
    CheckResult result;
    result.outcome = CheckOutcome::Passed;
    result.session.kind = link.kind();
    result.session.family = family;
    result.session.identityReply = identity.reply;
    result.session.model = modelCodeOf(identity.reply);
    return result;
}

CheckResult checkCommunication(ConnectionKind kind, const ConnectionSettings& settings) {
    if (auto queue = findQueueUsingPort(settings.portText)) {
        CheckResult result;
        result.outcome = CheckOutcome::PortInUse;
        result.occupiedBy = std::move(*queue);
        return result;
    }
    const std::unique_ptr<Link> link = makeLink(kind, settings);
    CheckResult result = checkCommunication(*link);
    result.session.settings = settings;
    return result;
}

}  // namespace korrin

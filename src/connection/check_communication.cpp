// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/check_communication.h"

#include <array>

#include "connection/printer_queries.h"
#include "connection/process_state.h"

namespace korrin {
namespace {

constexpr int kEmulationReplyCapacity = 256;
constexpr int kOpenFailed = -1;

CheckResult failed(Link& link, CheckOutcome outcome) {
    CheckResult result;
    result.outcome = outcome;
    result.cause = link.lastError();
    link.Close();
    return result;
}

bool runsEscPosEmulation(Link& link) {
    link.sent(kEmulationQuery);
    std::array<std::uint8_t, kEmulationReplyCapacity> reply{};
    const int count =
        readFirstReply(link, reply.data(), static_cast<int>(reply.size()), kEmulationReplyBoundMs);
    return count > 0 && reply[0] == '1';
}

}  // namespace

CheckResult checkCommunication(Link& link) {
    DirectCommandPrinter = 0;
    const int identity = link.OpenAndIdentify();
    if (identity == kOpenFailed) {
        return failed(link, CheckOutcome::OpenFailed);
    }
    if (identity == kIdentityDirectCommandModel) {
        DirectCommandPrinter = 1;
    }
    if (identity == kIdentityPx207 && !runsEscPosEmulation(link)) {
        return failed(link, CheckOutcome::EmulationRefused);
    }
    link.Close();
    if (link.Open() != 0) {
        return failed(link, CheckOutcome::OpenFailed);
    }
    link.Close();
    CheckResult result;
    result.outcome = CheckOutcome::Passed;
    result.directCommandPrinter = DirectCommandPrinter == 1;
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
    return checkCommunication(*link);
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "connection/link.h"

#include <algorithm>

#include "connection/printer_queries.h"

namespace korrin {
namespace {

int identityCode(const Identification& identification) {
    switch (identification.outcome) {
        case IdentityOutcome::OpenFailed:
            return identification.openCode;
        case IdentityOutcome::NoReply:
            return kIdentityNoReply;
        case IdentityOutcome::DirectCommandModel:
            return kIdentityDirectCommandModel;
        case IdentityOutcome::Px207:
            return kIdentityPx207;
        case IdentityOutcome::OtherModel:
            break;
    }
    return kIdentityOtherModel;
}

}  // namespace

bool ReplyEnd::isComplete(std::span<const std::uint8_t> received) const {
    if (length > 0 && received.size() >= length) {
        return true;
    }
    return terminator && std::find(received.begin(), received.end(), *terminator) != received.end();
}

int Link::Open() {
    setLastError({});
    if (const int opened = openTransport(); opened != 0) {
        return opened;
    }
    const std::optional<int> wait = handshakeWaitMs();
    if (!wait || family() == PrinterFamily::DirectCommand) {
        return 0;
    }
    prepareHandshake();
    if (!runDeviceHandshake(*this, *wait)) {
        setLastError("The printer did not answer the device handshake.");
        return kHandshakeFailed;
    }
    return 0;
}

int Link::OpenAndIdentify() {
    return identityCode(identify());
}

WriteStatus Link::send(std::span<const std::uint8_t> bytes) {
    const int count = static_cast<int>(bytes.size());
    return Write(bytes.data(), count) == completeWriteResult(count) ? WriteStatus::Sent
                                                                    : WriteStatus::Failed;
}

OpenOutcome Link::open() {
    const int result = Open();
    if (result == 0) {
        return OpenOutcome::Opened;
    }
    return result == kHandshakeFailed ? OpenOutcome::HandshakeFailed : OpenOutcome::Failed;
}

Identification Link::identify() {
    setLastError({});
    if (const int opened = openTransport(); opened != 0) {
        return {IdentityOutcome::OpenFailed, {}, opened};
    }
    return queryIdentity(*this);
}

std::string Link::lastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

void Link::setLastError(std::string cause) {
    std::lock_guard lock(errorMutex_);
    lastError_ = std::move(cause);
}

void Link::appendLastError(const std::string& more) {
    std::lock_guard lock(errorMutex_);
    lastError_ += more;
}

}  // namespace korrin

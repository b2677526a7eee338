// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/records/record_sequences.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>

#include "connection/descriptor_io.h"
#include "connection/printer_queries.h"
#include "connection/subnet_mask.h"
#include "models/model_identity.h"
#include "models/printer_models.h"
#include "settings/records/change_tracking.h"
#include "settings/records/record_codec.h"
#include "settings/records/record_layouts.h"

namespace korrin {
namespace {

using Clock = std::chrono::steady_clock;

// A link that reports a byte yet reads none (a hang-up, or a driver that reports readiness it
// does not have) would turn the wait into a spin: pause as between polls instead.

struct Reply {
    std::array<std::uint8_t, kRecordReplyCapacity> buffer{};
    int length = 0;
    bool sent = true;  // false: the command did not go out, and nothing was read

    ReplyBytes bytes() const { return ReplyBytes(buffer.data(), static_cast<std::size_t>(length)); }
    std::string_view text() const {
        return std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                static_cast<std::size_t>(length));
    }
};

Reply exchange(Link& link, std::span<const std::uint8_t> command, int boundMs,
               const ReplyEnd& end) {
    Reply reply;
    if (link.send(command) != WriteStatus::Sent) {
        reply.sent = false;
        return reply;
    }
    reply.length = readFirstReply(link, reply.buffer.data(), static_cast<int>(reply.buffer.size()),
                                  boundMs, end);
    return reply;
}

SequenceResult noReply(Exchange exchange) {
    return {SequenceOutcome::NoReply, exchange, {}};
}

SequenceResult writeFailed(const Link& link) {
    return {SequenceOutcome::WriteFailed, {}, link.lastError()};
}

// The reply to a command that the printer must answer, or why there is none.
using Answer = std::variant<Reply, SequenceResult>;

std::optional<SequenceResult> failureOf(const Answer& answer) {
    if (const auto* failed = std::get_if<SequenceResult>(&answer)) {
        return *failed;
    }
    return std::nullopt;
}

Answer askPatiently(Link& link, std::span<const std::uint8_t> command, const ReplyEnd& end,
                    Exchange asked) {
    Reply reply = exchange(link, command, kPatientReplyBoundMs, end);
    if (!reply.sent) {
        return writeFailed(link);
    }
    if (reply.length == 0) {
        return noReply(asked);
    }
    return reply;
}

// Sends a command that gets no reply.
std::optional<SequenceResult> sendWrite(Link& link, std::span<const std::uint8_t> command) {
    if (link.send(command) != WriteStatus::Sent) {
        return writeFailed(link);
    }
    return std::nullopt;
}

// Closes the link however the sequence ends.
class OpenLink {
public:
    explicit OpenLink(Link& link) : link_(link) {}
    ~OpenLink() { link_.Close(); }
    OpenLink(const OpenLink&) = delete;
    OpenLink& operator=(const OpenLink&) = delete;

    std::optional<SequenceResult> open() {
        if (link_.open() != OpenOutcome::Opened) {
            return SequenceResult{SequenceOutcome::OpenFailed, {}, link_.lastError()};
        }
        return std::nullopt;
    }
    void close() { link_.Close(); }

private:
    Link& link_;
};

// One record read: the record, what to send, whether the printer must answer it (patient wait) or
// may stay silent (bounded wait), where the reply goes, and the progress step that follows.
struct RecordRead {
    Record record;
    std::span<const std::uint8_t> command;
    ReplyEnd end;
    std::optional<Exchange> mustAnswer;
    std::optional<ProgressStep> after;
    bool koreanOnly;
};

constexpr ReplyEnd wholeRecord(const RecordLayout& layout) {
    return ReplyEnd::afterBytes(wholeReplyLength(layout));
}

// In kRecordOrder; a read goes through those its model has.
constexpr std::array<RecordRead, kRecordOrder.size()> kRecordReads{{
    {Record::Serial, kSerialRead, wholeRecord(kSerialRecord), Exchange::SerialRead,
     ProgressStep::ReadSerialDone, false},
    {Record::Printer, kPrinterRead, wholeRecord(kPrinterRecord), Exchange::PrinterRead,
     ProgressStep::ReadPrinterDone, false},
    {Record::Width, kWidthRead, wholeRecord(kWidthRecord), std::nullopt,
     ProgressStep::ReadWidthDone, false},
    {Record::Korea, kKoreaRead, wholeRecord(kKoreaRecord), Exchange::KoreaRead, std::nullopt, true},
    {Record::Option2, kOption2Read, wholeRecord(kOption2Record), std::nullopt, std::nullopt, false},
    {Record::ExtendedBlock, extended_block::kReadRequest,
     ReplyEnd::afterBytes(extended_block::kLength), Exchange::ExtendedBlockRead, std::nullopt,
     false},
}};
static_assert(std::equal(kRecordReads.begin(), kRecordReads.end(), kRecordOrder.begin(),
                         [](const RecordRead& read, Record record) {
                             return read.record == record;
                         }));

constexpr RecordRead kEthernetRecordRead{
    Record::Ethernet, kEthernetRead, ReplyEnd::afterBytes(ethernet_layout::kReplyLength),
    std::nullopt,     std::nullopt,  false};

constexpr ReplyEnd kModelIdReplyEnd = ReplyEnd::afterBytes(kModelIdReplyLength);
constexpr ReplyEnd kModelReplyEnd = ReplyEnd::at(kIdentityReplyTerminator);

constexpr std::array<std::pair<Record, ProgressStep>, 2> kStepsAfterWriting{{
    {Record::Serial, ProgressStep::WriteSerialDone},
    {Record::Printer, ProgressStep::WritePrinterDone},
}};

class Reporter {
public:
    explicit Reporter(const ProgressCallback& callback) : callback_(callback) {}
    void operator()(ProgressStep step) const {
        if (callback_) {
            callback_(step);
        }
    }
    void operator()(std::optional<ProgressStep> step) const {
        if (step) {
            (*this)(*step);
        }
    }

private:
    const ProgressCallback& callback_;
};

std::optional<SequenceResult> readRecord(Link& link, const RecordRead& read, StoredSettings& into) {
    const Reply reply =
        exchange(link, read.command, read.mustAnswer ? kPatientReplyBoundMs : kBoundedReplyBoundMs,
                 read.end);
    if (!reply.sent) {
        return writeFailed(link);
    }
    if (read.mustAnswer && reply.length == 0) {
        return noReply(*read.mustAnswer);
    }
    if (const auto malformed = storeReply(read.record, reply.bytes(), into)) {
        return SequenceResult{SequenceOutcome::MalformedReply, {}, describe(*malformed)};
    }
    return std::nullopt;
}

SequenceResult runRead(Link& link, StoredSettings& read, bool koreanInterface,
                       const Reporter& report) {
    report(ProgressStep::ReadOpening);
    OpenLink session(link);
    if (auto failed = session.open()) {
        return *failed;
    }
    if (auto failed = failureOf(
            askPatiently(link, kSelectAndAskModelId, kModelIdReplyEnd, Exchange::SelectPrinter))) {
        return *failed;
    }
    report(ProgressStep::ReadPrinterSelected);
    const Answer modelReply =
        askPatiently(link, kIdentityQuery, kModelReplyEnd, Exchange::ModelReply);
    if (auto failed = failureOf(modelReply)) {
        return *failed;
    }
    const ModelIdentity identity = IdentifyModel(std::get<Reply>(modelReply).text());
    read.model = identity.model;
    read.firmwareVersion = identity.firmwareVersion;
    report(ProgressStep::ReadModelIdentified);
    const RecordSet records = printerModel(read.model).records;
    for (const RecordRead& record : kRecordReads) {
        if (!records.has(record.record) || (record.koreanOnly && !koreanInterface)) {
            continue;
        }
        if (auto failed = readRecord(link, record, read)) {
            return *failed;
        }
        report(record.after);
    }
    report(ProgressStep::ReadEthernetStarting);
    if (auto failed = readRecord(link, kEthernetRecordRead, read)) {
        return *failed;
    }
    session.close();
    report(ProgressStep::ReadClosed);
    return {};
}

// The ETHERNET write carries the six-byte field that "#ETHERNET1R" reports; an unaccepted reply
// skips the write, which loses nothing unless the interface's values were changed.
std::optional<SequenceResult> writeEthernetRecord(Link& link, const StoredSettings& settings,
                                                  const StoredSettings& asRead) {
    const auto reply =
        askPatiently(link, kEthernetAddressRead,
                     ReplyEnd::afterBytes(ethernet_layout::kAddressReplyMinimumLength),
                     Exchange::EthernetAddressRead);
    if (auto failed = failureOf(reply)) {
        return *failed;
    }
    if (const auto field = parseEthernetAddressReply(std::get<Reply>(reply).bytes())) {
        return sendWrite(link, *buildEthernetWrite(settings, *field));
    }
    if (ethernetFieldsDiffer(settings, asRead)) {
        return SequenceResult{SequenceOutcome::MalformedReply, Exchange::EthernetAddressRead,
                              "The Ethernet interface's field reply was not accepted: the Ethernet "
                              "settings were not written."};
    }
    return std::nullopt;
}

SequenceResult runWrite(Link& link, const StoredSettings& settings, const StoredSettings& asRead,
                        bool koreanInterface, const Reporter& report) {
    if (const auto refusal = writeRefusal(settings, asRead)) {
        return {*refusal, {}, {}};
    }
    const bool writesEthernet = settings.ethernetPresent == 1;
    report(ProgressStep::WriteOpening);
    OpenLink session(link);
    if (auto failed = session.open()) {
        return *failed;
    }
    report(ProgressStep::WriteOpened);
    if (printerModel(settings.model).selectsBeforeWrite) {
        if (auto failed = failureOf(askPatiently(link, kSelectAndAskModelId, kModelIdReplyEnd,
                                                 Exchange::SelectPrinter))) {
            return *failed;
        }
        report(ProgressStep::WritePrinterSelected);
    }
    for (const Record record : recordWriteOrder(settings.model)) {
        if (const auto command = changedRecordWrite(record, settings, asRead, koreanInterface)) {
            if (auto failed = sendWrite(link, *command)) {
                return *failed;
            }
        }
        for (const auto& [written, step] : kStepsAfterWriting) {
            if (written == record) {
                report(step);
            }
        }
    }
    if (writesEthernet) {
        if (auto failed = writeEthernetRecord(link, settings, asRead)) {
            return *failed;
        }
    }
    report(ProgressStep::WriteFinished);
    return {};
}

}  // namespace

std::optional<SequenceOutcome> writeRefusal(const StoredSettings& settings,
                                            const StoredSettings& asRead) {
    if (settings.ethernetPresent != 1) {
        return std::nullopt;
    }
    const bool valid =
        std::all_of(kEthernetAddressFields.begin(), kEthernetAddressFields.end(),
                    [&](const EthernetAddressField& address) {
                        return parseDottedAddress(settings.*address.text).has_value();
                    });
    if (!valid) {
        return SequenceOutcome::InvalidEthernetAddress;
    }
    const Ipv4Bytes mask = *parseDottedAddress(settings.subnetMask);
    const std::optional<Ipv4Bytes> read = parseDottedAddress(asRead.subnetMask);
    if (!(read ? subnetMaskSavable(mask, *read) : isSubnetMask(mask))) {
        return SequenceOutcome::InvalidSubnetMask;
    }
    return std::nullopt;
}

int progressPosition(ProgressStep step) {
    const auto point = std::find_if(kProgressPositions.begin(), kProgressPositions.end(),
                                    [step](const ProgressPoint& p) { return p.step == step; });
    return point == kProgressPositions.end() ? 0 : point->position;
}

SequenceResult ReadStoredSettings(Link& link, StoredSettings& settings, StoredSettings& asRead,
                                  bool koreanInterface, const ProgressCallback& progress) {
    StoredSettings read = settings;
    const SequenceResult result = runRead(link, read, koreanInterface, Reporter(progress));
    if (result.completed()) {
        settings = read;
        asRead = read;
    }
    return result;
}

SequenceResult WriteStoredSettings(Link& link, const StoredSettings& settings,
                                   StoredSettings& asRead, bool koreanInterface,
                                   const ProgressCallback& progress) {
    const SequenceResult result =
        runWrite(link, settings, asRead, koreanInterface, Reporter(progress));
    if (result.completed()) {
        asRead = settings;
    }
    return result;
}

}  // namespace korrin

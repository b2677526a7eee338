// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The read and write sequences of the settings records over an unopened printer link. They touch
// nothing but their arguments, so a window may run them on a worker thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "connection/link.h"
#include "connection/waits.h"
#include "settings/records/stored_settings.h"

namespace korrin {

// Where the sequences stand, for a progress display.
enum class ProgressStep {
    ReadOpening,
    ReadPrinterSelected,
    ReadModelIdentified,
    ReadSerialDone,
    ReadPrinterDone,
    ReadWidthDone,
    ReadEthernetStarting,
    ReadClosed,
    WriteOpening,
    WriteOpened,
    WritePrinterSelected,
    WriteSerialDone,
    WritePrinterDone,
    WriteFinished,
};

struct ProgressPoint {
    ProgressStep step;
    int position;  // of a progress bar from 0 to 100
};

inline constexpr std::array<ProgressPoint, 14> kProgressPositions{{
    {ProgressStep::ReadOpening, 10},
    {ProgressStep::ReadPrinterSelected, 25},
    {ProgressStep::ReadModelIdentified, 35},
    {ProgressStep::ReadSerialDone, 50},
    {ProgressStep::ReadPrinterDone, 70},
    {ProgressStep::ReadWidthDone, 70},
    {ProgressStep::ReadEthernetStarting, 90},
    {ProgressStep::ReadClosed, 100},
    {ProgressStep::WriteOpening, 10},
    {ProgressStep::WriteOpened, 20},
    {ProgressStep::WritePrinterSelected, 40},
    {ProgressStep::WriteSerialDone, 60},
    {ProgressStep::WritePrinterDone, 80},
    {ProgressStep::WriteFinished, 100},
}};

int progressPosition(ProgressStep step);

// Called on the thread that runs the sequence.
using ProgressCallback = std::function<void(ProgressStep)>;

// The exchanges whose reply a sequence cannot go on without.
enum class Exchange {
    SelectPrinter,
    ModelReply,
    SerialRead,
    PrinterRead,
    KoreaRead,
    ExtendedBlockRead,
    EthernetAddressRead,
};

enum class SequenceOutcome {
    Completed,
    OpenFailed,              // cause: the link's reason
    NoReply,                 // the printer did not answer `unanswered` within the bound
    InvalidEthernetAddress,  // an address text is not a dotted IPv4 address; nothing more sent
    InvalidSubnetMask,       // the subnet mask is none and not the one read; nothing sent
    MalformedReply,          // cause: what is wrong with a reply whose value no control can show
    WriteFailed,  // a command did not go out; cause: the link's reason. Nothing more sent
};

struct SequenceResult {
    SequenceOutcome outcome = SequenceOutcome::Completed;
    Exchange unanswered = Exchange::SelectPrinter;
    std::string cause;

    bool completed() const { return outcome == SequenceOutcome::Completed; }
};

// Opens the link, reads every record the printer has, closes the link. On success settings holds
// the values read (fields of records not read keep theirs) and asRead a copy; on failure both
// are left as they were. The KOREA record is read only for a Korean user interface.
SequenceResult ReadStoredSettings(Link& link, StoredSettings& settings, StoredSettings& asRead,
                                  bool koreanInterface, const ProgressCallback& progress = {});

// Why WriteStoredSettings would send nothing: an Ethernet address text that is no dotted IPv4
// address, or a subnet mask that is none (one the printer reported goes back as it was).
std::optional<SequenceOutcome> writeRefusal(const StoredSettings& settings,
                                            const StoredSettings& asRead);

// Opens the link, writes every record whose values differ from asRead (the ExtendedBlock and the
// ETHERNET record always), closes the link. On success asRead becomes a copy of settings.
SequenceResult WriteStoredSettings(Link& link, const StoredSettings& settings,
                                   StoredSettings& asRead, bool koreanInterface,
                                   const ProgressCallback& progress = {});

}  // namespace korrin

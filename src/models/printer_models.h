// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Everything that differs between the command-string printer models, one row per model. Code asks
// a model's row instead of comparing model codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "models/model_code.h"
#include "models/model_identity.h"

namespace korrin {

// A set of records.
class RecordSet {
public:
    constexpr RecordSet(std::initializer_list<Record> records) {
        for (const Record record : records) {
            bits_ |= bitOf(record);
        }
    }
    constexpr bool has(Record record) const { return (bits_ & bitOf(record)) != 0; }

private:
    static constexpr unsigned bitOf(Record record) { return 1u << static_cast<unsigned>(record); }
    unsigned bits_ = 0;
};

// A text whose presence in the model reply names the model. rule, when set, decides from the
// rest of the reply between the model and Generic.
struct IdentityMarker {
    std::string_view text;
    ModelCode (*rule)(std::string_view reply) = nullptr;
};

enum class ByteOrder { LittleEndian, BigEndian };

// How a model ends a capture and states the captured length.
struct CaptureFacts {
    std::uint8_t stopMode;   // the byte that ends its stop command
    std::size_t lengthSize;  // a Read of exactly this many bytes is the length
    ByteOrder lengthOrder;
    bool requestsData;  // the data follows the data request, not the length reply
    bool checksEnd;     // the model offers the Check End step
};

// States the length in three bytes and sends the data straight after.
inline constexpr CaptureFacts kCaptureSentAtStop{0x00, 3, ByteOrder::BigEndian, false, true};
// States the length in four bytes and keeps the data until asked for it.
inline constexpr CaptureFacts kCaptureSentOnRequest{0x01, 4, ByteOrder::LittleEndian, true, false};

// How a sample printer of the model answers, for the virtual printer and the tests. It has the
// WIDTH record and the ExtendedBlock where the model's records list them.
struct SamplePrinter {
    std::string_view modelReply;  // to GS "I" "D"
    std::uint8_t modelId;         // to the select-and-ask-ID command
    int printerReplyLength;       // 8, 9 or 10 bytes: 6, 7 or 8 values
    // 10 or 11 bytes: 8 or 9 values; nullopt: the printer does not know the OPTION2 record.
    std::optional<int> option2ReplyLength;
    bool ethernetInterface;  // without it the ETHERNET reply is too short to carry the record
};

// The order in which a read and a save go through a model's records. The ETHERNET record follows
// on every model: a printer without an Ethernet interface says so by a short reply.
inline constexpr std::array<Record, 6> kRecordOrder{Record::Serial,  Record::Printer,
                                                    Record::Width,   Record::Korea,
                                                    Record::Option2, Record::ExtendedBlock};

inline constexpr RecordSet kCommandStringRecords{Record::Serial, Record::Printer, Record::Width,
                                                 Record::Korea, Record::Option2};
// A model that keeps its serial and extended options in the ExtendedBlock.
inline constexpr RecordSet kExtendedBlockRecords{Record::Printer, Record::ExtendedBlock};

struct PrinterModel {
    ModelCode code;
    std::string_view name;                  // as the virtual printer's --model takes it
    std::array<IdentityMarker, 2> markers;  // an empty text marks no more
    std::string_view displayName;           // on the Serial tab
    // The records of kRecordOrder that a read and a save go through. With the ExtendedBlock the
    // settings window shows the extended-options page, with the KOREA record (Korean interface
    // only) the Korean page.
    RecordSet records;
    bool selectsBeforeWrite;  // a save starts with the select-and-ask-ID exchange
    // Check Communication refuses the model unless it runs ESC/POS emulation; OpenAndIdentify
    // names it with its own result.
    bool checksEmulation;
    CaptureFacts capture;
    bool extendedBlockItems;   // option lists show the ExtendedBlock's items where they differ
    bool fixedOptions;         // cutter, width, paper-low sensor and Mac OS are not editable
    bool shortCaptureCaption;  // the capture page's Korean caption is the short one
    SamplePrinter sample;
};

// Tried in this order: the first marker the model reply contains decides; a reply with none
// names Generic (the last row).
inline constexpr std::array<PrinterModel, 6> kPrinterModels{{
    {.code = ModelCode::K70,
     .name = "K70",
     .markers = {{{"K70"}}},
     .displayName = "ZN-K70",
     .records = kCommandStringRecords,
     .selectsBeforeWrite = true,
     .checksEmulation = false,
     .capture = kCaptureSentAtStop,
     .extendedBlockItems = false,
     .fixedOptions = false,
     .shortCaptureCaption = false,
     .sample = {"K70 V102", 0x20, 8, std::nullopt, false}},
    {.code = ModelCode::K520,
     .name = "K520",
     .markers = {{{"K520"}}},
     .displayName = "ZN-K520",
     .records = kCommandStringRecords,
     .selectsBeforeWrite = true,
     .checksEmulation = false,
     .capture = kCaptureSentAtStop,
     .extendedBlockItems = false,
     .fixedOptions = false,
     .shortCaptureCaption = false,
     .sample = {"K520 V300", 0x22, 10, 11, true}},
    {.code = ModelCode::K310,
     .name = "K310",
     .markers = {{{"K310"}}},
     .displayName = "ZN-K310",
     .records = kCommandStringRecords,
     .selectsBeforeWrite = true,
     .checksEmulation = false,
     .capture = kCaptureSentAtStop,
     .extendedBlockItems = false,
     .fixedOptions = false,
     .shortCaptureCaption = false,
     .sample = {"K310 V200", 0x23, 10, 10, false}},
    {.code = ModelCode::QR880,
     .name = "QR880",
     .markers = {{{"QR880HAN", qr880HanModel}, {"QR880EB", qr880EbModel}}},
     .displayName = "ZN-QR880",
     .records = kCommandStringRecords,
     .selectsBeforeWrite = true,
     .checksEmulation = false,
     .capture = kCaptureSentAtStop,
     .extendedBlockItems = false,
     .fixedOptions = false,
     .shortCaptureCaption = false,
     .sample = {"QR880HAN V510", 0x24, 10, 11, true}},
    {.code = ModelCode::PX207,
     .name = "PX207",
     .markers = {{{"PX207"}}},
     .displayName = "ZN-PX207",
     .records = kExtendedBlockRecords,
     .selectsBeforeWrite = false,
     .checksEmulation = true,
     .capture = kCaptureSentOnRequest,
     .extendedBlockItems = true,
     .fixedOptions = true,
     .shortCaptureCaption = true,
     .sample = {"PX207 V123", 0x25, 10, std::nullopt, true}},
    {.code = ModelCode::Generic,
     .name = "Generic",
     .markers = {},
     .displayName = "ZN-KLxxx/ZN-KExxx",
     .records = kCommandStringRecords,
     .selectsBeforeWrite = true,
     .checksEmulation = false,
     .capture = kCaptureSentAtStop,
     .extendedBlockItems = false,
     .fixedOptions = false,
     .shortCaptureCaption = false,
     .sample = {"ZN-KL V100", 0x21, 9, 10, false}},
}};

// The row of a model; a code outside the table reads as Generic.
const PrinterModel& printerModel(ModelCode code);
// The row whose name is this ("K520"); nullptr for none.
const PrinterModel* printerModelNamed(std::string_view name);

}  // namespace korrin

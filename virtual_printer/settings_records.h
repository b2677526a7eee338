// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The printer's side of the settings records: it answers the record reads from its memory and
// keeps what the record writes bring, so that a fresh read shows a saved edit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"
#include "virtual_printer/feature.h"
#include "virtual_printer/virtual_printer.h"

namespace korrin::vp {

enum class RecordCommand {
    SelectAndAskModelId,
    SerialRead,
    SerialWrite,
    PrinterRead,
    PrinterWrite,
    WidthRead,
    WidthWrite,
    KoreaRead,
    KoreaWrite,
    Option2Read,
    Option2Write,
    EthernetRead,
    EthernetAddressRead,
    EthernetWrite,
    ExtendedBlockRead,
    ExtendedBlockWrite,
};

using ReceivedRecordCommand = ReceivedCommand<RecordCommand>;

// The whole "#ETHERNET0R" reply: the record and an end byte.
inline constexpr int kEthernetReplyLength = static_cast<int>(ethernet_layout::kPayloadLength) + 1;

// Which records the printer has and how it answers them.
struct RecordsConfig {
    // 8, 9 or 10 bytes carry 6, 7 or 8 values; at another length the printer takes no PRINTER
    // write.
    int printerReplyLength = 10;
    // 10 or 11 bytes carry 8 or 9 values; nullopt: the printer does not know the OPTION2 record.
    std::optional<int> option2ReplyLength = 11;
    bool widthPresent = true;
    // nullopt: no Ethernet interface; a shorter reply is cut off.
    std::optional<int> ethernetReplyLength = kEthernetReplyLength;
    // The "#ETHERNET1R" reply is "_", the interface field and a 0 byte; shorter is unacceptable.
    int ethernetAddressReplyLength = static_cast<int>(ethernet_layout::kAddressReplyMinimumLength);
    // The PX207's ExtendedBlock (QG and QS); a shorter QG reply is cut off at this length.
    bool extendedBlock = true;
    int extendedReplyLength = static_cast<int>(extended_block::kLength);
    // From this command on (included), the printer answers no record command and keeps no write.
    std::optional<RecordCommand> silentFrom;
    // Its reply to the select-and-ask-ID command.
    std::uint8_t modelId = 0x20;
    // Told the printable part of every record write it takes ("#PRINTERW"), when set.
    std::function<void(const std::string&)> announceWrite;
};

// What the printer keeps: the value bytes of each record as last written.
struct RecordsMemory {
    std::array<std::uint8_t, kSerialFields.size()> serial{};
    std::array<std::uint8_t, kPrinterFields.size()> printer{};
    std::array<std::uint8_t, kWidthFields.size()> width{};
    std::array<std::uint8_t, kKoreaFields.size()> korea{};
    std::array<std::uint8_t, kOption2Fields.size()> option2{};
    std::array<std::uint8_t, ethernet_layout::kPayloadLength> ethernet{};  // the ETHERNET layout
    std::array<std::uint8_t, extended_block::kLength> extendedBlock{};  // as the QS write sent it
    bool operator==(const RecordsMemory&) const = default;
};

// A memory with non-zero values in most fields.
RecordsMemory defaultRecordsMemory();

// Bytes around the values of a record reply; the reader does not interpret them.
inline constexpr std::uint8_t kRecordReplyLead = '#';
inline constexpr std::uint8_t kRecordReplyEnd = 0x0D;

// The model reply (with its terminating NUL) and the records of each model.
std::string modelReplyFor(ModelCode model);
RecordsConfig recordsConfigFor(ModelCode model);

// The printer's record commands, their configuration and the memory they read and write.
class SettingsRecordsDevice final : public Feature<RecordsConfig, RecordsMemory, RecordCommand> {
public:
    SettingsRecordsDevice();

    // The commands this printer understands with its current configuration.
    std::vector<CommandRule> commandRules() override;

private:
    bool silent_ = false;

    void configReplaced() override;  // also ends a silence that silentFrom began
    void addRule(std::vector<CommandRule>& rules, RecordCommand name,
                 std::span<const std::uint8_t> prefix, std::size_t length, Action action);
    void addValueRecordRules(std::vector<CommandRule>& rules, const RecordsConfig& config,
                             const RecordLayout& layout, RecordCommand read, RecordCommand write);
    std::span<std::uint8_t> valuesOf(Record record);
    Bytes selectReply() const;
    Bytes ethernetReply() const;
    Bytes ethernetAddressReply() const;
    Bytes storeEthernetWrite(const Bytes& command);
    Bytes extendedBlockReply() const;
    Bytes storeExtendedBlockWrite(const Bytes& command);
};

// Makes the printer answer as the given model: its model reply, its records and its capture
// format.
void imitateModel(VirtualPrinter& printer, ModelCode model);

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "virtual_printer/settings_records.h"

#include <algorithm>

#include "connection/printer_queries.h"
#include "models/printer_models.h"
#include "virtual_printer/capture_device.h"

namespace korrin::vp {
namespace {

struct ValueRecord {
    const RecordLayout* layout;
    RecordCommand read;
    RecordCommand write;
};

constexpr std::array<ValueRecord, 5> kValueRecords{{
    {&kSerialRecord, RecordCommand::SerialRead, RecordCommand::SerialWrite},
    {&kPrinterRecord, RecordCommand::PrinterRead, RecordCommand::PrinterWrite},
    {&kWidthRecord, RecordCommand::WidthRead, RecordCommand::WidthWrite},
    {&kKoreaRecord, RecordCommand::KoreaRead, RecordCommand::KoreaWrite},
    {&kOption2Record, RecordCommand::Option2Read, RecordCommand::Option2Write},
}};

constexpr std::array<RecordCommand, 7> kWrites{
    RecordCommand::SerialWrite,       RecordCommand::PrinterWrite, RecordCommand::WidthWrite,
    RecordCommand::KoreaWrite,        RecordCommand::Option2Write, RecordCommand::EthernetWrite,
    RecordCommand::ExtendedBlockWrite};

// The letters and signs of a command's prefix: "#PRINTERW", "#tarvoQS".
std::string printableName(std::span<const std::uint8_t> prefix) {
    std::string name;
    for (const std::uint8_t byte : prefix) {
        if (byte > ' ' && byte < 0x7F) {
            name += static_cast<char>(byte);
        }
    }
    return name;
}

Bytes cutTo(Bytes bytes, int length, std::uint8_t padding) {
    bytes.resize(static_cast<std::size_t>(std::max(length, 0)), padding);
    return bytes;
}

// The lead byte, as many values as fit before the end byte, then end bytes up to length.
Bytes recordReply(std::span<const std::uint8_t> values, int length) {
    Bytes reply{kRecordReplyLead};
    const auto fitting = static_cast<std::ptrdiff_t>(
        std::min(values.size(), static_cast<std::size_t>(std::max(length - 2, 0))));
    reply.insert(reply.end(), values.begin(), values.begin() + fitting);
    return cutTo(std::move(reply), length, kRecordReplyEnd);
}

// The length of a record's reply; nullopt when the printer does not know the record.
std::optional<int> replyLengthOf(const RecordLayout& layout, const RecordsConfig& config) {
    const int wholeRecord = 2 + static_cast<int>(layout.fields.size());
    switch (layout.record) {
        case Record::Printer:
            return config.printerReplyLength;
        case Record::Width:
            return config.widthPresent ? std::optional<int>(wholeRecord) : std::nullopt;
        case Record::Option2:
            return config.option2ReplyLength;
        default:
            return wholeRecord;
    }
}

// The value count the printer takes in a write: the one its reply length announces; nullopt when
// that length announces none.
std::optional<int> writeCountOf(const RecordLayout& layout, int replyLength) {
    if (layout.variants.empty()) {
        return static_cast<int>(layout.fields.size());
    }
    const int key =
        layout.record == Record::Option2 ? replyLength - kOption2BaseReplyLength : replyLength;
    for (const WriteVariant& variant : layout.variants) {
        if (variant.key == key) {
            return variant.valueCount;
        }
    }
    return std::nullopt;
}

void setBlockField(RecordsMemory& memory, SettingsField field, std::uint8_t value) {
    for (const auto& [offset, blockField] : extended_block::kFields) {
        if (blockField == field) {
            memory.extendedBlock[offset] = value;
        }
    }
}

void setBlockBaudRate(RecordsMemory& memory, std::uint32_t rate) {
    for (std::size_t i = 0; i < extended_block::kBaudRateSize; ++i) {
        memory.extendedBlock[extended_block::kBaudRate + i] =
            static_cast<std::uint8_t>(rate >> (8 * i));
    }
}

}  // namespace

RecordsMemory defaultRecordsMemory() {
    RecordsMemory memory;
    memory.serial = {2, 1, 0, 2, 0};            // 38400, Xon/Xoff, 8 bits, even, one stop bit
    memory.printer = {1, 1, 1, 2, 5, 7, 0, 3};  // printerByte6 holds 7
    memory.width = {1};
    memory.korea = {1, 1, 1, 1};
    memory.option2 = {1, 1, 2, 1, 3, 1, 1, 0x39, 1};  // paperReduce: 1, 2 and 3 (50, 75, 90 %)
    memory.ethernet = {'_', 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, '_', 192, 168,  0,    100, '_', 255,
                       255, 255,  0,    '_',  192,  168,  0,    1,   '_', 0x23, 0x8C, '_', 0};
    std::copy(extended_block::kWriteHeader.begin(), extended_block::kWriteHeader.end(),
              memory.extendedBlock.begin());
    const std::pair<SettingsField, std::uint8_t> blockValues[] = {
        {&StoredSettings::autoCutter, 1},   {&StoredSettings::beepAfterCut, 2},
        {&StoredSettings::cutMelody, 2},    {&StoredSettings::paperWidth, 1},
        {&StoredSettings::melodyKind, 2},   {&StoredSettings::cutOnCoverClose, 1},
        {&StoredSettings::fontReplace, 3},  {&StoredSettings::paperReduce, 0x39},
        {&StoredSettings::parity, 1},       {&StoredSettings::flowControl, 1},
        {&StoredSettings::melodyVolume, 3}, {&StoredSettings::printLanguage, 4},
        {&StoredSettings::backFeed, 1},     {&StoredSettings::takenSensor, 1},
        {&StoredSettings::cutMode, 2},      {&StoredSettings::takenSensorLevel, 3},
    };
    for (const auto& [field, value] : blockValues) {
        setBlockField(memory, field, value);
    }
    setBlockBaudRate(memory, 115200);
    return memory;
}

std::string modelReplyFor(ModelCode model) {
    // A C string, as the printers send it: the NUL ends the reply.
    return std::string(printerModel(model).sample.modelReply) +
           static_cast<char>(kIdentityReplyTerminator);
}

// The sample printer of the model's row. It answers the SERIAL and KOREA reads on every model.
RecordsConfig recordsConfigFor(ModelCode model) {
    const PrinterModel& row = printerModel(model);
    const SamplePrinter& sample = row.sample;
    RecordsConfig config;
    config.printerReplyLength = sample.printerReplyLength;
    config.option2ReplyLength = sample.option2ReplyLength;
    config.widthPresent = row.records.has(Record::Width);
    config.ethernetReplyLength =
        sample.ethernetInterface ? std::optional<int>(kEthernetReplyLength) : std::nullopt;
    config.extendedBlock = row.records.has(Record::ExtendedBlock);
    config.modelId = sample.modelId;
    return config;
}

void imitateModel(VirtualPrinter& printer, ModelCode model) {
    PrinterConfig config = printer.config();
    config.identityReply = modelReplyFor(model);
    printer.setConfig(config);
    printer.settingsRecords().setConfig(recordsConfigFor(model));
    CaptureConfig capture = printer.capture().config();
    capture.model = model;
    printer.capture().setConfig(capture);
}

SettingsRecordsDevice::SettingsRecordsDevice() : Feature(defaultRecordsMemory()) {}

void SettingsRecordsDevice::configReplaced() {
    silent_ = false;
}

std::vector<CommandRule> SettingsRecordsDevice::commandRules() {
    const RecordsConfig config = this->config();
    std::vector<CommandRule> rules;
    addRule(rules, RecordCommand::SelectAndAskModelId, kSelectAndAskModelId,
            kSelectAndAskModelId.size(), [this](const Bytes&) { return selectReply(); });
    for (const auto& [layout, read, write] : kValueRecords) {
        addValueRecordRules(rules, config, *layout, read, write);
    }
    if (config.ethernetReplyLength) {
        addRule(rules, RecordCommand::EthernetRead, kEthernetRead, kEthernetRead.size(),
                [this](const Bytes&) { return ethernetReply(); });
        addRule(rules, RecordCommand::EthernetAddressRead, kEthernetAddressRead,
                kEthernetAddressRead.size(),
                [this](const Bytes&) { return ethernetAddressReply(); });
        addRule(rules, RecordCommand::EthernetWrite, kEthernetWritePrefix,
                ethernet_layout::kWriteLength,
                [this](const Bytes& c) { return storeEthernetWrite(c); });
    }
    if (config.extendedBlock) {
        addRule(rules, RecordCommand::ExtendedBlockRead, extended_block::kReadRequest,
                extended_block::kReadRequest.size(),
                [this](const Bytes&) { return extendedBlockReply(); });
        addRule(rules, RecordCommand::ExtendedBlockWrite, extended_block::kWriteHeader,
                extended_block::kLength,
                [this](const Bytes& c) { return storeExtendedBlockWrite(c); });
    }
    return rules;
}

// From silentFrom on, a command is noted but neither answered nor kept.
void SettingsRecordsDevice::addRule(std::vector<CommandRule>& rules, RecordCommand name,
                                    std::span<const std::uint8_t> prefix, std::size_t length,
                                    Action action) {
    const bool write = std::find(kWrites.begin(), kWrites.end(), name) != kWrites.end();
    rules.push_back(rule(name, prefix, length,
                         [this, name, write, shown = printableName(prefix),
                          action = std::move(action)](const Bytes& command) {
                             silent_ = silent_ || config_.silentFrom == name;
                             if (silent_) {
                                 return Bytes{};
                             }
                             if (write && config_.announceWrite) {
                                 config_.announceWrite(shown);
                             }
                             return action(command);
                         }));
}

void SettingsRecordsDevice::addValueRecordRules(std::vector<CommandRule>& rules,
                                                const RecordsConfig& config,
                                                const RecordLayout& layout, RecordCommand read,
                                                RecordCommand write) {
    const auto replyLength = replyLengthOf(layout, config);
    if (!replyLength) {
        return;
    }
    addRule(rules, read, layout.readCommand, layout.readCommand.size(),
            [this, record = layout.record, length = *replyLength](const Bytes&) {
                return recordReply(valuesOf(record), length);
            });
    const auto valueCount = writeCountOf(layout, *replyLength);
    if (!valueCount) {
        return;
    }
    addRule(rules, write, layout.writePrefix, writeCommandLength(layout, *valueCount),
            [this, record = layout.record, prefix = layout.writePrefix.size(),
             count = *valueCount](const Bytes& command) {
                const auto values = command.begin() + static_cast<std::ptrdiff_t>(prefix);
                std::copy_n(values, count, valuesOf(record).begin());
                return Bytes{};
            });
}

std::span<std::uint8_t> SettingsRecordsDevice::valuesOf(Record record) {
    switch (record) {
        case Record::Serial:
            return state_.serial;
        case Record::Printer:
            return state_.printer;
        case Record::Width:
            return state_.width;
        case Record::Korea:
            return state_.korea;
        case Record::Option2:
            return state_.option2;
        case Record::Ethernet:
        case Record::ExtendedBlock:
            break;
    }
    return {};
}

Bytes SettingsRecordsDevice::selectReply() const {
    return {config_.modelId};
}

Bytes SettingsRecordsDevice::ethernetReply() const {
    Bytes reply(state_.ethernet.begin(), state_.ethernet.end());
    reply.push_back(kRecordReplyEnd);
    return cutTo(std::move(reply), *config_.ethernetReplyLength, kRecordReplyEnd);
}

Bytes SettingsRecordsDevice::ethernetAddressReply() const {
    namespace layout = ethernet_layout;
    Bytes reply{layout::kSeparator};
    const auto field = state_.ethernet.begin() + layout::kInterfaceField;
    reply.insert(reply.end(), field, field + layout::kInterfaceFieldSize);
    reply.push_back(0);
    return cutTo(std::move(reply), config_.ethernetAddressReplyLength, 0);
}

Bytes SettingsRecordsDevice::storeEthernetWrite(const Bytes& command) {
    std::copy_n(command.begin() + static_cast<std::ptrdiff_t>(kEthernetWritePrefix.size()),
                state_.ethernet.size(), state_.ethernet.begin());
    return {};
}

Bytes SettingsRecordsDevice::extendedBlockReply() const {
    Bytes reply(state_.extendedBlock.begin(), state_.extendedBlock.end());
    std::copy(extended_block::kReadRequest.end() - 2, extended_block::kReadRequest.end(),
              reply.begin() + extended_block::kHeaderLength - 2);  // the letters "QG"
    return cutTo(std::move(reply), config_.extendedReplyLength, 0);
}

Bytes SettingsRecordsDevice::storeExtendedBlockWrite(const Bytes& command) {
    std::copy_n(command.begin(), state_.extendedBlock.size(), state_.extendedBlock.begin());
    return {};
}

}  // namespace korrin::vp

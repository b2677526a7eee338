// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "settings/records/record_codec.h"

#include <algorithm>
#include <charconv>

namespace korrin {
namespace {

std::uint8_t lowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

void copyAddress(const Ipv4Bytes& address, std::uint8_t* to) {
    std::copy(address.begin(), address.end(), to);
}

}  // namespace

std::optional<int> writtenValueCount(const RecordLayout& layout, const StoredSettings& settings) {
    if (layout.variants.empty()) {
        return static_cast<int>(layout.fields.size());
    }
    const int key = settings.*layout.variantKey;
    const auto variant = std::find_if(layout.variants.begin(), layout.variants.end(),
                                      [key](const WriteVariant& v) { return v.key == key; });
    if (variant == layout.variants.end()) {
        return std::nullopt;
    }
    return variant->valueCount;
}

CommandBytes recordWriteCommand(const RecordLayout& layout, const StoredSettings& settings,
                                int valueCount) {
    CommandBytes command(layout.writePrefix.begin(), layout.writePrefix.end());
    const auto fields = layout.fields.first(
        std::min(layout.fields.size(), static_cast<std::size_t>(std::max(valueCount, 0))));
    for (const SettingsField field : fields) {
        command.push_back(lowByte(settings.*field));
    }
    command.insert(command.end(), layout.writePadding, 0x00);
    return command;
}

std::optional<CommandBytes> recordWriteCommand(const RecordLayout& layout,
                                               const StoredSettings& settings) {
    const auto valueCount = writtenValueCount(layout, settings);
    if (!valueCount) {
        return std::nullopt;
    }
    return recordWriteCommand(layout, settings, *valueCount);
}

void storeRecordValues(const RecordLayout& layout, ReplyBytes reply, StoredSettings& settings) {
    // Byte 0 carries nothing; value n is byte n.
    const std::size_t arrived = reply.empty() ? 0 : reply.size() - 1;
    const std::size_t count = std::min(layout.fields.size(), arrived);
    for (std::size_t n = 1; n <= count; ++n) {
        settings.*layout.fields[n - 1] = reply[n];
    }
}

void storeSerialReply(ReplyBytes reply, StoredSettings& settings) {
    storeRecordValues(kSerialRecord, reply, settings);
}

void storePrinterReply(ReplyBytes reply, StoredSettings& settings) {
    storeRecordValues(kPrinterRecord, reply, settings);
    settings.printerReplyLength = static_cast<int>(reply.size());
}

void storeWidthReply(ReplyBytes reply, StoredSettings& settings) {
    if (reply.empty()) {
        settings.printingWidth = 0;
        return;
    }
    storeRecordValues(kWidthRecord, reply, settings);
}

void storeKoreaReply(ReplyBytes reply, StoredSettings& settings) {
    storeRecordValues(kKoreaRecord, reply, settings);
}

void storeOption2Reply(ReplyBytes reply, StoredSettings& settings) {
    settings.option2ExtraLength = static_cast<int>(reply.size()) - kOption2BaseReplyLength;
    if (reply.empty()) {
        for (const SettingsField field : kOption2Fields) {
            settings.*field = 0;
        }
        settings.coverCloseFeed = kAbsentCoverCloseFeed;
        settings.option2Present = 0;
        splitPaperReduce(settings);
        return;
    }
    settings.option2Present = 1;
    storeRecordValues(kOption2Record, reply, settings);
    if (reply.size() > kOption2PaperReduceValue) {
        splitPaperReduce(settings);
    }
}

void storeEthernetReply(ReplyBytes reply, StoredSettings& settings) {
    namespace layout = ethernet_layout;
    if (reply.size() < layout::kMinimumReplyLength) {
        settings.ethernetPresent = 0;
        return;
    }
    settings.ethernetPresent = 1;
    for (const auto& address : kEthernetAddressFields) {
        settings.*address.text = formatDottedAddress(reply.subspan(address.offset).first<4>());
    }
    settings.port = (reply[layout::kPort] << 8) | reply[layout::kPort + 1];
    settings.dhcp = reply[layout::kDhcp];
}

void storeExtendedBlockReply(ReplyBytes reply, StoredSettings& settings) {
    std::array<std::uint8_t, extended_block::kLength> block{};
    std::copy_n(reply.begin(), std::min(reply.size(), block.size()), block.begin());
    for (const auto& [offset, field] : extended_block::kFields) {
        settings.*field = block[offset];
    }
    std::uint32_t rate = 0;
    for (std::size_t i = extended_block::kBaudRateSize; i-- > 0;) {
        rate = (rate << 8) | block[extended_block::kBaudRate + i];
    }
    if (const auto index = baudIndexForRate(rate)) {
        settings.baudIndex = *index;
    }
    splitPaperReduce(settings);
    settings.macOs = 1;
}

std::optional<EthernetInterfaceField> acceptEthernetAddressReply(ReplyBytes reply) {
    namespace layout = ethernet_layout;
    if (reply.size() < layout::kAddressReplyMinimumLength || reply[0] != layout::kSeparator ||
        reply[layout::kAddressReplyEnd] != 0) {
        return std::nullopt;
    }
    EthernetInterfaceField field{};
    std::copy_n(reply.begin() + layout::kInterfaceField, field.size(), field.begin());
    return field;
}

std::optional<std::array<std::uint8_t, ethernet_layout::kWriteLength>> buildEthernetWrite(
    const StoredSettings& settings, const EthernetInterfaceField& interfaceField) {
    namespace layout = ethernet_layout;
    std::array<std::uint8_t, layout::kWriteLength> command{};
    std::copy(kEthernetWritePrefix.begin(), kEthernetWritePrefix.end(), command.begin());
    std::uint8_t* payload = command.data() + kEthernetWritePrefix.size();
    for (const std::size_t offset : layout::kSeparatorOffsets) {
        payload[offset] = layout::kSeparator;
    }
    std::copy(interfaceField.begin(), interfaceField.end(), payload + layout::kInterfaceField);
    for (const auto& address : kEthernetAddressFields) {
        const auto bytes = parseDottedAddress(settings.*address.text);
        if (!bytes) {
            return std::nullopt;
        }
        copyAddress(*bytes, payload + address.offset);
    }
    payload[layout::kPort] = lowByte(settings.port >> 8);
    payload[layout::kPort + 1] = lowByte(settings.port);
    payload[layout::kDhcp] = settings.dhcp == 1 ? 1 : 0;
    return command;
}

std::array<std::uint8_t, extended_block::kLength> buildExtendedBlock(
    const StoredSettings& settings) {
    std::array<std::uint8_t, extended_block::kLength> block{};
    std::copy(extended_block::kWriteHeader.begin(), extended_block::kWriteHeader.end(),
              block.begin());
    for (const auto& [offset, field] : extended_block::kFields) {
        block[offset] = lowByte(settings.*field);
    }
    const std::uint32_t rate = extendedBlockBaudRate(settings.baudIndex);
    for (std::size_t i = 0; i < extended_block::kBaudRateSize; ++i) {
        block[extended_block::kBaudRate + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    }
    return block;
}

std::uint32_t extendedBlockBaudRate(int baudIndex) {
    const auto& rates = extended_block::kBaudRates;
    return baudIndex >= 0 && baudIndex < static_cast<int>(rates.size())
               ? rates[static_cast<std::size_t>(baudIndex)]
               : rates.front();
}

std::optional<int> baudIndexForRate(std::uint32_t rate) {
    const auto& rates = extended_block::kBaudRates;
    const auto found = std::find(rates.begin(), rates.end(), rate);
    if (found == rates.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - rates.begin());
}

void splitPaperReduce(StoredSettings& settings) {
    settings.lineSpaceReduce = settings.paperReduce & 3;
    settings.lineFeedReduce = (settings.paperReduce >> 2) & 3;
    settings.barcodeHeightReduce = (settings.paperReduce >> 4) & 3;
}

void recomputePaperReduce(StoredSettings& settings) {
    // & 3 is the modulo 4 that stays in 0..3 for negative values too.
    settings.paperReduce = (settings.lineSpaceReduce & 3) + 4 * (settings.lineFeedReduce & 3) +
                           16 * (settings.barcodeHeightReduce & 3);
}

std::string formatDottedAddress(std::span<const std::uint8_t, 4> address) {
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
           std::to_string(address[2]) + '.' + std::to_string(address[3]);
}

std::optional<Ipv4Bytes> parseDottedAddress(std::string_view text) {
    Ipv4Bytes address{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t part = 0; part < address.size(); ++part) {
        if (part > 0) {
            if (at == end || *at != '.') {
                return std::nullopt;
            }
            ++at;
        }
        unsigned value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc{} || next == at || next - at > 3 || value > 255) {
            return std::nullopt;
        }
        address[part] = static_cast<std::uint8_t>(value);
        at = next;
    }
    if (at != end) {
        return std::nullopt;
    }
    return address;
}

}  // namespace korrin

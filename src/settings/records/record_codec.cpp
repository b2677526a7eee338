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

ParseError byteError(ParseFailure failure, std::size_t offset, int value) {
    return parseError(failure, "byte " + std::to_string(offset) + " is " + std::to_string(value));
}

// Collects what is wrong with a reply while it is parsed: the first flaw that the reader takes
// anyway, and the first that fails the parse.
class FlawTracker {
public:
    void note(ParseError flaw) {
        if (!tolerated_) {
            tolerated_ = std::move(flaw);
        }
    }
    void fail(ParseError error) {
        if (!failed_) {
            failed_ = std::move(error);
        }
    }
    void checkValue(SettingsField field, int value) {
        const FieldRange& range = fieldRange(field);
        if (value >= range.lowest && value <= range.highest) {
            return;
        }
        ParseError flaw =
            parseError(ParseFailure::OutOfRange,
                       std::string(range.name) + " " + std::to_string(value) + " outside " +
                           std::to_string(range.lowest) + ".." + std::to_string(range.highest));
        if (range.rule == OutOfRangeRule::FailRead) {
            fail(std::move(flaw));
        } else {
            note(std::move(flaw));
        }
    }
    void checkSeparators(ReplyBytes reply) {
        for (const std::size_t offset : ethernet_layout::kSeparatorOffsets) {
            if (reply[offset] != ethernet_layout::kSeparator) {
                note(byteError(ParseFailure::BadFraming, offset, reply[offset]));
            }
        }
    }
    void checkExtendedBlockHeader(std::span<const std::uint8_t, extended_block::kLength> block) {
        const auto& request = extended_block::kReadRequest;
        // Every header byte but the count byte, which the printer sets to its own count.
        for (std::size_t offset = 0; offset < request.size(); ++offset) {
            if (offset != extended_block::kCountOffset && block[offset] != request[offset]) {
                note(byteError(ParseFailure::BadFraming, offset, block[offset]));
            }
        }
    }

    template <typename T>
    ParseResult<T> result(T value) {
        if (failed_) {
            return *failed_;
        }
        if (tolerated_) {
            return {std::move(value), *tolerated_};
        }
        return value;
    }

private:
    std::optional<ParseError> tolerated_;
    std::optional<ParseError> failed_;
};

// Stores a parsed reply; the parse error when there is none to store.
template <typename T, typename Store>
std::optional<ParseError> storeParsed(const ParseResult<T>& parsed, StoredSettings& settings,
                                      Store store) {
    if (!parsed) {
        return parsed.error();
    }
    store(*parsed, settings);
    return std::nullopt;
}

void storeOption2Presence(const RecordReply& reply, StoredSettings& settings) {
    settings.option2ExtraLength = reply.length - kOption2BaseReplyLength;
    settings.option2Present = reply.length == 0 ? 0 : 1;
    if (reply.length == 0) {
        for (const SettingsField field : kOption2Fields) {
            settings.*field = 0;
        }
        settings.coverCloseFeed = kAbsentCoverCloseFeed;
    }
    if (reply.length == 0 || reply.values.size() >= kOption2PaperReduceValue) {
        splitPaperReduce(settings);
    }
}

// A reply of a length between the shortest and the longest the printer may send is one of its
// variants; anything else broke off or ran on.
ParseError lengthError(std::size_t arrived, std::size_t shortest, std::size_t longest) {
    if (arrived < shortest) {
        return shortReply(arrived, shortest);
    }
    return parseError(ParseFailure::BadFraming,
                      std::to_string(arrived) + " bytes, not " + std::to_string(longest));
}

// Nothing (an absent record) or one of the lengths the record's printers send.
std::optional<ParseError> wrongRecordLength(const RecordLayout& layout, std::size_t arrived) {
    const std::size_t longest = wholeReplyLength(layout);
    std::size_t shortest = longest;
    for (const WriteVariant& variant : layout.variants) {
        shortest = std::min(shortest, static_cast<std::size_t>(variant.valueCount) + 2);
    }
    if (arrived == 0 || (arrived >= shortest && arrived <= longest)) {
        return std::nullopt;
    }
    return lengthError(arrived, shortest, longest);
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

ParseResult<RecordReply> parseRecordReply(const RecordLayout& layout, ReplyBytes reply) {
    if (const auto wrong = wrongRecordLength(layout, reply.size())) {
        return *wrong;
    }
    RecordReply parsed{{}, static_cast<int>(reply.size())};
    // Byte 0 carries nothing; value n is byte n.
    const auto values = reply.empty() ? reply : reply.subspan(1);
    const auto arrived = values.first(std::min(values.size(), layout.fields.size()));
    FlawTracker flaws;
    if (reply.empty()) {
        flaws.note(parseError(ParseFailure::Missing));
    } else if (arrived.size() < layout.fields.size()) {
        flaws.note(shortReply(reply.size(), layout.fields.size() + 1));
    }
    for (std::size_t n = 0; n < arrived.size(); ++n) {
        flaws.checkValue(layout.fields[n], arrived[n]);
        parsed.values.push_back(arrived[n]);
    }
    return flaws.result(std::move(parsed));
}

void storeRecordReply(const RecordLayout& layout, const RecordReply& reply,
                      StoredSettings& settings) {
    for (std::size_t n = 0; n < reply.values.size(); ++n) {
        settings.*layout.fields[n] = reply.values[n];
    }
    switch (layout.record) {
        case Record::Printer:
            settings.printerReplyLength = reply.length;
            break;
        case Record::Width:
            if (reply.length == 0) {
                settings.printingWidth = 0;
            }
            break;
        case Record::Option2:
            storeOption2Presence(reply, settings);
            break;
        default:
            break;
    }
}

ParseResult<EthernetReply> parseEthernetReply(ReplyBytes reply) {
    namespace layout = ethernet_layout;
    // Printers without an Ethernet interface answer with less than the record, or not at all.
    if (reply.size() < layout::kReplyLength) {
        return {EthernetReply{}, reply.empty() ? parseError(ParseFailure::Missing)
                                               : shortReply(reply.size(), layout::kReplyLength)};
    }
    if (reply.size() > layout::kReplyLength) {
        return lengthError(reply.size(), layout::kReplyLength, layout::kReplyLength);
    }
    EthernetReply parsed;
    parsed.present = true;
    for (std::size_t i = 0; i < kEthernetAddressFields.size(); ++i) {
        std::copy_n(reply.begin() + kEthernetAddressFields[i].offset, parsed.addresses[i].size(),
                    parsed.addresses[i].begin());
    }
    parsed.port = (reply[layout::kPort] << 8) | reply[layout::kPort + 1];
    parsed.dhcp = reply[layout::kDhcp];
    FlawTracker flaws;
    flaws.checkSeparators(reply);
    flaws.checkValue(&StoredSettings::dhcp, parsed.dhcp);
    return flaws.result(std::move(parsed));
}

void storeEthernetReply(const EthernetReply& reply, StoredSettings& settings) {
    settings.ethernetPresent = reply.present ? 1 : 0;
    if (!reply.present) {
        return;
    }
    for (std::size_t i = 0; i < kEthernetAddressFields.size(); ++i) {
        settings.*kEthernetAddressFields[i].text = formatDottedAddress(reply.addresses[i]);
    }
    settings.port = reply.port;
    settings.dhcp = reply.dhcp;
}

ParseResult<ExtendedBlockReply> parseExtendedBlockReply(ReplyBytes reply) {
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (reply.size() != extended_block::kLength) {
        return lengthError(reply.size(), extended_block::kLength, extended_block::kLength);
    }
    const auto block = reply.first<extended_block::kLength>();
    FlawTracker flaws;
    flaws.checkExtendedBlockHeader(block);
    ExtendedBlockReply parsed;
    for (std::size_t i = 0; i < extended_block::kFields.size(); ++i) {
        const auto& [offset, field] = extended_block::kFields[i];
        parsed.values[i] = block[offset];
        flaws.checkValue(field, block[offset]);
    }
    std::uint32_t rate = 0;
    for (std::size_t i = extended_block::kBaudRateSize; i-- > 0;) {
        rate = (rate << 8) | block[extended_block::kBaudRate + i];
    }
    if (const auto baudIndex = baudIndexForRate(rate)) {
        parsed.baudIndex = *baudIndex;
    } else {
        // The block goes back on every save with the rate of baudIndex: an unknown rate would
        // silently turn into that one.
        flaws.fail(parseError(ParseFailure::OutOfRange, "baud rate " + std::to_string(rate)));
    }
    return flaws.result(std::move(parsed));
}

void storeExtendedBlockReply(const ExtendedBlockReply& reply, StoredSettings& settings) {
    for (std::size_t i = 0; i < extended_block::kFields.size(); ++i) {
        settings.*extended_block::kFields[i].field = reply.values[i];
    }
    settings.baudIndex = reply.baudIndex;
    splitPaperReduce(settings);
    settings.macOs = 1;
}

std::optional<ParseError> storeReply(Record record, ReplyBytes reply, StoredSettings& settings) {
    if (const RecordLayout* layout = valueRecordLayout(record)) {
        return storeParsed(parseRecordReply(*layout, reply), settings,
                           [layout](const RecordReply& parsed, StoredSettings& into) {
                               storeRecordReply(*layout, parsed, into);
                           });
    }
    if (record == Record::Ethernet) {
        return storeParsed(parseEthernetReply(reply), settings, storeEthernetReply);
    }
    return storeParsed(parseExtendedBlockReply(reply), settings, storeExtendedBlockReply);
}

const RecordLayout* valueRecordLayout(Record record) {
    const auto found =
        std::find_if(kValueRecordLayouts.begin(), kValueRecordLayouts.end(),
                     [record](const RecordLayout* layout) { return layout->record == record; });
    return found == kValueRecordLayouts.end() ? nullptr : *found;
}

const FieldRange& fieldRange(SettingsField field) {
    return *std::find_if(kFieldRanges.begin(), kFieldRanges.end(),
                         [field](const FieldRange& range) { return range.field == field; });
}

ParseResult<EthernetInterfaceField> parseEthernetAddressReply(ReplyBytes reply) {
    namespace layout = ethernet_layout;
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (reply.size() < layout::kAddressReplyMinimumLength) {
        return shortReply(reply.size(), layout::kAddressReplyMinimumLength);
    }
    if (reply[0] != layout::kSeparator) {
        return byteError(ParseFailure::BadFraming, 0, reply[0]);
    }
    if (reply[layout::kAddressReplyEnd] != 0) {
        return byteError(ParseFailure::BadFraming, layout::kAddressReplyEnd,
                         reply[layout::kAddressReplyEnd]);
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

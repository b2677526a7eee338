// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#include "wifi_module/module_frames.h"

#include <algorithm>

namespace korrin {
namespace {

using namespace module_byte;

constexpr std::size_t kReplyTagOffset = 1;
constexpr std::size_t kReplyCrOffset = 6;

template <std::size_t N>
std::uint8_t* put(std::uint8_t* out, const std::array<std::uint8_t, N>& bytes) {
    return std::copy(bytes.begin(), bytes.end(), out);
}

std::uint8_t* put(std::uint8_t* out, std::string_view text) {
    return std::copy(text.begin(), text.end(), out);
}

std::uint8_t* putCrLf(std::uint8_t* out) {
    *out++ = kCr;
    *out++ = kLf;
    return out;
}

ModuleBlockRequest blockRequest(std::string_view tag, std::span<const std::uint8_t> block) {
    ModuleBlockRequest frame{};
    std::uint8_t* out = put(frame.data(), kBlockRequestPrefix);
    out = putCrLf(put(out, tag));
    out = std::copy(block.begin(), block.end(), out);
    put(out, kBlockFrameEnd);
    return frame;
}

bool endsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> end) {
    return bytes.size() >= end.size() &&
           std::equal(end.begin(), end.end(),
                      bytes.end() - static_cast<std::ptrdiff_t>(end.size()));
}

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> start) {
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

ParseResult<ModuleRequest> parseBlockRequest(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBlockRequestLength) {
        return shortReply(bytes.size(), kBlockRequestLength);
    }
    const std::string_view tag(
        reinterpret_cast<const char*>(bytes.data()) + kBlockRequestPrefix.size(),
        kRequestTagLength);
    if (tag != kReadRequestTag && tag != kWriteRequestTag) {
        return parseError(ParseFailure::Unknown, "block request tag");
    }
    const std::size_t crOffset = kBlockRequestPrefix.size() + kRequestTagLength;
    const auto frame = bytes.first(kBlockRequestLength);
    if (frame[crOffset] != kCr || frame[crOffset + 1] != kLf || !endsWith(frame, kBlockFrameEnd)) {
        return parseError(ParseFailure::BadFraming, "block request CR LF ETX");
    }
    ModuleRequest request{ModuleRequestKind::ReadBlock, kBlockRequestLength, {}};
    if (tag == kWriteRequestTag) {
        request.kind = ModuleRequestKind::WriteBlock;
        std::copy_n(frame.begin() + kRequestBlockOffset, kModuleBlockLength, request.block.begin());
    }
    return request;
}

struct ShortFrameKind {
    const ModuleShortFrame* frame;
    ModuleRequestKind kind;
};
constexpr std::array<ShortFrameKind, 4> kShortFrames{{
    {&kEnterSettingsModeFrame, ModuleRequestKind::EnterSettingsMode},
    {&kLeaveSettingsModeFrame, ModuleRequestKind::LeaveSettingsMode},
    {&kWpsRequestFrame, ModuleRequestKind::Wps},
    {&kFactoryResetFrame, ModuleRequestKind::FactoryReset},
}};

}  // namespace

ModuleBlockRequest readRequestFrame() {
    std::array<std::uint8_t, kModuleBlockLength> spaces;
    spaces.fill(' ');
    return blockRequest(kReadRequestTag, spaces);
}

ModuleBlockRequest writeRequestFrame(const ModuleSettingsBlock& block) {
    return blockRequest(kWriteRequestTag, block);
}

ModuleBlockReply blockReplyFrame(const ModuleSettingsBlock& block, std::string_view tag) {
    ModuleBlockReply frame{};
    frame[0] = kStx;
    std::fill_n(frame.begin() + kReplyTagOffset, kRequestTagLength, static_cast<std::uint8_t>('0'));
    std::copy_n(tag.begin(), std::min(tag.size(), kRequestTagLength),
                frame.begin() + kReplyTagOffset);
    std::uint8_t* out = putCrLf(frame.data() + kReplyCrOffset);
    out = std::copy(block.begin(), block.end(), out);
    put(out, kBlockFrameEnd);
    return frame;
}

ParseResult<ModuleRequest> parseModuleRequest(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kBracket = '[';
    if ((!bytes.empty() && bytes[0] != kEsc) || (bytes.size() > 1 && bytes[1] != kBracket)) {
        return parseError(ParseFailure::Unknown, "no ESC [ at the start");
    }
    if (bytes.size() < kBlockRequestPrefix.size()) {
        return shortReply(bytes.size(), kBlockRequestPrefix.size());
    }
    if (bytes[2] == kBlockRequestPrefix[2]) {
        return parseBlockRequest(bytes);
    }
    if (bytes.size() < kEnterSettingsModeFrame.size()) {
        return shortReply(bytes.size(), kEnterSettingsModeFrame.size());
    }
    for (const ShortFrameKind& known : kShortFrames) {
        if (startsWith(bytes, *known.frame)) {
            return ModuleRequest{known.kind, known.frame->size(), {}};
        }
    }
    return parseError(ParseFailure::Unknown, "ESC [ frame");
}

std::size_t ModuleReplyAssembler::append(std::span<const std::uint8_t> piece) {
    std::size_t taken = 0;
    while (taken < piece.size() && !complete_) {
        const std::uint8_t byte = piece[taken++];
        if (size_ == buffer_.size()) {
            continue;  // the buffer is full: dropped
        }
        buffer_[size_++] = byte;
        complete_ = endsWith(bytes(), kBlockFrameEnd);
    }
    return taken;
}

ParseResult<ModuleSettingsBlock> parseModuleReply(std::span<const std::uint8_t> reply) {
    if (reply.empty()) {
        return parseError(ParseFailure::Missing);
    }
    if (reply[0] != kStx) {
        return parseError(ParseFailure::BadFraming, "byte 0 is not STX");
    }
    const auto cr = std::min(reply.size(), kReplyCrOffset);
    const auto framingEnd = std::min(reply.size(), kReplyFramingLength);
    const std::array<std::uint8_t, 2> crLf{kCr, kLf};
    if (!std::equal(reply.begin() + static_cast<std::ptrdiff_t>(cr),
                    reply.begin() + static_cast<std::ptrdiff_t>(framingEnd), crLf.begin())) {
        return parseError(ParseFailure::BadFraming, "bytes 6 and 7 are not CR LF");
    }
    // A reply that broke off holds no block: the bytes that did not come are unknown.
    if (reply.size() < kBlockReplyLength) {
        return shortReply(reply.size(), kBlockReplyLength);
    }
    if (reply.size() > kBlockReplyLength || !endsWith(reply, kBlockFrameEnd)) {
        return parseError(ParseFailure::BadFraming, "no CR LF ETX at byte 1021");
    }
    ModuleSettingsBlock block{};
    std::copy_n(reply.begin() + kReplyBlockOffset, block.size(), block.begin());
    return block;
}

BannerVerdict judgeBanner(std::span<const std::uint8_t> banner) {
    if (banner.empty()) {
        return BannerVerdict::Silent;
    }
    const std::string_view text(reinterpret_cast<const char*>(banner.data()), banner.size());
    return text.find(kNotReadyBanner) != std::string_view::npos ? BannerVerdict::NotReady
                                                                : BannerVerdict::Entered;
}

std::vector<std::uint8_t> maskedFrameForLog(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> masked(bytes.begin(), bytes.end());
    const std::span<std::uint8_t> all(masked);
    if (startsWith(bytes, kBlockRequestPrefix) && masked.size() > kRequestBlockOffset) {
        maskSecrets(all.subspan(kRequestBlockOffset));
    } else if (!masked.empty() && masked[0] == kStx && masked.size() > kReplyBlockOffset) {
        maskSecrets(all.subspan(kReplyBlockOffset));
    }
    return masked;
}

}  // namespace korrin

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The frames the embedded Wi-Fi module understands and the replies it sends, as pure functions
// shared by the link, the virtual printer, the tests and the fuzz target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "connection/parse_result.h"
#include "wifi_module/module_block.h"

namespace korrin {

namespace module_byte {
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kLf = 0x0A;
}  // namespace module_byte

using ModuleShortFrame = std::array<std::uint8_t, 4>;
inline constexpr ModuleShortFrame kEnterSettingsModeFrame{0x1B, 0x5B, 0x4D, 0x01};  // ESC [ M 01
inline constexpr ModuleShortFrame kLeaveSettingsModeFrame{0x1B, 0x5B, 0x4D, 0x00};  // ESC [ M 00
inline constexpr ModuleShortFrame kWpsRequestFrame{0x1B, 0x5B, 0x57, 0x50};         // ESC [ W P
inline constexpr ModuleShortFrame kFactoryResetFrame{0x1B, 0x5B, 0x44, 0x53};       // ESC [ D S

// A block request: ESC [ 02, five digits saying read or write, CR LF, the block (1013 spaces for
// a read), CR LF ETX.
inline constexpr std::array<std::uint8_t, 3> kBlockRequestPrefix{0x1B, 0x5B, 0x02};
inline constexpr std::string_view kReadRequestTag = "11111";
inline constexpr std::string_view kWriteRequestTag = "00000";
inline constexpr std::size_t kRequestTagLength = 5;
inline constexpr std::size_t kRequestBlockOffset =
    kBlockRequestPrefix.size() + kRequestTagLength + 2;
inline constexpr std::size_t kBlockRequestLength = kRequestBlockOffset + kModuleBlockLength + 3;
static_assert(kBlockRequestLength == 1026);
using ModuleBlockRequest = std::array<std::uint8_t, kBlockRequestLength>;

// A block reply: STX, five characters not interpreted, CR LF, the block, CR LF ETX.
inline constexpr std::size_t kReplyBlockOffset = 8;
inline constexpr std::size_t kReplyFramingLength = kReplyBlockOffset;  // judged by these bytes
inline constexpr std::size_t kBlockReplyLength = kReplyBlockOffset + kModuleBlockLength + 3;
static_assert(kBlockReplyLength == 1024);
using ModuleBlockReply = std::array<std::uint8_t, kBlockReplyLength>;
inline constexpr std::array<std::uint8_t, 3> kBlockFrameEnd{0x0D, 0x0A, 0x03};  // CR LF ETX

ModuleBlockRequest readRequestFrame();
ModuleBlockRequest writeRequestFrame(const ModuleSettingsBlock& block);
// The module's reply carrying block; tag is the five characters after STX.
ModuleBlockReply blockReplyFrame(const ModuleSettingsBlock& block,
                                 std::string_view tag = kWriteRequestTag);

// What the module receives, told apart by the virtual printer.
enum class ModuleRequestKind {
    EnterSettingsMode,
    LeaveSettingsMode,
    ReadBlock,
    WriteBlock,
    Wps,
    FactoryReset
};
struct ModuleRequest {
    ModuleRequestKind kind;
    std::size_t length;         // bytes of the request taken from the front of the input
    ModuleSettingsBlock block;  // with WriteBlock: the block carried; otherwise zeros
};
// The request at the front of bytes: Short while more must arrive, Unknown/BadFraming when the
// bytes are no request.
ParseResult<ModuleRequest> parseModuleRequest(std::span<const std::uint8_t> bytes);

// Collects a block reply from the link's reads: bytes beyond the 2048-byte buffer are dropped; the
// reply is complete when its last three bytes are CR LF ETX, and nothing after that is taken.
inline constexpr std::size_t kModuleReplyCapacity = 2048;
class ModuleReplyAssembler {
public:
    // The count of bytes taken from the front of piece.
    std::size_t append(std::span<const std::uint8_t> piece);
    bool complete() const { return complete_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> bytes() const { return {buffer_.data(), size_}; }

private:
    std::array<std::uint8_t, kModuleReplyCapacity> buffer_{};
    std::size_t size_ = 0;
    bool complete_ = false;
};

// The block in a reply. Missing when nothing arrived; BadFraming when byte 0 is not STX, bytes 6
// and 7 are not CR LF, or the reply runs past its 1024 bytes or does not end with CR LF ETX
// there; Short when it broke off (or ended) before its 1024 bytes.
ParseResult<ModuleSettingsBlock> parseModuleReply(std::span<const std::uint8_t> reply);

// The banner the module sends when it enters settings mode, at most this many bytes.
inline constexpr std::size_t kBannerCapacity = 256;
inline constexpr std::string_view kNotReadyBanner = "Not_Ready";
// The makers whose names the banner carries; every one is handled the same way.
inline constexpr std::array<std::string_view, 3> kModuleMakerNames{"Sollae", "QUATECH", "INC"};

enum class BannerVerdict { Entered, NotReady, Silent };
// Silent when empty; NotReady when "Not_Ready" stands anywhere in it.
BannerVerdict judgeBanner(std::span<const std::uint8_t> banner);

// bytes as they may go into a log: a block request or reply has its secret fields masked; other
// frames are returned as they are.
std::vector<std::uint8_t> maskedFrameForLog(std::span<const std::uint8_t> bytes);

}  // namespace korrin

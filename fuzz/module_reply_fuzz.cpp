// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The Wi-Fi module's block replies, gathered in pieces as the link reads them, its banners and the
// requests the virtual printer tells apart. The first byte chooses the piece size.
#include <algorithm>
#include <string_view>

#include "fuzz_support.h"
#include "wifi_module/module_frames.h"

using namespace korrin;
using namespace korrin::fuzz;

namespace {

constexpr std::size_t kLargestPiece = 1024;

bool hasFrameEnd(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kBlockFrameEnd.size() &&
           std::equal(kBlockFrameEnd.begin(), kBlockFrameEnd.end(), bytes.end() - 3);
}

// Gathers reply in pieces; the bytes the assembler holds afterwards.
std::span<const std::uint8_t> assembleInPieces(ModuleReplyAssembler& assembler, Input reply,
                                               std::size_t pieceSize) {
    for (std::size_t at = 0; at < reply.size() && !assembler.complete(); at += pieceSize) {
        const auto piece = reply.subspan(at, std::min(pieceSize, reply.size() - at));
        const std::size_t taken = assembler.append(piece);
        require(taken == piece.size() || assembler.complete(),
                "only a complete reply stops taking");
    }
    const auto held = assembler.bytes();
    require(held.size() <= kModuleReplyCapacity, "the buffer keeps its size");
    require(std::equal(held.begin(), held.end(), reply.begin()), "the bytes held are the reply's");
    require(assembler.complete() == hasFrameEnd(held), "complete exactly at CR LF ETX");
    for (std::size_t end = 3; end < held.size(); ++end) {
        require(!hasFrameEnd(held.first(end)), "the first CR LF ETX ends the reply");
    }
    return held;
}

void checkParsedReply(std::span<const std::uint8_t> held) {
    const auto parsed = parseModuleReply(held);
    const bool whole = held.size() == kBlockReplyLength && hasFrameEnd(held);
    const bool framed = whole && held[0] == 0x02 && held[6] == 0x0D && held[7] == 0x0A;
    require(parsed.ok() == framed, "only a whole reply with its framing is a block");
    require(!parsed.tolerated(), "nothing wrong is taken as a block");
    if (!parsed) {
        require(held.empty() == (parsed.error().failure == ParseFailure::Missing),
                "only silence is missing");
        return;
    }
    require(std::equal(parsed->begin(), parsed->end(), held.begin() + kReplyBlockOffset),
            "the block is the reply's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = inputOf(data, size);
    const std::size_t pieceSize = input.empty() ? 1 : input[0] % kLargestPiece + 1;
    const Input reply = input.empty() ? input : input.subspan(1);
    ModuleReplyAssembler assembler;
    checkParsedReply(assembleInPieces(assembler, reply, pieceSize));

    const std::string_view text(reinterpret_cast<const char*>(reply.data()), reply.size());
    const BannerVerdict verdict = judgeBanner(reply);
    require((verdict == BannerVerdict::Silent) == reply.empty(), "only silence is silent");
    require((verdict == BannerVerdict::NotReady) == (text.find(kNotReadyBanner) != text.npos),
            "Not_Ready anywhere fails");

    const auto request = parseModuleRequest(reply);
    require(!request || request->length <= reply.size(), "a request lies inside the bytes");
    require(maskedFrameForLog(reply).size() == reply.size(), "masking keeps the length");
    return 0;
}

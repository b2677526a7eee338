// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Print data capture: the printer records what an application prints and, when told to stop,
// states how much it recorded and hands it over. The commands use the maker-tag framing
// ESC "#" "tarvo" n followed by n command bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "connection/link.h"
#include "connection/parse_result.h"
#include "connection/waits.h"
#include "models/printer_models.h"
#include "settings/records/record_layouts.h"
#include "settings/records/stored_settings.h"

namespace korrin {

// ESC "#" "tarvo", the count of the command bytes, then the command bytes.
template <std::size_t N>
consteval std::array<std::uint8_t, extended_block::kMakerEscape.size() + 1 + N> makerTagCommand(
    const std::array<std::uint8_t, N>& commandBytes) {
    std::array<std::uint8_t, extended_block::kMakerEscape.size() + 1 + N> bytes{};
    std::size_t at = 0;
    for (const std::uint8_t byte : extended_block::kMakerEscape) {
        bytes[at++] = byte;
    }
    bytes[at++] = static_cast<std::uint8_t>(N);
    for (const std::uint8_t byte : commandBytes) {
        bytes[at++] = byte;
    }
    return bytes;
}

inline constexpr auto kStartCapture = makerTagCommand<1>({'['});
// Stop commands: the last byte is the model's stop mode.
inline constexpr auto kStopCapturePx207 = makerTagCommand<2>({']', kCaptureSentOnRequest.stopMode});
inline constexpr auto kStopCapture = makerTagCommand<2>({']', kCaptureSentAtStop.stopMode});
// Asks a model that keeps the captured data until asked, after it has stated the length.
inline constexpr auto kRequestCapturedData = makerTagCommand<2>({']', 0x02});

// Ordinary print data: prints "End Check OK", feeds six lines and cuts (GS "V" 66 0). A cut shows
// the user that the printer has processed everything sent before it.
inline constexpr std::array<std::uint8_t, 22> kCheckEndMarker{
    'E', 'n',  'd',  ' ',  'C',  'h',  'e',  'c',  'k',  ' ',  'O',
    'K', 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x42, 0x00};

// The printer keeps at most this many captured bytes.
inline constexpr std::size_t kCaptureCapacity = 0x40000;
// The captured data is read in chunks of up to this size.
inline constexpr int kCaptureChunkSize = 4096;

// A model's capture facts (its row of the model table) with the stop command they call for.
struct CaptureFormat : CaptureFacts {
    std::span<const std::uint8_t> stopCommand;
};

const CaptureFormat& captureFormatOf(ModelCode model);

// The length a reply states. Only a reply of exactly the format's length size is one: a shorter
// one is Short (Missing when empty), a longer one BadFraming.
ParseResult<std::uint32_t> decodeCaptureLength(std::span<const std::uint8_t> reply,
                                               const CaptureFormat& format);

// received × 100 / length for a progress bar from 0 to 100 (100 once length is reached or passed).
int capturePercent(std::size_t received, std::uint32_t length);

// What capturing does over each kind of link: over parallel and network links nothing is sent;
// over serial links the commands go out but nothing comes back.
enum class CaptureReach { NothingSent, CommandsOnly, CommandsAndData };
CaptureReach captureReachOf(ConnectionKind kind);

enum class CaptureOutcome {
    NothingSent,      // the link kind takes no capture commands
    CommandSent,      // the step's command went out; nothing is received over this link
    OpenFailed,       // cause: the link's reason
    LengthTimeout,    // the printer stated no length in time
    Complete,         // every stated byte arrived
    CapacityReached,  // stopped before the chunk that would pass kCaptureCapacity
    NoData,           // the printer stated 0 bytes and sent none
    DataTimeout,      // the printer stated a length but sent nothing
    Stalled,          // the data stopped coming before the stated length
};

struct CaptureResult {
    CaptureOutcome outcome = CaptureOutcome::NothingSent;
    std::optional<std::uint32_t> statedLength;
    std::vector<std::uint8_t> data;  // everything received, whatever the outcome
    std::string cause;
};

// Called on the thread that runs the receive step.
struct CaptureProgress {
    std::function<void(std::uint32_t length)> lengthStated;
    std::function<void(int percent)> received;
};

// Each step opens the link, does its part and closes the link again, so that the application
// being captured can reach the printer between the steps (a USB printer takes one user at a
// time).

// Tells the printer to start capturing.
CaptureResult EnableCapture(Link& link);
// Sends the end marker (offered where the model's format checksEnd).
CaptureResult CheckEnd(Link& link);
// Tells the printer to stop capturing and, where the link carries data back, receives the
// capture.
CaptureResult DisableCaptureAndReceive(Link& link, ModelCode model,
                                       const CaptureProgress& progress = {});

}  // namespace korrin

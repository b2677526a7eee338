// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// Every bound Korrin keeps while it waits on a printer, in one place. Poll counts that the
// printers' timing was designed around stay visible in the products.
#pragma once

namespace korrin {

// Reads on device files: a Read gathers a reply until this long passes without a new byte, or
// the total bound.
inline constexpr int kReadIntervalMs = 50;
inline constexpr int kReadTotalMs = 100;
// After a descriptor reported data that a Read did not deliver, a wait pauses this long.
inline constexpr int kEmptyReadPauseMs = 50;

// The identity query: 10 ms, then 40 retries 50 ms apart.
inline constexpr int kIdentityReplyBoundMs = 10 + 40 * 50;
// The emulation query of Check Communication: the first byte of the reply.
inline constexpr int kEmulationReplyBoundMs = 2000;
// The device handshake's answer on each link. The network link receives it on a blocking socket,
// bounded like the identity query.
inline constexpr int kSerialHandshakeWaitMs = 100;
inline constexpr int kParallelHandshakeWaitMs = 10;
inline constexpr int kNetworkHandshakeReplyBoundMs = 2000;
// The parallel link takes in the status report that GS "a" 255 may bring before its challenge.
inline constexpr int kStatusReportWaitMs = 10;

// Serial writes: each 64-byte chunk, and the line draining afterwards.
inline constexpr int kSerialWriteChunkBoundMs = 1000;
// Parallel writes: 1 ms per byte for writes of 512 bytes or more, plus 500 ms; no further write
// starts 500 ms after the first; a pending write is checked every 10 ms.
inline constexpr int kParallelPerByteAllowanceMs = 1;
inline constexpr int kParallelPerByteAllowanceMinCount = 512;
inline constexpr int kParallelPendingWriteBaseMs = 500;
inline constexpr int kParallelWriteStopMs = 500;
inline constexpr int kParallelPendingWriteCheckMs = 10;
// Network: a connection attempt, and a Write the printer does not take.
inline constexpr int kNetworkConnectBoundMs = 2000;
inline constexpr int kNetworkSendBoundMs = 2000;
// USB: a write may take 10 ms per byte of the whole count plus 500 ms, each 1024-byte block
// 500 ms; the reconnection task looks every 500 ms; Close pauses 700 ms after its 00 byte.
inline constexpr int kUsbWritePerByteMs = 10;
inline constexpr int kUsbWriteConstantMs = 500;
inline constexpr int kUsbWriteBlockMs = 500;
inline constexpr int kUsbReconnectIntervalMs = 500;
inline constexpr int kUsbClosePauseMs = 700;

// The print spooler may take this long to accept the connection, and again to answer.
inline constexpr int kSpoolerTimeoutMs = 2000;

// Settings records. The patient wait (a reply that must come) has no bound of its own on the
// printers' side; a printer that has said nothing for this long is taken as not answering. The
// bounded wait (an optional record): 20 polls 100 ms apart.
inline constexpr int kPatientReplyBoundMs = 5000;
inline constexpr int kBoundedReplyPolls = 20;
inline constexpr int kBoundedReplyPollMs = 100;
inline constexpr int kBoundedReplyBoundMs = kBoundedReplyPolls * kBoundedReplyPollMs;

// Print data capture: the length after the stop command; no data at all for the printers' USB
// read time-out; once data flows, a pause this long means the transfer broke off.
inline constexpr int kCaptureLengthBoundMs = 5000;
inline constexpr int kCaptureReadTimeoutMs = 5000;
inline constexpr int kCaptureStallBoundMs = 2000;

// Bluetooth replies: as long as 41 reads 50 ms apart would take.
inline constexpr int kBluetoothReplyBoundMs = 41 * 50;

// The logo download pauses this long between a logo's size bytes and its raster, as the printers
// were timed with.
inline constexpr int kLogoRasterPauseMs = 50;

// The Ethernet search: the binary find request follows the text search record after this gap,
// and a search is finished once its requests went out and this long passed without a new
// interface listed.
inline constexpr int kFindRequestGapMs = 500;
inline constexpr int kSearchQuietMs = 1500;
// A save over the text protocol fails when its "21" confirmation has not come within this long:
// the status window looks once a second and gives up at the seventh look.
inline constexpr int kSaveConfirmationBoundMs = 7 * 1000;
// The Ethernet interface's TCP connection (test print, firmware update): it must be made within
// 1 s, and each receive on it waits at most 100 ms.
inline constexpr int kInterfaceConnectBoundMs = 1000;
inline constexpr int kInterfaceReceiveTimeoutMs = 100;
// The firmware update's answers: 50 polls 100 ms apart.
inline constexpr int kFirmwareAnswerPolls = 50;
inline constexpr int kFirmwareAnswerPollMs = 100;
inline constexpr int kFirmwareAnswerBoundMs = kFirmwareAnswerPolls * kFirmwareAnswerPollMs;
// The Ethernet search's UDP sockets: a broadcast waits this long for room in a full send buffer.
inline constexpr int kUdpSendRoomBoundMs = 1000;

// The embedded Wi-Fi module. On serial it is given 1 s to switch into settings mode before its
// banner is read, and 500 ms after the leave frame. The banner: 101 polls 10 ms apart; a block
// read: 501 polls; a block write: more than 4000 empty polls in a row end it.
inline constexpr int kModuleEnterPauseMs = 1000;
inline constexpr int kModuleLeavePauseMs = 500;
inline constexpr int kModulePollMs = 10;
inline constexpr int kModuleBannerPolls = 101;
inline constexpr int kModuleReadPolls = 501;
inline constexpr int kModuleWriteEmptyPolls = 4000;
// The Wi-Fi module window gives the module this long after the port opened before the switch
// into settings mode.
inline constexpr int kModulePortOpenPauseMs = 500;

}  // namespace korrin

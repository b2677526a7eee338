// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace korrin {

// Values are the ones the windows pass around; do not renumber.
enum class ConnectionKind : int { Serial = 0, Parallel = 1, Usb = 2, Ethernet = 3 };

// What the main window hands to the windows it opens.
struct ConnectionSettings {
    std::string portText;  // "COM1".."COM49", "LPT1".."LPT3", "USB", or a dotted IPv4 address
    int baudRate = 38400;
    int dataBitsIndex = 0;     // 0: 8 bits, 1: 7 bits
    int parityIndex = 0;       // 0: none, 1: odd, 2: even
    int stopBitsIndex = 0;     // 0: one, 1: two
    int flowControlIndex = 0;  // 0: DTR/DSR, 1: Xon/Xoff, 2: RTS/CTS
};

// The two families of printers: the direct-command family skips the device handshake and takes
// the direct-command forms of some commands.
enum class PrinterFamily { CommandString, DirectCommand };

// Every network connection to a printer uses this TCP port.
inline constexpr int kPrinterTcpPort = 9100;

// Result codes of OpenAndIdentify besides each link's own failure codes.
inline constexpr int kIdentityOtherModel = 0;
inline constexpr int kIdentityDirectCommandModel = 1;
inline constexpr int kIdentityPx207 = 5;
inline constexpr int kIdentityNoReply = -2;
// Open's result when the printer failed the device handshake (the link stays open).
inline constexpr int kHandshakeFailed = 2;

enum class OpenOutcome { Opened, Failed, HandshakeFailed };
enum class WriteStatus { Sent, Failed };
enum class IdentityOutcome { OpenFailed, NoReply, DirectCommandModel, Px207, OtherModel };

// What the identity query found out.
struct Identification {
    IdentityOutcome outcome = IdentityOutcome::OpenFailed;
    // The identity reply up to its NUL; empty without one.
    std::string reply;
    // The link's own failure code with OpenFailed.
    int openCode = 0;
};

// How a reply ends, so that it can be taken the moment it is complete: after a known number of
// bytes, at a terminator byte, or (neither known) when the link falls quiet.
struct ReplyEnd {
    std::size_t length = 0;  // 0: not known
    std::optional<std::uint8_t> terminator;

    static constexpr ReplyEnd quietGap() { return {}; }
    static constexpr ReplyEnd afterBytes(std::size_t count) { return {count, std::nullopt}; }
    static constexpr ReplyEnd at(std::uint8_t byte) { return {0, byte}; }

    bool isKnown() const { return length > 0 || terminator.has_value(); }
    bool isComplete(std::span<const std::uint8_t> received) const;
    // The end of the rest of a reply of which count bytes (without the terminator) arrived.
    ReplyEnd afterReceiving(std::size_t count) const {
        return {length > count ? length - count : 0, terminator};
    }
};

// The operations every printer link offers. Open, OpenAndIdentify, Read and Close keep the
// result codes documented on the concrete classes; code inside the core uses the named outcomes
// (open, identify, send) instead, which mean the same on every link.
class Link {
public:
    virtual ~Link() = default;

    virtual ConnectionKind kind() const = 0;

    // Opens the link and, unless the printer speaks the direct-command family or the link has
    // none, runs the device handshake.
    int Open();
    // Opens the link like Open, then runs the identity query instead of the handshake.
    int OpenAndIdentify();
    virtual int Write(const std::uint8_t* data, int count) = 0;
    // Returns what has arrived, up to capacity; 0 at once when nothing is waiting.
    int Read(std::uint8_t* buffer, int capacity) {
        return readReply(buffer, capacity, ReplyEnd::quietGap());
    }
    virtual int Close() = 0;
    // Closes without sending anything first, for exchanges where every byte the printer receives
    // counts (print data capture). Only the USB link sends something when it closes.
    virtual int CloseSilently() { return Close(); }

    OpenOutcome open();
    Identification identify();
    WriteStatus send(std::span<const std::uint8_t> bytes);
    // Read, except that a reply whose end is known is taken as soon as it is complete.
    virtual int readReply(std::uint8_t* buffer, int capacity, const ReplyEnd& end) = 0;
    // Waits on the link's descriptor until a byte can be read or timeoutMs pass.
    virtual bool waitReadable(int timeoutMs) = 0;

    // Why the last failed operation failed, for the detail text of a message ("" when unknown).
    std::string lastError() const;

    // The family decides whether Open runs the device handshake.
    void setFamily(PrinterFamily family) { family_ = family; }
    PrinterFamily family() const { return family_; }

protected:
    // The link's own part of opening: the device, socket or port set up; 0, or its failure code.
    virtual int openTransport() = 0;
    // How long the handshake waits for the answer on this link; nullopt: no handshake.
    virtual std::optional<int> handshakeWaitMs() const = 0;
    // What the link does just before the handshake's challenge.
    virtual void prepareHandshake() {}
    // What Write returns when every one of count bytes went out.
    virtual int completeWriteResult(int count) const = 0;

    void setLastError(std::string cause);
    void appendLastError(const std::string& more);

private:
    mutable std::mutex errorMutex_;
    std::string lastError_;
    std::atomic<PrinterFamily> family_{PrinterFamily::CommandString};
};

// The link of the given kind, set up with the given settings (not yet open). Never null.
std::unique_ptr<Link> makeLink(ConnectionKind kind, const ConnectionSettings& settings,
                               PrinterFamily family = PrinterFamily::CommandString);

}  // namespace korrin

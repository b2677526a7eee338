// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <cstdint>
#include <memory>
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

// Every network connection to a printer uses this TCP port.
inline constexpr int kPrinterTcpPort = 9100;

// Result of the identity query run by OpenAndIdentify (besides each link's own failure codes).
inline constexpr int kIdentityOtherModel = 0;
inline constexpr int kIdentityDirectCommandModel = 1;
inline constexpr int kIdentityPx207 = 5;
inline constexpr int kIdentityNoReply = -2;

// The operations every printer link offers. Result codes are each link's own, as documented on
// the concrete classes; callers that only need "did it all go out" use sent().
class Link {
public:
    virtual ~Link() = default;

    virtual ConnectionKind kind() const = 0;
    // Opens the link and, unless the printer speaks the direct-command family, runs the device
    // handshake.
    virtual int Open() = 0;
    // Opens the link like Open, then runs the identity query instead of the handshake.
    virtual int OpenAndIdentify() = 0;
    virtual int Write(const std::uint8_t* data, int count) = 0;
    // Returns what has arrived, up to capacity; 0 at once when nothing is waiting.
    virtual int Read(std::uint8_t* buffer, int capacity) = 0;
    virtual int Close() = 0;
    // Closes without sending anything first, for exchanges where every byte the printer receives
    // counts (print data capture). Only the USB link sends something when it closes.
    virtual int CloseSilently() { return Close(); }

    // Waits on the link's descriptor until a byte can be read or timeoutMs pass.
    virtual bool waitReadable(int timeoutMs) = 0;
    // True when a Write result means every byte went out.
    virtual bool wroteAll(int writeResult, int count) const = 0;
    // Why the last failed operation failed, for the detail text of a message ("" when unknown).
    virtual std::string lastError() const = 0;

    bool sent(std::span<const std::uint8_t> bytes) {
        const int count = static_cast<int>(bytes.size());
        return wroteAll(Write(bytes.data(), count), count);
    }
};

// The link of the given kind, set up with the given settings (not yet open). Never null.
std::unique_ptr<Link> makeLink(ConnectionKind kind, const ConnectionSettings& settings);

}  // namespace korrin

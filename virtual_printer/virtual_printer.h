// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korrin::vp {

using Bytes = std::vector<std::uint8_t>;

enum class HandshakeBehaviour {
    Correct,  // answers the challenge with the masked bytes
    Wrong,    // answers five wrong bytes
    Short,    // answers fewer than five bytes
    Silent,   // ignores the challenge
};

// How replies go out: after a delay, whole or cut into pieces with a pause between them.
struct ReplyTiming {
    int delayMs = 0;
    int pieces = 1;
    int pieceGapMs = 0;
};

enum class Malformation {
    None,
    Short,    // the reply without its last byte (a one-byte reply goes out as nothing)
    Long,     // the reply and one byte more
    Garbage,  // as many bytes as the reply, every one of them different from the reply's
};

// Replies that come wrong, for testing parsers and waits. Only replies to commands: what the
// printer sends unasked (capture data, status reports) stays as it is.
struct MalformedReplies {
    Malformation kind = Malformation::None;
    // The leading bytes of the commands whose replies come wrong; empty: every reply.
    std::vector<Bytes> commands;
};

// Replies on the pseudo-terminals of serial and parallel ports go out no faster than a serial
// line carries them: ten bits a byte (start bit, eight data bits, stop bit).
struct LinePacing {
    bool enabled = false;
    // Bits per second; nullopt: the rate Korrin set on the terminal side.
    std::optional<int> baudRate;
};

// The printer is unplugged once it has taken the occurrence-th command that starts with prefix
// (counted from the configuration that sets this) and Korrin has read its reply: what Korrin
// writes next fails, as on a printer whose cable was pulled then. Only the pseudo-terminal links
// (serial, parallel, USB) are unplugged.
struct UnplugTrigger {
    Bytes prefix;
    int occurrence = 1;
};

struct PrinterConfig {
    // Reply to the identity query; nullopt ignores the query.
    std::optional<std::string> identityReply = std::string("PX207 V123");
    // Reply to the emulation query; nullopt ignores it. "1..." means ESC/POS.
    std::optional<std::string> emulationReply = std::string("1");
    HandshakeBehaviour handshake = HandshakeBehaviour::Correct;
    // Sent when asked to report every status change (GS "a" 255); nullopt sends nothing.
    std::optional<Bytes> statusReport;
    ReplyTiming timing;
    MalformedReplies malformed;
    LinePacing pacing;
    // The baud rate of the printer's serial line: what comes while the port is set to another
    // rate reaches it as noise, which it ignores. nullopt: it hears every rate.
    std::optional<int> lineRate;
    std::optional<UnplugTrigger> unplugAfter;
};

// What the direct-command family answers to the identity query.
inline constexpr const char* kDirectCommandIdentityReply = "_R7WD391520";

enum class Direction { ToPrinter, FromPrinter };

struct TranscriptEntry {
    Direction direction;
    Bytes bytes;
};

// A way in to the printer: a pseudo-terminal, a TCP connection, a USB device node. Owned by the
// printer, which destroys its endpoints before anything else.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    // Sends bytes to Korrin unasked.
    virtual void sendUnasked(const Bytes& bytes) = 0;
};

class SettingsRecordsDevice;
class BluetoothDevice;
class CaptureDevice;
class DirectCommandDevice;
class WiFiModuleDevice;
class PrinterFeature;

// The printer's behaviour, independent of the link that carries its bytes: bytes in, replies out.
class VirtualPrinter {
public:
    explicit VirtualPrinter(PrinterConfig config = {});
    ~VirtualPrinter();
    VirtualPrinter(const VirtualPrinter&) = delete;
    VirtualPrinter& operator=(const VirtualPrinter&) = delete;

    // Serves a new pseudo-terminal and returns the device path of its terminal side, which Korrin
    // opens as a serial port. Serving stops when the printer is destroyed.
    std::string serveSerial();

    Endpoint& attach(std::unique_ptr<Endpoint> endpoint);
    void detach(const Endpoint& endpoint);

    void setConfig(const PrinterConfig& config);
    PrinterConfig config() const;
    // The settings records: their configuration, memory and the record commands received.
    SettingsRecordsDevice& settingsRecords() { return *settingsRecords_; }
    // The Bluetooth interface: its settings, configuration and the Bluetooth commands received.
    BluetoothDevice& bluetooth() { return *bluetooth_; }
    // Print data capture: its configuration and what it captured.
    CaptureDevice& capture() { return *capture_; }
    // The direct-command family's settings: decoding on or off, and what the commands set.
    DirectCommandDevice& directCommands() { return *directCommands_; }
    // The embedded Wi-Fi module: fitted or not, its banner, stored block and the frames received.
    WiFiModuleDevice& wifiModule() { return *wifiModule_; }

    // Every byte each way, in order, with consecutive bytes of one direction merged.
    std::vector<TranscriptEntry> transcript() const;
    // Everything Korrin sent, concatenated.
    Bytes received() const;
    // Called with each piece Korrin sends as it arrives, in order, on the receiving link's thread;
    // it must not call the printer.
    void watchReceived(std::function<void(const Bytes&)> watcher);
    void clearTranscript();

    // Sends bytes on every link without being asked, as a printer reporting its status does.
    void sendUnasked(const Bytes& bytes);

    // Feeds bytes as if they arrived on a link; returns the replies in the order they go out.
    // Endpoints call this; tests of the printer's own logic may too.
    std::vector<Bytes> handle(const Bytes& incoming);
    // Endpoints note here every byte they send.
    void record(Direction direction, const Bytes& bytes);
    // Whether the command that unplugs the printer has been taken since the last call; an endpoint
    // that handled it unplugs itself.
    bool takeUnplug();

private:
    // The devices that understand commands of their own, in the order their rules are tried.
    std::array<PrinterFeature*, 5> features() const;

    mutable std::mutex mutex_;  // guards the printer's state below
    PrinterConfig config_;
    Bytes pending_;
    int unplugTriggersSeen_ = 0;
    bool unplugDue_ = false;
    std::vector<TranscriptEntry> transcript_;
    std::function<void(const Bytes&)> receivedWatcher_;
    std::unique_ptr<SettingsRecordsDevice> settingsRecords_;  // guards its own state
    std::unique_ptr<BluetoothDevice> bluetooth_;              // guards its own state
    std::unique_ptr<DirectCommandDevice> directCommands_;     // guards its own state
    std::unique_ptr<WiFiModuleDevice> wifiModule_;            // guards its own state
    std::mutex endpointsMutex_;  // guards the list only; endpoints call back under mutex_
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    // Last, so that its sending thread ends first while the endpoints' mutex still exists.
    std::unique_ptr<CaptureDevice> capture_;
};

}  // namespace korrin::vp

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// The exchanges with the embedded Wi-Fi module over the printer's open serial or USB link. It
// keeps no state beyond the link: the window decides when each exchange happens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "connection/link.h"
#include "wifi_module/module_block.h"
#include "wifi_module/module_frames.h"

namespace korrin {

class ModulePollBound;

// Called with the position of the progress bar (0 to 100) as a block exchange goes on; from the
// thread that runs the exchange.
using ModuleProgress = std::function<void(int)>;

enum class EnterOutcome {
    Entered,
    NotReady,   // the banner said "Not_Ready"; nothing more was sent
    Silent,     // no banner; the leave frame was sent
    SendFailed  // the enter frame, or the leave frame after no banner, did not go out
};
struct EnterResult {
    EnterOutcome outcome = EnterOutcome::SendFailed;
    std::string banner;  // what arrived, at most 256 bytes
};

enum class BlockExchangeOutcome {
    Done,
    NoReply,
    CutOff,  // the reply broke off before its end: what came is no block
    BadFraming,
    SendFailed  // the request did not go out: the module has nothing to answer
};

class WiFiModuleLink {
public:
    // link must be open and stay so while this object is used.
    explicit WiFiModuleLink(Link& link) : link_(link) {}

    // A failed send leaves the link's lastError saying why.
    EnterResult EnterSettingsMode();
    [[nodiscard]] WriteStatus LeaveSettingsMode();
    // Done: block holds what the module sent, its SSID cleaned up. Otherwise block is unchanged.
    BlockExchangeOutcome ReadSettingsBlock(ModuleSettingsBlock& block,
                                           const ModuleProgress& progress = {});
    // Sends block; Done: block becomes what the module reports it stored. Otherwise unchanged.
    BlockExchangeOutcome WriteSettingsBlock(ModuleSettingsBlock& block,
                                            const ModuleProgress& progress = {});
    // Sent once; no reply is read.
    [[nodiscard]] WriteStatus SendWpsRequest();
    [[nodiscard]] WriteStatus SendFactoryReset();

private:
    bool onSerial() const;
    int blockReadSize() const;
    void pause(int milliseconds) const;
    // One poll: waits up to the poll interval (no longer than the bound) for bytes on the link's
    // descriptor and reads what came; 0 when nothing did.
    int pollOnce(std::uint8_t* buffer, int capacity, const ReplyEnd& end,
                 const ModulePollBound& bound);

    Link& link_;
};

}  // namespace korrin

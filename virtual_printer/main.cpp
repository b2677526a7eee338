// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
// korrin-virtual-printer: imitates a receipt printer so Korrin can be tried without hardware.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "virtual_printer/virtual_printer.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void requestStop(int) { gStop = 1; }

constexpr const char* kUsage = R"(usage: korrin-virtual-printer [options]
  --identity TEXT      reply to the identity query (default "PX207 V123")
  --direct-command     reply as the direct-command printer
  --no-identity        ignore the identity query
  --emulation TEXT     reply to the emulation query (default "1", ESC/POS)
  --handshake MODE     correct | wrong | short | silent (default correct)
  --delay MS           wait before every reply
  --pieces N           send every reply in N pieces
  --piece-gap MS       pause between pieces
  --com N              the COM port number to print the variable for (default 1)
)";

bool parseHandshake(std::string_view text, korrin::vp::HandshakeBehaviour& behaviour) {
    using korrin::vp::HandshakeBehaviour;
    if (text == "correct") {
        behaviour = HandshakeBehaviour::Correct;
    } else if (text == "wrong") {
        behaviour = HandshakeBehaviour::Wrong;
    } else if (text == "short") {
        behaviour = HandshakeBehaviour::Short;
    } else if (text == "silent") {
        behaviour = HandshakeBehaviour::Silent;
    } else {
        return false;
    }
    return true;
}

bool parseArguments(int argc, char** argv, korrin::vp::PrinterConfig& config, int& comPort) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--direct-command") {
            config.identityReply = korrin::vp::kDirectCommandIdentityReply;
        } else if (option == "--no-identity") {
            config.identityReply.reset();
        } else if (!hasValue) {
            return false;
        } else if (option == "--identity") {
            config.identityReply = argv[++i];
        } else if (option == "--emulation") {
            config.emulationReply = argv[++i];
        } else if (option == "--handshake") {
            if (!parseHandshake(argv[++i], config.handshake)) {
                return false;
            }
        } else if (option == "--delay") {
            config.timing.delayMs = std::atoi(argv[++i]);
        } else if (option == "--pieces") {
            config.timing.pieces = std::atoi(argv[++i]);
        } else if (option == "--piece-gap") {
            config.timing.pieceGapMs = std::atoi(argv[++i]);
        } else if (option == "--com") {
            comPort = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return comPort >= 1 && comPort <= 49;
}

}  // namespace

int main(int argc, char** argv) {
    korrin::vp::PrinterConfig config;
    int comPort = 1;
    if (!parseArguments(argc, argv, config, comPort)) {
        std::cerr << kUsage;
        return 2;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    korrin::vp::VirtualPrinter printer(config);
    const std::string path = printer.serveSerial();
    std::cout << "KORRIN_COM" << comPort << '=' << path << std::endl;
    std::cerr << "Virtual printer ready. Start Korrin with:\n  KORRIN_COM" << comPort << '=' << path
              << " korrin\nand check communication on COM" << comPort << ". Ctrl+C stops.\n";
    while (gStop == 0) {
        ::pause();
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Korrin developers
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "connection/link.h"
#include "virtual_printer/stream_pump.h"

namespace korrin::vp {

// Whether the calling thread is in a network namespace that `ip netns` made (named under
// /run/netns), never the machine's own.
bool inNamedNetworkNamespace();

// A socket listening on TCP port of a loopback address (127.0.0.0/8), or of any address (0.0.0.0
// included) when the calling thread is in a named network namespace, as the tests and the demo
// make theirs; throws for any other address, or when it cannot listen there.
int listenOnPrinterAddress(const std::string& address, int port);

// A printer's network interface: a TCP port on a loopback address, or on an address inside a
// named network namespace (so nothing ever reaches the machine's real network). Connections
// are accepted one after another; each is served until Korrin closes it or the next one arrives.
class TcpEndpoint final : public Endpoint {
public:
    TcpEndpoint(VirtualPrinter& printer, const std::string& address, int port = kPrinterTcpPort);
    ~TcpEndpoint() override;
    TcpEndpoint(const TcpEndpoint&) = delete;
    TcpEndpoint& operator=(const TcpEndpoint&) = delete;

    // Sends on the connection being served, if any.
    void sendUnasked(const Bytes& bytes) override;
    // Drops the connection being served with a reset, as a printer that is switched off does.
    void resetConnection();
    // Closes the listening socket: further connections are refused; the current one is served on.
    void stopListening();

private:
    VirtualPrinter& printer_;
    int listener_ = -1;
    int wake_ = -1;
    std::thread acceptor_;
    std::mutex connectionMutex_;  // guards the connection and its pump
    int connection_ = -1;
    std::unique_ptr<StreamPump> pump_;

    void acceptConnections();
    void serve(int connection);
    void dropConnection(bool reset);
};

}  // namespace korrin::vp

#pragma once

#include <chrono>
#include <memory>

#include "net/client_transport.h"
#include "net/server_address.h"

namespace engine {
class Device;
class Log;
}  // namespace engine

namespace net {

struct TcpClientOptions {
    // Hearing nothing from the server for this long means it is gone; the
    // client sends something at least every third of it, so the server
    // thinks the same of a silent client. Wall time, not the device's clock.
    std::chrono::milliseconds keepAliveTimeout{10'000};
};

// A connection to scopa-server. It has no thread of its own: sending writes
// what the socket takes at once and keeps the rest, and the room client's
// poll at frame start finishes the connect, writes what is left, reads what
// has arrived and keeps the link alive. Nothing ever blocks the frame, except
// the name look-up of a host given by name, and the bounded flush of the
// goodbye when the transport is destroyed.
//
// Null when the host does not resolve or the connection is refused at once;
// a refusal found later reads as a closed link with cause ServiceUnreachable.
std::unique_ptr<ClientTransport> openTcpConnection(const ServerAddress& address, engine::Log& log,
                                                   TcpClientOptions options = {});

// Every later connect() of the device's room client opens a connection to
// this server.
void connectToServer(engine::Device& device, ServerAddress address, TcpClientOptions options = {});

}  // namespace net

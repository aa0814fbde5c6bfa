#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Looking the server's name up and connecting to it, together, may take
    // this long; then the link reads as closed with cause ServiceUnreachable.
    std::chrono::milliseconds connectTimeout{10'000};
};

// A connection to scopa-server. It has no thread of its own and never holds
// up the frame: sending writes what the socket takes at once and keeps the
// rest, and the room client's poll at frame start moves the connect on (the
// name is looked up off the frame loop, each address's connect is finished at
// a later poll), writes what is left, reads what has arrived and keeps the
// link alive. Only destroying an open transport waits, a bounded moment, for
// the goodbye to leave.
//
// A server that cannot be reached (a name that does not resolve, a refusal,
// no answer within the connect limit) reads as a closed link with cause
// ServiceUnreachable at a later poll.
std::unique_ptr<ClientTransport> openTcpConnection(const ServerAddress& address, engine::Log& log,
                                                   TcpClientOptions options = {});

// Every later connect() of the device's room client opens a connection to
// this server.
void connectToServer(engine::Device& device, ServerAddress address, TcpClientOptions options = {});
// The same for a service of several nodes: each connect() starts at a random
// one of them and tries the next when one cannot be reached; a node that
// sends the client on (Redirect) is followed to the node named.
void connectToServers(engine::Device& device, std::vector<ServerAddress> nodes, TcpClientOptions options = {});

// For command-line tools before they start: tries to open a connection, and
// gives the reason in a few words when none opens within the limit. Blocks.
std::optional<std::string> unreachableReason(const ServerAddress& address, std::chrono::milliseconds limit);

}  // namespace net

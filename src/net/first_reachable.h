#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "net/client_transport.h"
#include "net/server_address.h"

namespace engine {
class Log;
}

namespace net {

using OpenNode = std::function<std::unique_ptr<ClientTransport>(const ServerAddress&)>;

// A link to the first of several nodes of one room service that can be
// reached: the nodes are tried in the order given, the next when one cannot
// be reached at all, and the requests sent meanwhile are sent again to the
// next. It reads as unreachable only when every node was; once a node has
// answered, its link is the link, lost or not.
std::unique_ptr<ClientTransport> openFirstReachable(std::vector<ServerAddress> nodes, OpenNode open, engine::Log& log);

}  // namespace net

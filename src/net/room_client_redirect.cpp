// Following a Redirect: a service of several nodes answers a request for a
// room that another node holds with that node's address. The client leaves
// this node, connects there with its session's key and makes the same
// request; the game hears only the answer. A redirect while taking a held
// seat back takes the attempt there, and the seat's later attempts too.

#include "engine/log.h"
#include "net/log_text.h"
#include "net/room_client.h"

namespace net {
namespace {

// A request sent on more often than this is failed: nodes that disagree
// about where a room is must not bounce a client for ever.
constexpr int kMostRedirects = 3;

}  // namespace

void RoomClient::on(RedirectEvent& event) {
    const bool rejoining = phase_ == Phase::Rejoining;
    if (phase_ != Phase::Joining && !rejoining) {
        device_.log().warning("room client: a redirect with no join under way, ignored");
        return;
    }
    const auto node = parseServerAddress(event.address);
    if (!node) return failRedirect("to " + loggable(event.address) + ", which is no address");
    if (!redirector_) return failRedirect("to another node, which this client cannot reach");
    if (++redirects_ > kMostRedirects) return failRedirect("more than " + std::to_string(kMostRedirects) + " times");

    device_.log().info("room client: sent on to the node at " + loggable(event.address));
    // This node forgets the session; its key goes on to the next.
    send(DisconnectRequest{});
    transport_ = redirector_(*node);
    homeNode_ = *node;
    if (rejoining) {
        rejoin_->connected = false;
    } else {
        redirecting_ = true;
    }
    send(ConnectRequest{identity_.versionTag, identity_.userId, identity_.nickname, sessionKey_});
}

void RoomClient::failRedirect(const std::string& why) {
    if (phase_ == Phase::Rejoining) {
        giveUpRejoin("sent on " + why);
        return;
    }
    JoinFailedEvent failed{joining_, failure::kDirectoryUnavailable, "the room service sent this client on " + why};
    on(failed);
}

}  // namespace net

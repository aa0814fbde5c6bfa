// The way back to a held seat: after a lost link, a new connection shows the
// session's key, asks for the held seat only, and the room goes on where it
// stood. Every step waits for the next frame's poll; none holds a frame up.

#include <algorithm>

#include "engine/log.h"
#include "net/call_session.h"
#include "net/room_callbacks.h"
#include "net/room_client.h"

namespace net {
namespace {

// The first attempt comes this soon after the loss; each failed one doubles
// the wait, up to the longest.
constexpr double kFirstRetrySeconds = 0.25;
constexpr double kLongestRetrySeconds = 2.0;
// The last attempt starts this long before the room would free the seat, so
// that its request still finds the seat there.
constexpr double kRejoinMarginSeconds = 1.0;

}  // namespace

double RoomClient::rejoinSecondsLeft() const {
    if (!rejoin_) return 0.0;
    return std::max(0.0, rejoin_->giveUpAt - device_.time().time);
}

bool RoomClient::keepsSeat() {
    bool keep = false;
    // Every listener is asked, so that none misses the loss.
    notify([&keep](RoomCallbacks& c) { keep = c.KeepSeatOnLinkLoss() || keep; });
    return keep;
}

void RoomClient::on(LinkLost lost) {
    const bool held = room_.options.playerTtlMs > 0 && lost.cause == DisconnectCause::ConnectionLost;
    if (!held || !keepsSeat()) {
        endSession(lost.cause);
        return;
    }
    startRejoin();
}

void RoomClient::startRejoin() {
    phase_ = Phase::Rejoining;
    const double now = device_.time().time;
    Rejoin rejoin;
    rejoin.giveUpAt = now + room_.options.playerTtlMs / 1000.0 - kRejoinMarginSeconds;
    rejoin.nextAttemptAt = std::min(now + kFirstRetrySeconds, rejoin.giveUpAt);
    rejoin.backoff = 2 * kFirstRetrySeconds;
    rejoin_ = rejoin;
    device_.log().info("room client: the link to room " + room_.name + " is lost; taking the seat back within " +
                       std::to_string(rejoin.giveUpAt - now) + " s");
    notify([](RoomCallbacks& c) { c.OnLinkInterrupted(); });
}

void RoomClient::advanceRejoin() {
    if (phase_ != Phase::Rejoining || !rejoin_) return;
    const double now = device_.time().time;
    if (!transport_) {
        if (now >= rejoin_->nextAttemptAt) startAttempt();
    } else if (now >= rejoin_->giveUpAt + kRejoinMarginSeconds) {
        // An attempt still under way when the seat is surely gone.
        giveUpRejoin("no answer before the seat was freed");
    }
}

void RoomClient::startAttempt() {
    ++rejoin_->attempts;
    rejoin_->connected = false;
    redirects_ = 0;
    // Straight to the node of the room when a redirect named it.
    if (homeNode_ && redirector_) {
        transport_ = redirector_(*homeNode_);
    } else {
        transport_ = connector_ ? connector_() : nullptr;
    }
    if (!transport_) {
        attemptFailed();
        return;
    }
    send(ConnectRequest{identity_.versionTag, identity_.userId, identity_.nickname, sessionKey_});
}

void RoomClient::attemptFailed() {
    transport_.reset();
    // The node the room was on cannot be reached: the next attempt asks any,
    // and one that finds the room gone ends the wait.
    homeNode_.reset();
    const double now = device_.time().time;
    if (now >= rejoin_->giveUpAt) {
        giveUpRejoin("no link within the seat's time (" + std::to_string(rejoin_->attempts) + " attempts)");
        return;
    }
    rejoin_->nextAttemptAt = std::min(now + rejoin_->backoff, rejoin_->giveUpAt);
    rejoin_->backoff = std::min(2 * rejoin_->backoff, kLongestRetrySeconds);
}

void RoomClient::giveUpRejoin(std::string_view why) {
    device_.log().info("room client: gave up taking the seat back: " + std::string(why));
    // A connection that was answered gets its goodbye, so that nothing of it
    // lingers on the service.
    if (rejoin_ && rejoin_->connected) send(DisconnectRequest{});
    endSession(DisconnectCause::ConnectionLost);
}

void RoomClient::rejoinConnected(ConnectedEvent& event) {
    rejoin_->connected = true;
    sessionKey_ = event.sessionKey;
    send(JoinRoomRequest{room_.name, /*heldSeatOnly=*/true});
}

void RoomClient::completeRejoin(JoinedRoomEvent& event) {
    const RoomState before = room_;
    phase_ = Phase::InRoom;
    rejoin_.reset();
    room_ = RoomState{event.roomName, event.options,     std::move(event.players),    event.masterActor,
                      event.localActor, event.sceneGeneration, std::move(event.awayActors)};
    device_.log().info("room client: took the seat back in room " + room_.name + " as actor " +
                       std::to_string(room_.localActor));
    rejoinedGeneration_ = room_.sceneGeneration;
    const bool sameScene = room_.sceneGeneration == before.sceneGeneration;
    if (!sameScene) {
        // The room moved on to another scene meanwhile: follow it there, as
        // a latecomer does; its objects come next and wait for the load.
        objects_.clear();
        if (syncScene_ && !event.sceneName.empty()) device_.scenes().load(event.sceneName);
    }
    notify([](RoomCallbacks& c) { c.OnRejoinedRoom(); });
    if (sameScene) {
        std::erase_if(sessions_, [](const engine::Ref<CallSession>& known) { return !known; });
        const std::vector<engine::Ref<CallSession>> live = sessions_;
        for (const auto& session : live) {
            if (session) session->resume();
        }
    }
    // Whoever left for good while this device was away has left for it too.
    for (const Player& player : before.players) {
        if (player.actorNumber != room_.localActor && !playerOf(player.actorNumber)) {
            notify([&](RoomCallbacks& c) { c.OnPlayerLeftRoom(player); });
        }
    }
    if (room_.masterActor != before.masterActor) {
        if (auto master = playerOf(room_.masterActor)) notify([&](RoomCallbacks& c) { c.OnMasterClientSwitched(*master); });
    }
}

}  // namespace net

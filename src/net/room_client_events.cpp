// The receiving half of RoomClient: events applied to the client's state and
// handed to the device's callbacks, network objects and remote calls.

#include <algorithm>

#include "engine/idle.h"
#include "engine/world.h"
#include "net/network_view.h"
#include "net/room_callbacks.h"
#include "net/room_client.h"

namespace net {

void RoomClient::deliverReceived() {
    advanceRejoin();
    if (transport_) {
        for (Event& event : transport_->poll()) inbox_.emplace_back(std::move(event));
        if (!transport_->isOpen()) {
            const DisconnectCause cause = transport_->closeCause();
            if (phase_ == Phase::Rejoining) {
                attemptFailed();
            } else if (phase_ == Phase::InRoom) {
                // What arrived before the break is handed over first; the
                // room stays until then.
                transport_.reset();
                inbox_.emplace_back(LinkLost{cause});
            } else {
                endSession(cause);
            }
        }
    }
    // A scene load asked for by an event or a callback holds the rest until
    // it has been applied, at the start of a later frame.
    while (!inbox_.empty() && !device_.scenes().isLoading()) {
        Inbound next = std::move(inbox_.front());
        inbox_.pop_front();
        apply(next);
    }
}

double RoomClient::idleUntil() const {
    if (!inbox_.empty() || (transport_ && !transport_->isOpen())) return engine::kNextFrame;
    // Rejoining without a link: nothing happens until the next attempt is due.
    if (rejoin_ && !transport_) return rejoin_->nextAttemptAt;
    const std::int64_t idleMs = transport_ ? transport_->idleMs() : ClientTransport::kIdleUntilSent;
    if (idleMs == ClientTransport::kIdleUntilSent) return engine::kNoWork;
    if (idleMs <= 0) return engine::kNextFrame;
    // The link's clock counts whole milliseconds of the devices' time,
    // rounded: a millisecond less keeps the rounding on the safe side.
    return device_.time().time + static_cast<double>(idleMs - 1) / 1000.0;
}

void RoomClient::apply(Inbound& inbound) {
    if (auto* cause = std::get_if<DisconnectCause>(&inbound)) {
        on(*cause);
        return;
    }
    if (auto* lost = std::get_if<LinkLost>(&inbound)) {
        on(*lost);
        return;
    }
    std::visit([this](auto& event) { on(event); }, std::get<Event>(inbound));
}

std::optional<Player> RoomClient::playerOf(int actor) const {
    auto it = std::find_if(room_.players.begin(), room_.players.end(),
                           [actor](const Player& p) { return p.actorNumber == actor; });
    if (it == room_.players.end()) return std::nullopt;
    return *it;
}

void RoomClient::on(ConnectedEvent& event) {
    if (redirecting_) {
        // At the node a redirect named: the same request again, unseen by the game.
        redirecting_ = false;
        sessionKey_ = event.sessionKey;
        if (joinRequest_) send(*joinRequest_);
        return;
    }
    if (phase_ == Phase::Rejoining) {
        rejoinConnected(event);
        return;
    }
    phase_ = Phase::OnMaster;
    sessionKey_ = event.sessionKey;
    notify([](RoomCallbacks& c) { c.OnConnectedToMaster(); });
}

void RoomClient::on(JoinedLobbyEvent&) {
    phase_ = Phase::InLobby;
    notify([](RoomCallbacks& c) { c.OnJoinedLobby(); });
}

void RoomClient::on(JoinFailedEvent& event) {
    if (phase_ == Phase::Rejoining) {
        giveUpRejoin("the seat is gone (" + event.message + ")");
        return;
    }
    device_.log().info("room client: " + event.message);
    if (event.operation == JoinOperation::FindFriends) {
        notify([&](RoomCallbacks& c) { c.OnFindFriendsFailed(event.code, event.message); });
        return;
    }
    phase_ = phaseBeforeJoin_;
    switch (event.operation) {
        case JoinOperation::JoinRandomRoom:
            notify([&](RoomCallbacks& c) { c.OnJoinRandomFailed(event.code, event.message); });
            break;
        case JoinOperation::CreateRoom:
            notify([&](RoomCallbacks& c) { c.OnCreateRoomFailed(event.code, event.message); });
            break;
        case JoinOperation::JoinRoom:
            notify([&](RoomCallbacks& c) { c.OnJoinRoomFailed(event.code, event.message); });
            break;
        case JoinOperation::FindFriends: break;  // above
    }
}

void RoomClient::on(JoinedRoomEvent& event) {
    if (phase_ == Phase::Rejoining) {
        completeRejoin(event);
        return;
    }
    phase_ = Phase::InRoom;
    room_ = RoomState{event.roomName, event.options,     std::move(event.players),    event.masterActor,
                      event.localActor, event.sceneGeneration, std::move(event.awayActors)};
    rejoinedGeneration_ = -1;
    objects_.clear();
    objectsMade_ = 0;
    notify([](RoomCallbacks& c) { c.OnJoinedRoom(); });
    // A latecomer follows the room into the scene the master loaded; the
    // room's objects, which arrive next, then wait for that scene.
    if (syncScene_ && !event.sceneName.empty() && device_.scenes().active().name != event.sceneName) {
        device_.scenes().load(event.sceneName);
    }
}

void RoomClient::on(PlayerEnteredEvent& event) {
    room_.players.push_back(event.player);
    notify([&](RoomCallbacks& c) { c.OnPlayerEnteredRoom(event.player); });
}

void RoomClient::on(PlayerLeftEvent& event) {
    const std::optional<Player> leaver = playerOf(event.actor);
    std::erase_if(room_.players, [&](const Player& p) { return p.actorNumber == event.actor; });
    std::erase(room_.awayActors, event.actor);
    if (event.newMasterActor) room_.masterActor = *event.newMasterActor;
    if (leaver) notify([&](RoomCallbacks& c) { c.OnPlayerLeftRoom(*leaver); });
    if (event.newMasterActor) {
        if (auto master = playerOf(*event.newMasterActor)) {
            notify([&](RoomCallbacks& c) { c.OnMasterClientSwitched(*master); });
        }
    }
}

void RoomClient::on(MasterSwitchedEvent& event) {
    room_.masterActor = event.masterActor;
    if (auto master = playerOf(event.masterActor)) notify([&](RoomCallbacks& c) { c.OnMasterClientSwitched(*master); });
}

void RoomClient::on(RoomFlagsEvent& event) {
    room_.options.isOpen = event.open;
    room_.options.isVisible = event.visible;
}

void RoomClient::on(FriendListEvent& event) {
    notify([&](RoomCallbacks& c) { c.OnFriendListUpdate(event.friends); });
}

void RoomClient::on(LevelLoadedEvent& event) {
    room_.sceneGeneration = event.sceneGeneration;
    // Even the scene already shown is loaded afresh: a rematch reloads the table.
    if (syncScene_) device_.scenes().load(event.sceneName);
}

void RoomClient::on(ObjectCreatedEvent& event) {
    // A seat taken back hears of the room's objects again; those it still
    // has are kept as they are.
    if (objects_.find(event.object.viewId)) return;
    objects_.build(device_, event.object);
}

void RoomClient::on(PlayerAwayEvent& event) {
    if (!isAway(event.actor)) room_.awayActors.push_back(event.actor);
    if (auto player = playerOf(event.actor)) notify([&](RoomCallbacks& c) { c.OnPlayerAway(*player); });
}

void RoomClient::on(PlayerBackEvent& event) {
    std::erase(room_.awayActors, event.actor);
    if (auto player = playerOf(event.actor)) notify([&](RoomCallbacks& c) { c.OnPlayerBack(*player); });
}

void RoomClient::on(RpcEvent& event) {
    NetworkView* view = objects_.find(event.viewId);
    if (!view) {
        device_.log().warning("room client: dropped the call '" + event.name + "' for network object " +
                              std::to_string(event.viewId) + ", which is not in this scene");
        return;
    }
    view->receive(event.name, event.args, CallInfo{event.senderActor});
}

void RoomClient::on(DisconnectCause cause) {
    device_.log().info(std::string("room client: disconnected (") + toString(cause) + ")");
    notify([cause](RoomCallbacks& c) { c.OnDisconnected(cause); });
}

}  // namespace net

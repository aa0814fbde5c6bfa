#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "net/room_types.h"

namespace net {

// The base of components that follow the room service (the launcher, the
// room manager). Every live one on the device hears every callback, on the
// device's frame, in the order the events arrived.
class RoomCallbacks : public engine::Component {
public:
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnJoinRandomFailed(short /*code*/, std::string /*message*/) {}
    virtual void OnCreateRoomFailed(short /*code*/, std::string /*message*/) {}
    virtual void OnJoinRoomFailed(short /*code*/, std::string /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnFriendListUpdate(const std::vector<FriendInfo>& /*friends*/) {}
    // The service could not look friends up (its nodes' directory is away).
    virtual void OnFindFriendsFailed(short /*code*/, std::string /*message*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}

    // This device's link was lost in a room that holds the seat for a
    // while: true keeps the seat, and the room client tries to take it back
    // (OnLinkInterrupted now, then OnRejoinedRoom, or OnDisconnected when it
    // cannot). Asked of every live listener; any one of them may keep it.
    virtual bool KeepSeatOnLinkLoss() { return false; }
    virtual void OnLinkInterrupted() {}
    // The seat is back: same actor, and the master role if it was ours.
    virtual void OnRejoinedRoom() {}
    // Another player's link is lost and its seat held; or it took it back.
    virtual void OnPlayerAway(const Player& /*player*/) {}
    virtual void OnPlayerBack(const Player& /*player*/) {}
};

}  // namespace net

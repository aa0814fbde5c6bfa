#pragma once

#include <cstdint>

namespace net::wire {

// The second byte of every frame. Requests travel from client to service,
// events the other way; the control frames are the transports' own and never
// reach the room logic. Numbers are fixed once published: a new message gets
// a new number, never a reused one.
enum class FrameType : std::uint8_t {
    // client to service
    Connect = 0x01,
    JoinLobby = 0x02,
    JoinRandomRoom = 0x03,
    CreateRoom = 0x04,
    JoinRoom = 0x05,
    FindFriends = 0x06,
    SetRoomFlags = 0x07,
    LoadLevel = 0x08,
    Instantiate = 0x09,
    Rpc = 0x0A,
    Disconnect = 0x0B,

    // service to client
    Connected = 0x21,
    JoinedLobby = 0x22,
    JoinFailed = 0x23,
    JoinedRoom = 0x24,
    PlayerEntered = 0x25,
    PlayerLeft = 0x26,
    MasterSwitched = 0x27,
    RoomFlags = 0x28,
    FriendList = 0x29,
    LevelLoaded = 0x2A,
    ObjectCreated = 0x2B,
    RpcDelivered = 0x2C,
    PlayerAway = 0x2D,
    PlayerBack = 0x2E,
    Redirect = 0x2F,

    // either way, no payload
    KeepAlive = 0x40,
    // service to client, no payload: the server is shutting down
    GoingAway = 0x41,
};

}  // namespace net::wire

#pragma once

#include <string>

namespace net {

// Actor numbers start at 1 in every room; this one names nobody.
inline constexpr int kNoActor = -1;

// Each actor numbers its own network objects from actor * kViewIdsPerActor,
// so that ids are unique in the room without asking the service for one.
inline constexpr int kViewIdsPerActor = 1000;

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit
    int playerTtlMs = 0;  // how long a dropped player keeps its seat
    bool isVisible = true;
    bool isOpen = true;
};

struct Player {
    int actorNumber = kNoActor;
    std::string userId;
    std::string nickname;

    bool operator==(const Player&) const = default;
};

struct FriendInfo {
    std::string userId;  // as it was asked for
    bool isOnline = false;
    std::string roomName;  // empty when the friend is in no room

    bool operator==(const FriendInfo&) const = default;
};

enum class DisconnectCause {
    ClientRequest,       // this device called disconnect()
    ConnectionLost,      // the link broke without a goodbye
    ServiceUnreachable,  // no transport to the service, or it refused to open
    ServerGoingAway,     // the server said it is shutting down
};

const char* toString(DisconnectCause cause);

// Codes of the failed-join callbacks.
namespace failure {
inline constexpr short kNoRoomAvailable = 1;
inline constexpr short kRoomNotFound = 2;
inline constexpr short kRoomClosed = 3;
inline constexpr short kRoomFull = 4;
inline constexpr short kRoomNameTaken = 5;
inline constexpr short kAlreadyInRoom = 6;
inline constexpr short kTooManyRooms = 7;  // the creator's address has as many as it may
inline constexpr short kNoSeatHeld = 8;    // a join for a held seat only, and none is held for this session
// The directory that the service's nodes share cannot be reached or did not
// answer in time; what needs it is refused until it is back.
inline constexpr short kDirectoryUnavailable = 9;
}  // namespace failure

}  // namespace net

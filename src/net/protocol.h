#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/space/math.h"
#include "net/room_types.h"
#include "net/value.h"

// What travels between a client and the room service, as plain data: every
// transport carries exactly these structs, and the wire encoder turns each
// into one frame. None of them names its sender; the service knows it from
// the connection, which is what makes the sender of a call trustworthy.
namespace net {

using ConnectionId = std::uint32_t;

// A network object as every device of the room builds it.
struct NetworkObjectInfo {
    int viewId = 0;
    int ownerActor = kNoActor;
    std::string templateName;
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int group = 0;
};

// ---- client to service ----

struct ConnectRequest {
    std::string versionTag;
    std::string userId;
    std::string nickname;
    // The key the service gave this client's previous session, empty when
    // there was none: it proves the client is the one returning, so it may
    // take over that session and the seat it held.
    std::string sessionKey = {};
};
struct JoinLobbyRequest {};
struct JoinRandomRoomRequest {};
struct CreateRoomRequest {
    std::optional<std::string> name;  // none: the service picks one
    RoomOptions options;
};
struct JoinRoomRequest {
    std::string name;
    // Only the seat held for this client's session after a lost link will
    // do: refused with kNoSeatHeld rather than seated anew.
    bool heldSeatOnly = false;
};
struct FindFriendsRequest {
    std::vector<std::string> userIds;
};
// A flag left unset keeps its value.
struct SetRoomFlagsRequest {
    std::optional<bool> open;
    std::optional<bool> visible;
};
struct LoadLevelRequest {
    std::string sceneName;
};
struct InstantiateRequest {
    NetworkObjectInfo object;
    // The room scene the creator made it in; the service drops an object
    // whose scene the room has already left, since every copy would die with
    // that scene anyway.
    int sceneGeneration = 0;
};
struct RpcRequest {
    int viewId = 0;
    std::string name;
    RpcTarget target = RpcTarget::All;
    std::vector<Value> args;
};
// Leaving on purpose: the seat is freed at once, unlike a dropped link.
struct DisconnectRequest {};

using Request = std::variant<ConnectRequest, JoinLobbyRequest, JoinRandomRoomRequest, CreateRoomRequest,
                             JoinRoomRequest, FindFriendsRequest, SetRoomFlagsRequest, LoadLevelRequest,
                             InstantiateRequest, RpcRequest, DisconnectRequest>;

// ---- service to client ----

// The key of the new session, which only this client is told.
struct ConnectedEvent {
    std::string sessionKey;
};
struct JoinedLobbyEvent {};

// The requests a JoinFailed answers; a friend look-up fails only when the
// directory of the service's nodes cannot answer it.
enum class JoinOperation { JoinRandomRoom, CreateRoom, JoinRoom, FindFriends };
struct JoinFailedEvent {
    JoinOperation operation = JoinOperation::JoinRoom;
    short code = 0;
    std::string message;
};

struct JoinedRoomEvent {
    std::string roomName;
    RoomOptions options;
    std::vector<Player> players;  // join order
    int masterActor = kNoActor;
    int localActor = kNoActor;
    std::string sceneName;  // empty until the master loads one
    int sceneGeneration = 0;
    // The joiner took back the seat it held after a lost link.
    bool seatTakenBack = false;
    // Players whose seats are held for a lost link, not yet taken back.
    std::vector<int> awayActors;
};
struct PlayerEnteredEvent {
    Player player;
};
// When the master itself left, the new master comes with the departure, so
// that the remaining device is already master when it hears of it.
struct PlayerLeftEvent {
    int actor = kNoActor;
    std::optional<int> newMasterActor;
};
// A player's link was lost: its seat is held for it for `leavesInMs`.
struct PlayerAwayEvent {
    int actor = kNoActor;
    int leavesInMs = 0;
};
// A player whose seat was held took it back.
struct PlayerBackEvent {
    int actor = kNoActor;
};
struct MasterSwitchedEvent {
    int masterActor = kNoActor;
};
struct RoomFlagsEvent {
    bool open = true;
    bool visible = true;
};
struct FriendListEvent {
    std::vector<FriendInfo> friends;
};
struct LevelLoadedEvent {
    std::string sceneName;
    int sceneGeneration = 0;
};
struct ObjectCreatedEvent {
    NetworkObjectInfo object;
};
struct RpcEvent {
    int senderActor = kNoActor;
    int viewId = 0;
    std::string name;
    std::vector<Value> args;
};
// The request just made needs a room that another node of the service holds
// (or a name taken there): the client connects to that node, showing its
// session key, and makes the same request there.
struct RedirectEvent {
    std::string address;  // HOST:PORT
};
using Event = std::variant<ConnectedEvent, JoinedLobbyEvent, JoinFailedEvent, JoinedRoomEvent, PlayerEnteredEvent,
                           PlayerLeftEvent, MasterSwitchedEvent, RoomFlagsEvent, FriendListEvent, LevelLoadedEvent,
                           ObjectCreatedEvent, RpcEvent, PlayerAwayEvent, PlayerBackEvent, RedirectEvent>;

// Where the service sends its events: the transport that owns the numbered
// connections.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void deliver(ConnectionId connection, const Event& event) = 0;
    // The service has ended the connection's session for good (a newer
    // connection of the same client took it over) and forgotten it: the
    // transport closes the link, without telling the service again, and may
    // reuse the number.
    virtual void close(ConnectionId connection) = 0;
};

}  // namespace net

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/room.h"

namespace engine {
class Log;
}

namespace net {

// The room logic, transport-agnostic: it takes requests from numbered
// connections and answers through an EventSink, and keeps time only through
// the `nowMs` its transport passes in, so the same logic serves the
// in-process hub and a TCP server, and tests drive it on a virtual clock.
//
// Devices presenting different version tags live in separate worlds: rooms,
// random joins, joins by name and friend look-ups never cross a tag.
class RoomService {
public:
    RoomService(EventSink& sink, engine::Log& log);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    void handle(ConnectionId connection, Request request);
    // The link broke without a DisconnectRequest: the player keeps its seat
    // for the room's time-to-live.
    void connectionLost(ConnectionId connection, std::int64_t nowMs);
    // Frees the seats whose time-to-live has run out.
    void advance(std::int64_t nowMs);
    // When advance() next has a seat to free, if any seat is held.
    std::optional<std::int64_t> nextSeatExpiryMs() const;

    std::size_t roomCount() const { return rooms_.size(); }

private:
    struct Session {
        std::string versionTag;
        std::string userId;
        std::string nickname;
        Room* room = nullptr;
        int actor = kNoActor;
    };

    void on(ConnectionId connection, Session& session, JoinLobbyRequest request);
    void on(ConnectionId connection, Session& session, JoinRandomRoomRequest request);
    void on(ConnectionId connection, Session& session, CreateRoomRequest request);
    void on(ConnectionId connection, Session& session, JoinRoomRequest request);
    void on(ConnectionId connection, Session& session, FindFriendsRequest request);
    void on(ConnectionId connection, Session& session, SetRoomFlagsRequest request);
    void on(ConnectionId connection, Session& session, LoadLevelRequest request);
    void on(ConnectionId connection, Session& session, InstantiateRequest request);
    void on(ConnectionId connection, Session& session, RpcRequest request);
    void on(ConnectionId connection, Session& session, DisconnectRequest request);
    void on(ConnectionId connection, Session& session, ConnectRequest request);

    Room* findRoom(const std::string& versionTag, const std::string& name) const;
    std::string freshRoomName(const std::string& versionTag);
    bool refuseWhileInRoom(ConnectionId connection, const Session& session, JoinOperation operation);
    void seat(ConnectionId connection, Session& session, Room& room);
    Room* roomOf(const Session& session, std::string_view operation) const;
    FriendInfo lookUp(const std::string& versionTag, const std::string& userId) const;
    void removeEmptyRooms();

    EventSink& sink_;
    engine::Log& log_;
    std::map<ConnectionId, Session> sessions_;
    std::vector<std::unique_ptr<Room>> rooms_;  // creation order: random joins fill the oldest first
    int roomsNamed_ = 0;
};

}  // namespace net

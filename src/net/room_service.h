#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol.h"
#include "net/rate_limited_log.h"
#include "net/room.h"

namespace engine {
class Log;
}

namespace net {

// Bounds the service puts on what clients ask for, so that no client can make
// a room outlive its players by much or make one that costs every joiner.
struct ServiceLimits {
    // The longest a dropped player's seat is held, whatever the room asked.
    int maxPlayerTtlMs = 60'000;
    // Network objects one scene of a room may hold; every one is replayed to
    // each latecomer.
    std::size_t maxObjectsPerScene = 64;
    // Rooms alive at once that were made from one origin (an address group,
    // for the TCP server); 0 for no bound.
    int maxRoomsPerOrigin = 0;
    // Seats in any room, whatever its own limit (0 means none): the player
    // list every joiner is sent holds at most this many.
    int maxSeatsPerRoom = 100;
};

// The room logic, transport-agnostic: it takes requests from numbered
// connections and answers through an EventSink, and keeps time only through
// the `nowMs` its transport passes in, so the same logic serves the
// in-process hub and a TCP server, and tests drive it on a virtual clock.
//
// Connection numbers are dense: a transport hands out the lowest free one
// and reuses a number only after telling the service the connection is gone
// (connectionLost, a DisconnectRequest, or a close the service asked for).
//
// Devices presenting different version tags live in separate worlds: rooms,
// random joins, joins by name and friend look-ups never cross a tag. Every
// look-up a request makes is indexed, so that a request costs the same with
// ten rooms and sessions as with tens of thousands.
class RoomService {
public:
    RoomService(EventSink& sink, engine::Log& log, ServiceLimits limits = {});
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // A new connection, from an origin that the rooms-per-origin bound counts.
    void connectionOpened(ConnectionId connection, std::string origin);
    void handle(ConnectionId connection, Request request, std::int64_t nowMs);
    // The link broke without a DisconnectRequest: the player keeps its seat
    // for the room's time-to-live.
    void connectionLost(ConnectionId connection, std::int64_t nowMs);
    // Frees the seats whose time-to-live has run out.
    void advance(std::int64_t nowMs);
    // When advance() next has a seat to free, if any seat is held.
    std::optional<std::int64_t> nextSeatExpiryMs() const;
    // Tells the count of refusal lines left out of the log, if any.
    void flushLog() {
        refusals_.flush();
        roomLines_.flush();
    }

    std::size_t roomCount() const { return rooms_.size(); }
    // Whether the connection's session has a seat in a room.
    bool isSeated(ConnectionId connection) const {
        return connection < connections_.size() && connections_[connection].session &&
               connections_[connection].session->room != nullptr;
    }

private:
    struct Session {
        std::string versionTag;
        std::string userId;
        std::string userKey;  // the user id upper-cased: friend codes ignore case
        std::string nickname;
        std::string sessionKey;
        Room* room = nullptr;
        int actor = kNoActor;
    };
    struct Connection {
        bool open = false;
        std::string origin;
        std::optional<Session> session;
    };
    // Everything under one version tag.
    struct World {
        std::unordered_map<std::string, Room*> roomsByName;
        // The rooms a random join may seat someone in, by creation: the
        // oldest fill first.
        std::map<std::uint64_t, Room*> takingRandomJoins;
        std::unordered_multimap<std::string, ConnectionId> sessionsByUser;
        bool empty() const { return roomsByName.empty() && sessionsByUser.empty(); }
    };
    struct Expiry {
        std::uint64_t room;
        int actor;
    };

    void connect(ConnectionId connection, ConnectRequest request, std::int64_t nowMs);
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

    Connection* slot(ConnectionId connection);
    World& world(const std::string& versionTag) { return worlds_[versionTag]; }
    Room* findRoom(const std::string& versionTag, const std::string& name);
    std::string freshRoomName(const std::string& versionTag);
    std::string freshSessionKey();
    bool refuseWhileInRoom(ConnectionId connection, const Session& session, JoinOperation operation);
    void seat(ConnectionId connection, Session& session, Room& room);
    Room* roomOf(const Session& session, std::string_view operation);
    FriendInfo lookUp(const World& world, const std::string& userId) const;
    // Keeps the session's seat for its time-to-live and forgets the session.
    void endSession(ConnectionId connection, std::int64_t nowMs, bool seatKept);
    // After anything that may change who is in a room or its flags: keeps the
    // random-join index true, and removes the room once it is empty.
    void reindex(Room& room);

    EventSink& sink_;
    engine::Log& log_;
    RateLimitedLog refusals_;
    // Any client can make and leave rooms at will, so these lines are bounded too.
    RateLimitedLog roomLines_;
    ServiceLimits limits_;
    std::vector<Connection> connections_;  // by connection number
    std::unordered_map<std::string, World> worlds_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, int> roomsByOrigin_;
    std::unordered_map<std::string, ConnectionId> sessionsByKey_;
    std::multimap<std::int64_t, Expiry> expiries_;  // held seats by the time they go
    std::uint64_t roomsMade_ = 0;
    std::uint64_t roomsNamed_ = 0;
};

}  // namespace net

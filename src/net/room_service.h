#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/protocol.h"
#include "net/rate_limited_log.h"
#include "net/room.h"
#include "net/room_directory.h"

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
    // Several nodes of the service share a directory: rooms that another node
    // holds are found there (the client is sent to that node), random rooms
    // are claimed there, friends are looked up across the nodes, and what
    // this node holds is published to it. Null, the default: one node alone.
    void useDirectory(RoomDirectory* directory) { directory_ = directory; }
    // Publishes every session and room again, for a directory that was away.
    void publishEverything();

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
        // Tells this session from a later one on the same connection, for
        // the directory's answers that come after it ended.
        std::uint64_t serial = 0;
        int waitingForDirectory = 0;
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
        // Names of rooms about to be made here, while the directory takes them.
        std::unordered_set<std::string> namesBeingTaken;
        bool empty() const { return roomsByName.empty() && sessionsByUser.empty() && namesBeingTaken.empty(); }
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
    void makeRoom(ConnectionId connection, Session& session, const std::string& name, RoomOptions options);
    bool refuseTooManyRooms(ConnectionId connection);
    Room* roomOf(const Session& session, std::string_view operation);
    FriendInfo lookUp(const World& world, const std::string& userId) const;
    // Keeps the session's seat for its time-to-live and forgets the session.
    void endSession(ConnectionId connection, std::int64_t nowMs, bool seatKept);
    // After anything that may change who is in a room or its flags: keeps the
    // random-join index true, and removes the room once it is empty.
    void reindex(Room& room);

    // With a directory, in room_service_directory.cpp.
    // Counts one more answer the session waits for; false, with the request
    // refused, when it waits for too many already.
    bool mayAsk(ConnectionId connection, Session& session, JoinOperation operation);
    // A callback for the directory's answer that reaches the session only if
    // it is still the one that asked; `gone` takes the answer otherwise.
    template <class Then, class Gone>
    auto whenAnswered(ConnectionId connection, const Session& session, Then then, Gone gone);
    template <class Then>
    auto whenAnswered(ConnectionId connection, const Session& session, Then then);
    Session* stillAsking(ConnectionId connection, std::uint64_t serial);
    void refuseUnavailable(ConnectionId connection, JoinOperation operation, const std::string& why);
    void randomFromDirectory(ConnectionId connection, Session& session, int attempt);
    void joinElsewhere(ConnectionId connection, Session& session, JoinRoomRequest request);
    void createThroughDirectory(ConnectionId connection, Session& session, std::string name, bool named,
                                RoomOptions options, int attempt);
    void friendsFromDirectory(ConnectionId connection, Session& session, FindFriendsRequest request);
    void publishUser(const std::string& versionTag, const std::string& userKey);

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
    std::uint64_t sessionsMade_ = 0;
    RoomDirectory* directory_ = nullptr;
};

}  // namespace net

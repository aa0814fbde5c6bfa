/*
 * Turns requests from numbered connections into sessions, rooms and seats, and answers through the
 * event sink. Until a connection has a session, handle() accepts nothing but a ConnectRequest;
 * after that it passes requests to the on() overload for their type. Look-ups go through indexes
 * kept beside the maps that own the data, so a change to who sits in a room is followed by
 * reindex(), which may destroy the room. A dropped seat can leave an entry in expiries_, which
 * advance() works off as the caller's clock moves on.
 */
#include "net/room_service.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <random>

#include "engine/log.h"
#include "net/log_text.h"
#include "net/user_key.h"

namespace net {
namespace {

constexpr std::size_t kSessionKeyBytes = 16;

// A key is 16 bytes written as 32 hex digits, in lower case as freshSessionKey() writes them.
// Other text, an empty key or upper-case digits included, fails here, and connect() then makes a
// fresh key instead of refusing the client.
bool isSessionKey(std::string_view text) {
    return text.size() == 2 * kSessionKeyBytes &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

RoomService::RoomService(EventSink& sink, engine::Log& log, ServiceLimits limits)
    : sink_(sink), log_(log), refusals_(log, "lines about refused requests"),
      roomLines_(log, "lines about rooms made, left or taken over", 50.0, 200), limits_(limits) {}

RoomService::~RoomService() = default;

// Null for a number out of range or a connection that is not open. The pointer goes into
// connections_, so it must not be kept across connectionOpened(), which may resize the vector.
RoomService::Connection* RoomService::slot(ConnectionId connection) {
    if (connection >= connections_.size() || !connections_[connection].open) return nullptr;
    return &connections_[connection];
}

void RoomService::connectionOpened(ConnectionId connection, std::string origin) {
    if (connection >= connections_.size()) connections_.resize(connection + 1);
    connections_[connection] = Connection{true, std::move(origin), std::nullopt};
}

void RoomService::handle(ConnectionId connection, Request request, std::int64_t nowMs) {
    Connection* c = slot(connection);
    if (!c) {
        log_.warning("a request on connection " + std::to_string(connection) + ", which is not open");
        return;
    }
    if (!c->session) {
        if (auto* connect = std::get_if<ConnectRequest>(&request)) {
            this->connect(connection, std::move(*connect), nowMs);
        } else {
            refusals_.warning("connection " + std::to_string(connection) + " sent a request before connecting");
        }
        return;
    }
    if (std::holds_alternative<DisconnectRequest>(request)) {
        endSession(connection, nowMs, /*seatKept=*/false);
        return;
    }
    // The overload is chosen by the type the request holds, so every request type needs an on(),
    // even one dealt with above. The session passed along lives in connections_ and is gone once
    // endSession() has run for it.
    std::visit([&](auto& operation) { on(connection, *c->session, std::move(operation)); }, request);
}

void RoomService::connectionLost(ConnectionId connection, std::int64_t nowMs) {
    Connection* c = slot(connection);
    if (!c) return;
    if (c->session) endSession(connection, nowMs, /*seatKept=*/true);
    *c = Connection{};
}

std::optional<std::int64_t> RoomService::nextSeatExpiryMs() const {
    // A seat taken back since still has its entry: an early answer is safe.
    if (expiries_.empty()) return std::nullopt;
    return expiries_.begin()->first;
}

void RoomService::advance(std::int64_t nowMs) {
    while (!expiries_.empty() && expiries_.begin()->first <= nowMs) {
        // Copied, because the erase below takes the entry with it. It names the room by serial and
        // not by pointer: serials are not reused, so a room removed in the meantime is simply not
        // found.
        const Expiry due = expiries_.begin()->second;
        expiries_.erase(expiries_.begin());
        // A seat taken back, or dropped again later, is not due; expire() knows.
        if (auto it = rooms_.find(due.room); it != rooms_.end()) {
            Room& room = *it->second;
            room.expire(due.actor, nowMs);
            reindex(room);
        }
    }
}

// Each byte becomes two digits, high half first: 0xa7 gives 'a', then '7'. Sixteen bytes make the
// 32 characters isSessionKey() asks for, so the client can present the key again.
std::string RoomService::freshSessionKey() {
    static constexpr char kHex[] = "0123456789abcdef";
    // The system's generator, fit for secrets: one call for the whole key.
    std::array<unsigned char, kSessionKeyBytes> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::random_device fallback;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(fallback());
    }
    std::string key;
    key.reserve(2 * kSessionKeyBytes);
    for (const unsigned char byte : bytes) {
        key += kHex[byte >> 4];
        key += kHex[byte & 0xf];
    }
    return key;
}

// User ids are nicknames here, shared by different people and known to every
// opponent, so a user id alone proves nothing. A client proves it is the one
// that held a session by the session's key, which only that client was told:
// with it, a new connection takes over the old session's place (the old link
// is closed, its seat held as for a drop) and may take the held seat back.
void RoomService::connect(ConnectionId connection, ConnectRequest request, std::int64_t nowMs) {
    Session session{std::move(request.versionTag), std::move(request.userId), "", std::move(request.nickname), "",
                    nullptr, kNoActor, ++sessionsMade_};
    session.userKey = userKeyOf(session.userId);
    if (isSessionKey(request.sessionKey)) {
        const auto live = sessionsByKey_.find(request.sessionKey);
        // A well-formed key with no live session is taken as it is. After a dropped link the
        // session is gone, but its seat may still be held, and Room::reclaim() is given this key
        // when the client asks for that seat.
        if (live == sessionsByKey_.end()) {
            session.sessionKey = std::move(request.sessionKey);
        } else if (const Session& old = *connections_[live->second].session;
                   old.versionTag == session.versionTag && old.userKey == session.userKey) {
            // Copied out because endSession() erases the entry `live` points to and resets the
            // session `old` refers to; neither may be used after it. When the live session has
            // another tag or user, this branch is skipped, that session stays, and the newcomer
            // gets a fresh key.
            const ConnectionId superseded = live->second;
            roomLines_.info("connection " + std::to_string(connection) + " takes over the session of connection " +
                            std::to_string(superseded));
            endSession(superseded, nowMs, /*seatKept=*/true);
            // The slot is cleared before the sink is told to close, so that a connectionLost() for
            // this number afterwards finds nothing open and ends no session a second time.
            connections_[superseded] = Connection{};
            sink_.close(superseded);
            session.sessionKey = std::move(request.sessionKey);
        }
    }
    if (session.sessionKey.empty()) session.sessionKey = freshSessionKey();

    world(session.versionTag).sessionsByUser.emplace(session.userKey, connection);
    // emplace would leave an existing entry as it is, so the key must be free by now: it is fresh,
    // had no live session, or was released by endSession().
    sessionsByKey_.emplace(session.sessionKey, connection);
    const std::string key = session.sessionKey;
    connections_[connection].session = std::move(session);
    const Session& made = *connections_[connection].session;
    publishUser(made.versionTag, made.userKey);
    sink_.deliver(connection, ConnectedEvent{key});
}

void RoomService::endSession(ConnectionId connection, std::int64_t nowMs, bool seatKept) {
    Session session = std::move(*connections_[connection].session);
    connections_[connection].session.reset();
    sessionsByKey_.erase(session.sessionKey);
    World& w = world(session.versionTag);
    const auto [first, last] = w.sessionsByUser.equal_range(session.userKey);
    // Several connections may share a user key, so the entry is picked by connection number;
    // erasing by key would make the user's other sessions look offline too.
    const auto mine = std::find_if(first, last, [&](const auto& entry) { return entry.second == connection; });
    if (mine != last) w.sessionsByUser.erase(mine);

    if (Room* room = session.room) {
        if (!seatKept) {
            room->leave(session.actor);
        } else if (const auto leavesAt = room->drop(session.actor, nowMs)) {
            expiries_.emplace(*leavesAt, Expiry{room->serial(), session.actor});
        }
        // `w` must not be used from here on: reindex() may remove the room and, with it, the
        // world.
        reindex(*room);
    }
    publishUser(session.versionTag, session.userKey);
    // Looked up afresh, since reindex() may already have erased this world. It goes once it holds
    // no room, no session and no name being taken, so that tags no longer in use do not pile up.
    if (auto it = worlds_.find(session.versionTag); it != worlds_.end() && it->second.empty()) worlds_.erase(it);
}

// May destroy the room passed in, so a caller must not touch it afterwards unless it knows that
// someone still has a seat there.
void RoomService::reindex(Room& room) {
    auto worldIt = worlds_.find(room.versionTag());
    if (worldIt == worlds_.end()) return;  // cannot be: a room keeps its world
    World& w = worldIt->second;
    if (!room.isEmpty()) {
        if (room.takesRandomJoins()) {
            w.takingRandomJoins.emplace(room.serial(), &room);
        } else {
            w.takingRandomJoins.erase(room.serial());
        }
        if (directory_) directory_->publishRoom(room.versionTag(), room.name(), room.takesRandomJoins());
        return;
    }
    if (directory_) directory_->publishRoom(room.versionTag(), room.name(), std::nullopt);
    roomLines_.info("room " + loggable(room.name()) + " is empty and removed");
    w.takingRandomJoins.erase(room.serial());
    w.roomsByName.erase(room.name());
    if (auto count = roomsByOrigin_.find(room.origin()); count != roomsByOrigin_.end() && --count->second <= 0) {
        roomsByOrigin_.erase(count);
    }
    rooms_.erase(room.serial());  // `room` is gone from here on
    if (w.empty()) worlds_.erase(worldIt);
}

void RoomService::on(ConnectionId connection, Session&, ConnectRequest) {
    refusals_.warning("connection " + std::to_string(connection) + " is already connected");
}

void RoomService::on(ConnectionId connection, Session& session, JoinLobbyRequest) {
    if (session.room) {
        refusals_.warning("connection " + std::to_string(connection) + " asked for the lobby from inside a room");
        return;
    }
    sink_.deliver(connection, JoinedLobbyEvent{});
}

bool RoomService::refuseWhileInRoom(ConnectionId connection, const Session& session, JoinOperation operation) {
    if (!session.room) return false;
    sink_.deliver(connection, JoinFailedEvent{operation, failure::kAlreadyInRoom, "already in a room"});
    return true;
}

void RoomService::on(ConnectionId connection, Session& session, JoinRandomRoomRequest) {
    if (refuseWhileInRoom(connection, session, JoinOperation::JoinRandomRoom)) return;
    if (directory_) {
        randomFromDirectory(connection, session, 0);
        return;
    }
    World& w = world(session.versionTag);
    if (w.takingRandomJoins.empty()) {
        sink_.deliver(connection,
                      JoinFailedEvent{JoinOperation::JoinRandomRoom, failure::kNoRoomAvailable, "no open room to join"});
        return;
    }
    // The index is ordered by serial: with rooms 3 and 7 open to random joins, room 3 is taken.
    // seat() then reindexes it, which removes it from the index once it takes no more.
    seat(connection, session, *w.takingRandomJoins.begin()->second);
}

void RoomService::on(ConnectionId connection, Session& session, CreateRoomRequest request) {
    if (refuseWhileInRoom(connection, session, JoinOperation::CreateRoom)) return;
    const bool named = request.name && !request.name->empty();
    std::string name = named ? *request.name : freshRoomName(session.versionTag);
    // A name still being registered with the directory has no room yet, so findRoom() alone would
    // let two requests go after the same name.
    if (findRoom(session.versionTag, name) || world(session.versionTag).namesBeingTaken.contains(name)) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::CreateRoom, failure::kRoomNameTaken,
                                                  "a room named " + name + " already exists"});
        return;
    }
    if (refuseTooManyRooms(connection)) return;
    if (directory_) {
        createThroughDirectory(connection, session, std::move(name), named, request.options, 0);
        return;
    }
    makeRoom(connection, session, name, request.options);
}

bool RoomService::refuseTooManyRooms(ConnectionId connection) {
    const std::string& origin = connections_[connection].origin;
    if (limits_.maxRoomsPerOrigin <= 0) return false;
    const auto count = roomsByOrigin_.find(origin);
    // The count is of rooms alive, since reindex() lowers it as they go. With a bound of 3, an
    // origin with 2 rooms may make a third, and one with 3 is refused.
    if (count == roomsByOrigin_.end() || count->second < limits_.maxRoomsPerOrigin) return false;
    refusals_.warning("refused a room to connection " + std::to_string(connection) + ": its address has " +
                      std::to_string(count->second) + " rooms already");
    sink_.deliver(connection,
                  JoinFailedEvent{JoinOperation::CreateRoom, failure::kTooManyRooms, "too many rooms from this address"});
    return true;
}

void RoomService::makeRoom(ConnectionId connection, Session& session, const std::string& name, RoomOptions options) {
    const std::string& origin = connections_[connection].origin;
    // A wish for 90,000 ms under a limit of 60,000 becomes 60,000, and a negative one becomes 0.
    // The limit itself must not be negative, as std::clamp needs its bounds in order.
    options.playerTtlMs = std::clamp(options.playerTtlMs, 0, limits_.maxPlayerTtlMs);
    const std::uint64_t serial = ++roomsMade_;
    auto made = std::make_unique<Room>(
        Room::Setup{serial, name, session.versionTag, origin, options, limits_.maxObjectsPerScene,
                    limits_.maxSeatsPerRoom},
        sink_, refusals_);
    Room& room = *made;
    rooms_.emplace(serial, std::move(made));
    world(session.versionTag).roomsByName.emplace(name, &room);
    ++roomsByOrigin_[origin];
    roomLines_.info("room " + loggable(name) + " created for " + loggable(session.versionTag));
    // The room must be in both maps and counted before this call: seat() ends in reindex(), which
    // works on those entries. Until someone is seated the room is empty, and a reindex() before
    // that would remove it.
    seat(connection, session, room);
}

void RoomService::on(ConnectionId connection, Session& session, JoinRoomRequest request) {
    if (refuseWhileInRoom(connection, session, JoinOperation::JoinRoom)) return;
    Room* room = findRoom(session.versionTag, request.name);
    if (!room && directory_) {
        joinElsewhere(connection, session, std::move(request));
        return;
    }
    if (!room) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::JoinRoom, failure::kRoomNotFound,
                                                  "no room named " + request.name});
        return;
    }
    // A held seat is its owner's whatever the room's flags now say.
    if (const int actor = room->reclaim(connection, session.userId, session.sessionKey); actor != kNoActor) {
        roomLines_.info("connection " + std::to_string(connection) + " took back its seat in room " +
                        loggable(room->name()) + " as actor " + std::to_string(actor));
        session.room = room;
        session.actor = actor;
        reindex(*room);
        publishUser(session.versionTag, session.userKey);
    } else if (request.heldSeatOnly) {
        // A client that asked for its held seat must not come in as a newcomer, so this case
        // stands before the ones that can lead to seat().
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::JoinRoom, failure::kNoSeatHeld,
                                                  "no seat is held for this session in room " + request.name});
    } else if (!room->options().isOpen) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::JoinRoom, failure::kRoomClosed,
                                                  "room " + request.name + " is closed"});
    } else if (room->isFull()) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::JoinRoom, failure::kRoomFull,
                                                  "room " + request.name + " is full"});
    } else {
        seat(connection, session, *room);
    }
}

// Does not check whether the room is open or full; that is left to the callers. The player goes in
// without an actor number, and join() returns the one it got. The index follows the join, which
// may have changed whether the room takes random joins, and the user is published last, when the
// session already names its room.
void RoomService::seat(ConnectionId connection, Session& session, Room& room) {
    session.room = &room;
    session.actor = room.join(connection, Player{kNoActor, session.userId, session.nickname}, session.sessionKey);
    reindex(room);
    publishUser(session.versionTag, session.userKey);
}

void RoomService::on(ConnectionId connection, Session& session, FindFriendsRequest request) {
    if (directory_) {
        friendsFromDirectory(connection, session, std::move(request));
        return;
    }
    FriendListEvent answer;
    answer.friends.reserve(request.userIds.size());
    const World& w = world(session.versionTag);
    for (std::string& userId : request.userIds) answer.friends.push_back(lookUp(w, userId));
    sink_.deliver(connection, answer);
}

// The look-up ignores case through the user key, but the answer carries the id as it was asked.
// With two sessions under one key, one in no room and one in room-4, the answer is online in
// room-4; with no session it is offline with an empty room name.
FriendInfo RoomService::lookUp(const World& w, const std::string& userId) const {
    FriendInfo info{userId, false, ""};
    const auto [first, last] = w.sessionsByUser.equal_range(userKeyOf(userId));
    for (auto it = first; it != last; ++it) {
        info.isOnline = true;
        // Two people may share a name: the one in a room is the one to find.
        if (const Room* room = connections_[it->second].session->room) {
            info.roomName = room->name();
            break;
        }
    }
    return info;
}

Room* RoomService::roomOf(const Session& session, std::string_view operation) {
    if (!session.room) {
        refusals_.warning("refused " + std::string(operation) + " from " + loggable(session.userId) +
                          ", who is in no room");
    }
    return session.room;
}

void RoomService::on(ConnectionId, Session& session, SetRoomFlagsRequest request) {
    if (Room* room = roomOf(session, "a change of room flags")) {
        room->setFlags(session.actor, request);
        reindex(*room);
    }
}

void RoomService::on(ConnectionId, Session& session, LoadLevelRequest request) {
    if (Room* room = roomOf(session, "a scene load")) room->loadLevel(session.actor, request.sceneName);
}

void RoomService::on(ConnectionId, Session& session, InstantiateRequest request) {
    if (Room* room = roomOf(session, "a network object")) room->instantiate(session.actor, std::move(request));
}

void RoomService::on(ConnectionId, Session& session, RpcRequest request) {
    if (Room* room = session.room) {
        room->relay(session.actor, std::move(request));
    } else {
        // Called for its log line alone. The description is built from the request's name, so that
        // work is left to the refused case and spared for calls that go through.
        roomOf(session, "the call " + loggable(request.name));
    }
}

void RoomService::on(ConnectionId, Session&, DisconnectRequest) {}  // handled before the visit

Room* RoomService::findRoom(const std::string& versionTag, const std::string& name) {
    const auto w = worlds_.find(versionTag);
    if (w == worlds_.end()) return nullptr;
    const auto room = w->second.roomsByName.find(name);
    return room == w->second.roomsByName.end() ? nullptr : room->second;
}

// The counter is shared by all tags and does not go back. With no directory, if it stands at 4 and
// a client has named its own room room-5, the loop passes that over and gives room-6.
std::string RoomService::freshRoomName(const std::string& versionTag) {
    std::string name;
    do {
        ++roomsNamed_;
        name = directory_ ? directory_->freshRoomName(roomsNamed_) : "room-" + std::to_string(roomsNamed_);
    } while (findRoom(versionTag, name));
    return name;
}

}  // namespace net

#include "net/room_service.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace net {
namespace {

// The game upper-cases friend codes, but a typed code should not depend on it.
bool sameUserId(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

}  // namespace

RoomService::RoomService(EventSink& sink, engine::Log& log) : sink_(sink), log_(log) {}

RoomService::~RoomService() = default;

void RoomService::handle(ConnectionId connection, Request request) {
    auto it = sessions_.find(connection);
    if (it == sessions_.end()) {
        if (auto* connect = std::get_if<ConnectRequest>(&request)) {
            sessions_.emplace(connection,
                              Session{std::move(connect->versionTag), std::move(connect->userId),
                                      std::move(connect->nickname)});
            sink_.deliver(connection, ConnectedEvent{});
        } else {
            log_.warning("connection " + std::to_string(connection) + " sent a request before connecting");
        }
        return;
    }
    // Only a departure can leave a room empty. Scanning every room after
    // every call instead made the relay cost grow with the number of rooms.
    const bool mayEmptyARoom = std::holds_alternative<DisconnectRequest>(request);
    std::visit([&](auto& operation) { on(connection, it->second, std::move(operation)); }, request);
    if (mayEmptyARoom) removeEmptyRooms();
}

void RoomService::connectionLost(ConnectionId connection, std::int64_t nowMs) {
    auto it = sessions_.find(connection);
    if (it == sessions_.end()) return;
    if (Room* room = it->second.room) room->drop(it->second.actor, nowMs);
    sessions_.erase(it);
    removeEmptyRooms();
}

void RoomService::advance(std::int64_t nowMs) {
    for (const auto& room : rooms_) room->expireSeats(nowMs);
    removeEmptyRooms();
}

std::optional<std::int64_t> RoomService::nextSeatExpiryMs() const {
    std::optional<std::int64_t> soonest;
    for (const auto& room : rooms_) {
        for (const Room::Seat& seat : room->seats()) {
            if (!seat.active && (!soonest || seat.leavesAtMs < *soonest)) soonest = seat.leavesAtMs;
        }
    }
    return soonest;
}

void RoomService::removeEmptyRooms() {
    std::erase_if(rooms_, [this](const std::unique_ptr<Room>& room) {
        if (!room->isEmpty()) return false;
        log_.info("room " + room->name() + " is empty and removed");
        return true;
    });
}

void RoomService::on(ConnectionId connection, Session&, ConnectRequest) {
    log_.warning("connection " + std::to_string(connection) + " is already connected");
}

void RoomService::on(ConnectionId connection, Session& session, JoinLobbyRequest) {
    if (session.room) {
        log_.warning("connection " + std::to_string(connection) + " asked for the lobby from inside a room");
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
    for (const auto& room : rooms_) {
        const RoomOptions& options = room->options();
        if (room->versionTag() == session.versionTag && options.isOpen && options.isVisible && !room->isFull()) {
            seat(connection, session, *room);
            return;
        }
    }
    sink_.deliver(connection,
                  JoinFailedEvent{JoinOperation::JoinRandomRoom, failure::kNoRoomAvailable, "no open room to join"});
}

void RoomService::on(ConnectionId connection, Session& session, CreateRoomRequest request) {
    if (refuseWhileInRoom(connection, session, JoinOperation::CreateRoom)) return;
    std::string name = request.name && !request.name->empty() ? *request.name : freshRoomName(session.versionTag);
    if (findRoom(session.versionTag, name)) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::CreateRoom, failure::kRoomNameTaken,
                                                  "a room named " + name + " already exists"});
        return;
    }
    rooms_.push_back(std::make_unique<Room>(name, session.versionTag, request.options, sink_, log_));
    log_.info("room " + name + " created for " + session.versionTag);
    seat(connection, session, *rooms_.back());
}

void RoomService::on(ConnectionId connection, Session& session, JoinRoomRequest request) {
    if (refuseWhileInRoom(connection, session, JoinOperation::JoinRoom)) return;
    Room* room = findRoom(session.versionTag, request.name);
    if (!room) {
        sink_.deliver(connection, JoinFailedEvent{JoinOperation::JoinRoom, failure::kRoomNotFound,
                                                  "no room named " + request.name});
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

void RoomService::seat(ConnectionId connection, Session& session, Room& room) {
    session.room = &room;
    session.actor = room.join(connection, session.userId, session.nickname);
}

void RoomService::on(ConnectionId connection, Session& session, FindFriendsRequest request) {
    FriendListEvent answer;
    for (const std::string& userId : request.userIds) answer.friends.push_back(lookUp(session.versionTag, userId));
    sink_.deliver(connection, std::move(answer));
}

FriendInfo RoomService::lookUp(const std::string& versionTag, const std::string& userId) const {
    FriendInfo info{userId, false, ""};
    for (const auto& [connection, other] : sessions_) {
        if (other.versionTag != versionTag || !sameUserId(other.userId, userId)) continue;
        info.isOnline = true;
        // The same user on two devices: the one in a room is the one to find.
        if (other.room) {
            info.roomName = other.room->name();
            break;
        }
    }
    return info;
}

Room* RoomService::roomOf(const Session& session, std::string_view operation) const {
    if (!session.room) {
        log_.warning("refused " + std::string(operation) + " from " + session.userId + ", who is in no room");
    }
    return session.room;
}

void RoomService::on(ConnectionId, Session& session, SetRoomFlagsRequest request) {
    if (Room* room = roomOf(session, "a change of room flags")) room->setFlags(session.actor, request);
}

void RoomService::on(ConnectionId, Session& session, LoadLevelRequest request) {
    if (Room* room = roomOf(session, "a scene load")) room->loadLevel(session.actor, request.sceneName);
}

void RoomService::on(ConnectionId, Session& session, InstantiateRequest request) {
    if (Room* room = roomOf(session, "a network object")) room->instantiate(session.actor, std::move(request));
}

void RoomService::on(ConnectionId, Session& session, RpcRequest request) {
    if (Room* room = roomOf(session, "the call '" + request.name + "'")) room->relay(session.actor, std::move(request));
}

void RoomService::on(ConnectionId connection, Session& session, DisconnectRequest) {
    if (session.room) session.room->leave(session.actor);
    sessions_.erase(connection);
}

Room* RoomService::findRoom(const std::string& versionTag, const std::string& name) const {
    for (const auto& room : rooms_) {
        if (room->versionTag() == versionTag && room->name() == name) return room.get();
    }
    return nullptr;
}

std::string RoomService::freshRoomName(const std::string& versionTag) {
    std::string name;
    do {
        name = "room-" + std::to_string(++roomsNamed_);
    } while (findRoom(versionTag, name));
    return name;
}

}  // namespace net

// The room service as one node of several that share a directory: the
// requests that may need a room of another node ask the directory first, and
// whatever changes who is where is published to it.

#include "engine/log.h"
#include "net/log_text.h"
#include "net/room_service.h"
#include "net/user_key.h"

namespace net {
namespace {

// Directory answers one session may wait for at once. A game waits for one;
// more only let a client queue work on the directory.
constexpr int kMostWaitingPerSession = 4;
// Claims and names tried again when the room found is no longer usable (it
// filled or closed meanwhile) or a made-up name is taken elsewhere.
constexpr int kMostAttempts = 3;

}  // namespace

RoomService::Session* RoomService::stillAsking(ConnectionId connection, std::uint64_t serial) {
    Connection* c = slot(connection);
    if (!c || !c->session || c->session->serial != serial) return nullptr;
    return &*c->session;
}

bool RoomService::mayAsk(ConnectionId connection, Session& session, JoinOperation operation) {
    if (session.waitingForDirectory >= kMostWaitingPerSession) {
        refusals_.warning("connection " + std::to_string(connection) + " asked the directory for more than " +
                          std::to_string(kMostWaitingPerSession) + " answers at once");
        sink_.deliver(connection, JoinFailedEvent{operation, failure::kDirectoryUnavailable,
                                                  "too many requests waiting for the room directory"});
        return false;
    }
    ++session.waitingForDirectory;
    return true;
}

template <class Then, class Gone>
auto RoomService::whenAnswered(ConnectionId connection, const Session& session, Then then, Gone gone) {
    return [this, connection, serial = session.serial, then = std::move(then),
            gone = std::move(gone)](auto... answer) mutable {
        Session* asking = stillAsking(connection, serial);
        // It left, or its link did, before the answer came.
        if (!asking) return gone(std::move(answer)...);
        --asking->waitingForDirectory;
        then(connection, *asking, std::move(answer)...);
    };
}

template <class Then>
auto RoomService::whenAnswered(ConnectionId connection, const Session& session, Then then) {
    return whenAnswered(connection, session, std::move(then), [](auto&&...) {});
}

void RoomService::refuseUnavailable(ConnectionId connection, JoinOperation operation, const std::string& why) {
    sink_.deliver(connection, JoinFailedEvent{operation, failure::kDirectoryUnavailable,
                                              "the room directory is unavailable: " + why});
}

void RoomService::randomFromDirectory(ConnectionId connection, Session& session, int attempt) {
    if (!mayAsk(connection, session, JoinOperation::JoinRandomRoom)) return;
    auto done = [this, attempt](ConnectionId id, Session& asking, DirectoryAnswer answer) {
        if (refuseWhileInRoom(id, asking, JoinOperation::JoinRandomRoom)) return;
        switch (answer.kind) {
            case DirectoryAnswer::Kind::Unavailable:
                refuseUnavailable(id, JoinOperation::JoinRandomRoom, answer.message);
                return;
            case DirectoryAnswer::Kind::Elsewhere:
                sink_.deliver(id, RedirectEvent{answer.address});
                return;
            case DirectoryAnswer::Kind::Here:
                if (Room* room = findRoom(asking.versionTag, answer.room); room && room->takesRandomJoins()) {
                    seat(id, asking, *room);
                    return;
                }
                // It filled, closed or emptied since it was published; the
                // claim took it out of the directory, so the next is another.
                if (attempt + 1 < kMostAttempts) {
                    randomFromDirectory(id, asking, attempt + 1);
                    return;
                }
                break;
            case DirectoryAnswer::Kind::None: break;
        }
        sink_.deliver(id, JoinFailedEvent{JoinOperation::JoinRandomRoom, failure::kNoRoomAvailable,
                                          "no open room to join"});
    };
    directory_->claimRandomRoom(session.versionTag, session.sessionKey, whenAnswered(connection, session, done));
}

void RoomService::joinElsewhere(ConnectionId connection, Session& session, JoinRoomRequest request) {
    if (!mayAsk(connection, session, JoinOperation::JoinRoom)) return;
    const std::string asked = request.name;
    auto done = [this, request](ConnectionId id, Session& asking, DirectoryAnswer answer) {
        const std::string& name = request.name;
        if (answer.kind == DirectoryAnswer::Kind::Elsewhere && !asking.room) {
            sink_.deliver(id, RedirectEvent{answer.address});
        } else if (answer.kind == DirectoryAnswer::Kind::Unavailable && !asking.room) {
            refuseUnavailable(id, JoinOperation::JoinRoom, answer.message);
        } else if (findRoom(asking.versionTag, name) || asking.room) {
            // Made here while the directory was asked, or the session went
            // into another room meanwhile: answered as here.
            on(id, asking, request);
        } else {
            sink_.deliver(id, JoinFailedEvent{JoinOperation::JoinRoom, failure::kRoomNotFound, "no room named " + name});
        }
    };
    directory_->locateRoom(session.versionTag, asked, whenAnswered(connection, session, done));
}

void RoomService::createThroughDirectory(ConnectionId connection, Session& session, std::string name, bool named,
                                         RoomOptions options, int attempt) {
    if (!mayAsk(connection, session, JoinOperation::CreateRoom)) return;
    // Nobody here may make a room of this name while the directory takes it.
    world(session.versionTag).namesBeingTaken.insert(name);
    auto done = [this, name, named, options, attempt](ConnectionId id, Session& asking, DirectoryAnswer answer) {
        World& w = world(asking.versionTag);
        w.namesBeingTaken.erase(name);
        const bool registered = answer.kind == DirectoryAnswer::Kind::Here;
        if (refuseWhileInRoom(id, asking, JoinOperation::CreateRoom) || refuseTooManyRooms(id)) {
            if (registered) directory_->publishRoom(asking.versionTag, name, std::nullopt);
            return;
        }
        switch (answer.kind) {
            case DirectoryAnswer::Kind::Unavailable:
                refuseUnavailable(id, JoinOperation::CreateRoom, answer.message);
                return;
            case DirectoryAnswer::Kind::Elsewhere:
                if (named) {
                    // That node answers that the name is taken, as this one would.
                    sink_.deliver(id, RedirectEvent{answer.address});
                } else if (attempt + 1 < kMostAttempts) {
                    createThroughDirectory(id, asking, freshRoomName(asking.versionTag), false, options, attempt + 1);
                } else {
                    sink_.deliver(id, JoinFailedEvent{JoinOperation::CreateRoom, failure::kRoomNameTaken,
                                                      "no free room name found"});
                }
                return;
            case DirectoryAnswer::Kind::None:
            case DirectoryAnswer::Kind::Here: break;
        }
        makeRoom(id, asking, name, options);
    };
    // A maker gone before the answer leaves no name behind, here or in the
    // directory, where random joins would be sent to a room that never was.
    auto gone = [this, versionTag = session.versionTag, name](DirectoryAnswer answer) {
        world(versionTag).namesBeingTaken.erase(name);
        if (answer.kind == DirectoryAnswer::Kind::Here) directory_->publishRoom(versionTag, name, std::nullopt);
    };
    // Its maker alone in it, active: as Room::takesRandomJoins will find it.
    const bool takesRandomJoins = options.isOpen && options.isVisible && options.maxPlayers != 1;
    directory_->registerRoom(session.versionTag, name, takesRandomJoins,
                             whenAnswered(connection, session, std::move(done), std::move(gone)));
}

void RoomService::friendsFromDirectory(ConnectionId connection, Session& session, FindFriendsRequest request) {
    if (!mayAsk(connection, session, JoinOperation::FindFriends)) return;
    std::vector<std::string> keys;
    keys.reserve(request.userIds.size());
    for (const std::string& userId : request.userIds) keys.push_back(userKeyOf(userId));
    auto done = [this, ids = std::move(request.userIds)](ConnectionId id, Session& asking,
                                                         std::optional<std::vector<DirectoryFriend>> elsewhere,
                                                         std::string why) {
        if (!elsewhere || elsewhere->size() != ids.size()) {
            refuseUnavailable(id, JoinOperation::FindFriends, why);
            return;
        }
        // This node's own sessions are known here first hand.
        FriendListEvent answer;
        const World& w = world(asking.versionTag);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            FriendInfo info = lookUp(w, ids[i]);
            const DirectoryFriend& there = (*elsewhere)[i];
            info.isOnline = info.isOnline || there.isOnline;
            if (info.roomName.empty()) info.roomName = there.roomName;
            answer.friends.push_back(std::move(info));
        }
        sink_.deliver(id, answer);
    };
    directory_->findFriends(session.versionTag, keys, whenAnswered(connection, session, std::move(done)));
}

void RoomService::publishUser(const std::string& versionTag, const std::string& userKey) {
    if (!directory_) return;
    const auto w = worlds_.find(versionTag);
    std::optional<PublishedUser> user;
    if (w != worlds_.end()) {
        const auto [first, last] = w->second.sessionsByUser.equal_range(userKey);
        for (auto it = first; it != last; ++it) {
            const Session& session = *connections_[it->second].session;
            if (!user) user = PublishedUser{session.nickname, ""};
            // Two people may share a name: the one in a room is the one to find.
            if (session.room) {
                user = PublishedUser{session.nickname, session.room->name()};
                break;
            }
        }
    }
    directory_->publishUser(versionTag, userKey, user);
}

void RoomService::publishEverything() {
    if (!directory_) return;
    for (const auto& [versionTag, w] : worlds_) {
        for (auto it = w.sessionsByUser.begin(); it != w.sessionsByUser.end();
             it = w.sessionsByUser.equal_range(it->first).second) {
            publishUser(versionTag, it->first);
        }
        for (const auto& [name, room] : w.roomsByName) {
            directory_->publishRoom(versionTag, name, room->takesRandomJoins());
        }
    }
}

}  // namespace net

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/room_types.h"

namespace net {

// What the directory says about a room, or why it said nothing.
struct DirectoryAnswer {
    enum class Kind {
        Unavailable,  // the directory cannot be reached, or did not answer in time
        None,         // no such room (or, for a random join, none open)
        Here,         // on this node: `room`
        Elsewhere,    // on the node at `address`
    };
    Kind kind = Kind::Unavailable;
    std::string room;
    std::string address;
    std::string message;  // for Unavailable: why, in words a client may be told
};

// A user's entry in the friend look-up of other nodes.
struct DirectoryFriend {
    bool isOnline = false;
    std::string roomName;
};

// What one user looks like from other nodes: the nickname of one of its
// sessions here, and the room of the one that is in a room, if any.
struct PublishedUser {
    std::string nickname;
    std::string roomName;
    bool operator==(const PublishedUser&) const = default;
};

// The room service's view of the directory that several nodes of the service
// share: which node holds which room, which random rooms are open, and who is
// connected where. Every question is answered later, on the service's own
// thread, through the callback given; nothing here blocks. With no directory
// the service is a single node and never asks.
//
// Names are per version tag, as in the service; user ids come upper-cased.
class RoomDirectory {
public:
    using Answer = std::function<void(DirectoryAnswer)>;
    using FriendsAnswer = std::function<void(std::optional<std::vector<DirectoryFriend>>, std::string why)>;

    virtual ~RoomDirectory() = default;

    // Takes the oldest open random room of any node for this session: first
    // one claimed for it by another node's redirect, if any. A room taken is
    // offered to nobody else until its node publishes it open again. Elsewhere
    // when it is on another node, which will seat this session there.
    virtual void claimRandomRoom(const std::string& versionTag, const std::string& sessionKey, Answer done) = 0;
    // Where a room of that name is, on a node other than this one.
    virtual void locateRoom(const std::string& versionTag, const std::string& name, Answer done) = 0;
    // Takes the name for a room of this node: Here once it is taken,
    // Elsewhere when another node holds a room of that name. A room that will
    // take random joins once its maker is in is offered to them at once, so
    // that nobody who asks after the maker heard of it misses it.
    virtual void registerRoom(const std::string& versionTag, const std::string& name, bool takesRandomJoins,
                              Answer done) = 0;
    // The users, by upper-cased id, as the other nodes know them, in the
    // order asked; none when the directory cannot answer.
    virtual void findFriends(const std::string& versionTag, const std::vector<std::string>& userKeys,
                             FriendsAnswer done) = 0;
    // A room name no other node makes up, for rooms made with no name.
    virtual std::string freshRoomName(std::uint64_t number) const = 0;

    // What this node holds now; the directory writes the changes when it can,
    // and all of it again after it was away. None: gone.
    virtual void publishUser(const std::string& versionTag, const std::string& userKey,
                             const std::optional<PublishedUser>& user) = 0;
    // A registered room: whether random joins may be offered it. None: gone.
    virtual void publishRoom(const std::string& versionTag, const std::string& name,
                             std::optional<bool> takesRandomJoins) = 0;
};

}  // namespace net

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol.h"

namespace net {

class RateLimitedLog;

// One room: its seats in join order, the master client, the scene the master
// loaded and the network objects made in it. Everything the room tells its
// members goes out from here, in the order the room accepted it, which is the
// one order every member sees.
class Room {
public:
    struct Seat {
        Player player;
        ConnectionId connection = 0;
        // The session key of the client seated here, which may take the seat
        // back after a drop.
        std::string sessionKey;
        bool active = true;  // false: dropped, seat kept until leavesAtMs
        std::int64_t leavesAtMs = 0;
        bool droppedAsMaster = false;
    };

    struct Setup {
        std::uint64_t serial = 0;  // unique for the service's lifetime; creation order
        std::string name;
        std::string versionTag;
        std::string origin;  // the address group of its creator
        RoomOptions options;
        std::size_t maxObjects = 0;  // 0: no bound
        int maxSeats = 0;            // above the room's own limit; 0: no bound
    };

    // Its log lines all answer what a client sent, so they go out at a bounded rate.
    Room(Setup setup, EventSink& sink, RateLimitedLog& log);

    std::uint64_t serial() const { return setup_.serial; }
    const std::string& name() const { return setup_.name; }
    const std::string& versionTag() const { return setup_.versionTag; }
    const std::string& origin() const { return setup_.origin; }
    const RoomOptions& options() const { return setup_.options; }
    const std::vector<Seat>& seats() const { return seats_; }
    bool isFull() const;
    bool isEmpty() const { return seats_.empty(); }
    bool hasActivePlayer() const;
    // Open, visible, not full and someone there to play with.
    bool takesRandomJoins() const;

    // Seats the connection, tells it the room as it stands (scene and
    // objects included) and tells the others it came in. Returns its actor.
    int join(ConnectionId connection, const Player& who, std::string sessionKey);
    // The client whose session key held a dropped seat takes it back, with
    // its actor number and, if it was master when it dropped, the master
    // role. The others hear that the player is back (and of the master's
    // return); for them the player never left the room. kNoActor when no
    // held seat has that key and user.
    int reclaim(ConnectionId connection, const std::string& userId, const std::string& sessionKey);
    // Leaving on purpose frees the seat at once.
    void leave(int actor);
    // A dropped link keeps the seat for the player time-to-live, and the
    // others hear the player is away; returns when the seat is due to go,
    // or none when it went at once.
    std::optional<std::int64_t> drop(int actor, std::int64_t nowMs);
    // Frees the seat if it is still held and its time has come.
    void expire(int actor, std::int64_t nowMs);

    void setFlags(int sender, const SetRoomFlagsRequest& request);
    void loadLevel(int sender, const std::string& sceneName);
    void instantiate(int sender, InstantiateRequest request);
    void relay(int sender, RpcRequest request);

private:
    Seat* seatOf(int actor);
    bool allowMasterOnly(int sender, std::string_view operation) const;
    bool masterIsActive() const;
    int firstActiveActor() const;
    void tellJoiner(const Seat& joiner, bool seatTakenBack);
    void send(const Seat& seat, const Event& event);
    void broadcast(const Event& event, int exceptActor = kNoActor);
    std::string refusal(std::string_view what) const;

    Setup setup_;
    EventSink& sink_;
    RateLimitedLog& log_;
    std::vector<Seat> seats_;
    int masterActor_ = kNoActor;
    int nextActor_ = 1;
    std::string sceneName_;
    int sceneGeneration_ = 0;
    std::vector<NetworkObjectInfo> objects_;  // of the current scene, for late joiners
};

}  // namespace net

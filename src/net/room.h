#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol.h"

namespace engine {
class Log;
}

namespace net {

// One room: its seats in join order, the master client, the scene the master
// loaded and the network objects made in it. Everything the room tells its
// members goes out from here, in the order the room accepted it, which is the
// one order every member sees.
class Room {
public:
    struct Seat {
        Player player;
        ConnectionId connection = 0;
        bool active = true;  // false: dropped, seat kept until leavesAtMs
        std::int64_t leavesAtMs = 0;
    };

    Room(std::string name, std::string versionTag, RoomOptions options, EventSink& sink, engine::Log& log);

    const std::string& name() const { return name_; }
    const std::string& versionTag() const { return versionTag_; }
    const RoomOptions& options() const { return options_; }
    const std::vector<Seat>& seats() const { return seats_; }
    bool isFull() const;
    bool isEmpty() const { return seats_.empty(); }

    // Seats the connection, tells it the room as it stands (scene and
    // objects included) and tells the others it came in. Returns its actor.
    int join(ConnectionId connection, std::string userId, std::string nickname);
    // Leaving on purpose frees the seat at once.
    void leave(int actor);
    // A dropped link keeps the seat for the player time-to-live.
    void drop(int actor, std::int64_t nowMs);
    void expireSeats(std::int64_t nowMs);

    void setFlags(int sender, const SetRoomFlagsRequest& request);
    void loadLevel(int sender, const std::string& sceneName);
    void instantiate(int sender, InstantiateRequest request);
    void relay(int sender, RpcRequest request);

private:
    Seat* seatOf(int actor);
    bool allowMasterOnly(int sender, std::string_view operation) const;
    bool masterIsActive() const;
    int firstActiveActor() const;
    void send(const Seat& seat, Event event);
    void broadcast(const Event& event, int exceptActor = kNoActor);

    std::string name_;
    std::string versionTag_;
    RoomOptions options_;
    EventSink& sink_;
    engine::Log& log_;
    std::vector<Seat> seats_;
    int masterActor_ = kNoActor;
    int nextActor_ = 1;
    std::string sceneName_;
    int sceneGeneration_ = 0;
    std::vector<NetworkObjectInfo> objects_;  // of the current scene, for late joiners
};

}  // namespace net

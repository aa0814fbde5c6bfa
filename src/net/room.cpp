#include "net/room.h"

#include <algorithm>

#include "engine/log.h"

namespace net {

Room::Room(std::string name, std::string versionTag, RoomOptions options, EventSink& sink, engine::Log& log)
    : name_(std::move(name)), versionTag_(std::move(versionTag)), options_(options), sink_(sink), log_(log) {}

bool Room::isFull() const {
    return options_.maxPlayers > 0 && static_cast<int>(seats_.size()) >= options_.maxPlayers;
}

Room::Seat* Room::seatOf(int actor) {
    auto it = std::find_if(seats_.begin(), seats_.end(), [actor](const Seat& s) { return s.player.actorNumber == actor; });
    return it == seats_.end() ? nullptr : &*it;
}

bool Room::masterIsActive() const {
    return std::any_of(seats_.begin(), seats_.end(),
                       [this](const Seat& s) { return s.player.actorNumber == masterActor_ && s.active; });
}

int Room::firstActiveActor() const {
    auto it = std::find_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.active; });
    return it == seats_.end() ? kNoActor : it->player.actorNumber;
}

void Room::send(const Seat& seat, Event event) {
    if (seat.active) sink_.deliver(seat.connection, std::move(event));
}

void Room::broadcast(const Event& event, int exceptActor) {
    for (const Seat& seat : seats_) {
        if (seat.player.actorNumber != exceptActor) send(seat, event);
    }
}

bool Room::allowMasterOnly(int sender, std::string_view operation) const {
    if (sender == masterActor_) return true;
    log_.warning("room " + name_ + ": refused " + std::string(operation) + " from actor " + std::to_string(sender) +
                 ", who is not the master client");
    return false;
}

int Room::join(ConnectionId connection, std::string userId, std::string nickname) {
    const int actor = nextActor_++;
    seats_.push_back(Seat{Player{actor, std::move(userId), std::move(nickname)}, connection});
    // A room whose master dropped has nobody to load scenes or deal; the
    // newcomer takes the role rather than wait for the old seat to expire.
    const bool takesMaster = !masterIsActive();
    if (takesMaster) masterActor_ = actor;

    std::vector<Player> players;
    for (const Seat& seat : seats_) players.push_back(seat.player);
    const Seat& joiner = seats_.back();
    send(joiner, JoinedRoomEvent{name_, options_, players, masterActor_, actor, sceneName_, sceneGeneration_});
    for (const NetworkObjectInfo& object : objects_) send(joiner, ObjectCreatedEvent{object});

    broadcast(PlayerEnteredEvent{joiner.player}, actor);
    if (takesMaster && seats_.size() > 1) broadcast(MasterSwitchedEvent{actor}, actor);
    return actor;
}

void Room::leave(int actor) {
    auto it = std::find_if(seats_.begin(), seats_.end(), [actor](const Seat& s) { return s.player.actorNumber == actor; });
    if (it == seats_.end()) return;
    seats_.erase(it);
    std::optional<int> newMaster;
    if (actor == masterActor_ && !seats_.empty()) {
        const int active = firstActiveActor();
        masterActor_ = active != kNoActor ? active : seats_.front().player.actorNumber;
        newMaster = masterActor_;
    }
    broadcast(PlayerLeftEvent{actor, newMaster});
}

void Room::drop(int actor, std::int64_t nowMs) {
    Seat* seat = seatOf(actor);
    if (!seat) return;
    if (options_.playerTtlMs <= 0) {
        leave(actor);
        return;
    }
    seat->active = false;
    seat->leavesAtMs = nowMs + options_.playerTtlMs;
    // The others cannot wait for an absent master to deal or load scenes.
    if (actor == masterActor_) {
        const int successor = firstActiveActor();
        if (successor == kNoActor) return;
        masterActor_ = successor;
        broadcast(MasterSwitchedEvent{successor});
    }
}

void Room::expireSeats(std::int64_t nowMs) {
    std::vector<int> expired;
    for (const Seat& seat : seats_) {
        if (!seat.active && seat.leavesAtMs <= nowMs) expired.push_back(seat.player.actorNumber);
    }
    for (int actor : expired) leave(actor);
}

void Room::setFlags(int sender, const SetRoomFlagsRequest& request) {
    if (!allowMasterOnly(sender, "a change of the room flags")) return;
    options_.isOpen = request.open.value_or(options_.isOpen);
    options_.isVisible = request.visible.value_or(options_.isVisible);
    broadcast(RoomFlagsEvent{options_.isOpen, options_.isVisible});
}

void Room::loadLevel(int sender, const std::string& sceneName) {
    if (!allowMasterOnly(sender, "the scene load '" + sceneName + "'")) return;
    sceneName_ = sceneName;
    ++sceneGeneration_;
    // The objects of the old scene die with it on every device.
    objects_.clear();
    // The master has begun the load itself.
    broadcast(LevelLoadedEvent{sceneName_, sceneGeneration_}, sender);
}

void Room::instantiate(int sender, InstantiateRequest request) {
    NetworkObjectInfo& object = request.object;
    if (object.viewId / kViewIdsPerActor != sender || object.viewId % kViewIdsPerActor == 0) {
        log_.warning("room " + name_ + ": refused object id " + std::to_string(object.viewId) + " from actor " +
                     std::to_string(sender) + ", outside its range");
        return;
    }
    if (request.sceneGeneration != sceneGeneration_) {
        log_.info("room " + name_ + ": dropped object " + std::to_string(object.viewId) +
                  " made in a scene the room has left");
        return;
    }
    object.ownerActor = sender;
    objects_.push_back(object);
    broadcast(ObjectCreatedEvent{object}, sender);
}

void Room::relay(int sender, RpcRequest request) {
    RpcEvent event{sender, request.viewId, std::move(request.name), std::move(request.args)};
    switch (request.target) {
        case RpcTarget::All:
            broadcast(event, sender);
            break;
        case RpcTarget::MasterClient:
            // The master ran its own call already.
            if (sender == masterActor_) break;
            if (Seat* master = seatOf(masterActor_)) send(*master, std::move(event));
            break;
    }
}

}  // namespace net

/*
 * Keeps one room's seats, master, scene and objects, and turns what members ask for into events
 * for the seats. A seat is added by join(), marked inactive by drop(), and then either revived by
 * reclaim() or removed by expire(); leave() removes it directly. Inactive seats stay in the list
 * but are sent nothing, so a returning player gets the whole room again, as a newcomer does. State
 * is changed before it is announced, because the events and the choice of who receives them are
 * read from it.
 */
#include "net/room.h"

#include <algorithm>

#include "net/log_text.h"
#include "net/rate_limited_log.h"

namespace net {

Room::Room(Setup setup, EventSink& sink, RateLimitedLog& log) : setup_(std::move(setup)), sink_(sink), log_(log) {}

// Held seats count as well as active ones, and the lower of the two bounds decides: with
// maxPlayers 4 and maxSeats 3 the room is full at three seats. A bound of 0 is ignored.
bool Room::isFull() const {
    const int seats = static_cast<int>(seats_.size());
    const int maxPlayers = setup_.options.maxPlayers;
    return (maxPlayers > 0 && seats >= maxPlayers) || (setup_.maxSeats > 0 && seats >= setup_.maxSeats);
}

bool Room::hasActivePlayer() const {
    return std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.active; });
}

bool Room::takesRandomJoins() const {
    return setup_.options.isOpen && setup_.options.isVisible && !isFull() && hasActivePlayer();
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

void Room::send(const Seat& seat, const Event& event) {
    if (seat.active) sink_.deliver(seat.connection, event);
}

void Room::broadcast(const Event& event, int exceptActor) {
    for (const Seat& seat : seats_) {
        if (seat.player.actorNumber != exceptActor) send(seat, event);
    }
}

std::string Room::refusal(std::string_view what) const { return "room " + loggable(name()) + ": refused " + std::string(what); }

bool Room::allowMasterOnly(int sender, std::string_view operation) const {
    if (sender == masterActor_) return true;
    log_.warning(refusal(operation) + " from actor " + std::to_string(sender) + ", who is not the master client");
    return false;
}

// The joiner must already be seated and active: the player list is built from the seats, and
// send() skips an inactive one. The room goes out before its objects, which follow in the order
// they were made.
void Room::tellJoiner(const Seat& joiner, bool seatTakenBack) {
    JoinedRoomEvent joined{name(), options(), {}, masterActor_, joiner.player.actorNumber, sceneName_, sceneGeneration_,
                           seatTakenBack, {}};
    joined.players.reserve(seats_.size());
    for (const Seat& seat : seats_) {
        joined.players.push_back(seat.player);
        if (!seat.active) joined.awayActors.push_back(seat.player.actorNumber);
    }
    send(joiner, joined);
    for (const NetworkObjectInfo& object : objects_) send(joiner, ObjectCreatedEvent{object});
}

int Room::join(ConnectionId connection, const Player& who, std::string sessionKey) {
    // Numbers only go up, so a newcomer never gets the number of a player who left.
    const int actor = nextActor_++;
    seats_.push_back(Seat{Player{actor, who.userId, who.nickname}, connection, std::move(sessionKey)});
    // A room whose master dropped has nobody to load scenes or deal; the
    // newcomer takes the role rather than wait for the old seat to expire.
    const bool takesMaster = !masterIsActive();
    if (takesMaster) masterActor_ = actor;

    const Seat& joiner = seats_.back();
    tellJoiner(joiner, /*seatTakenBack=*/false);
    broadcast(PlayerEnteredEvent{joiner.player}, actor);
    if (takesMaster && seats_.size() > 1) broadcast(MasterSwitchedEvent{actor}, actor);
    return actor;
}

int Room::reclaim(ConnectionId connection, const std::string& userId, const std::string& sessionKey) {
    // An empty key proves nothing, and would otherwise match a held seat stored without one.
    if (sessionKey.empty()) return kNoActor;
    auto it = std::find_if(seats_.begin(), seats_.end(), [&](const Seat& s) {
        return !s.active && s.sessionKey == sessionKey && s.player.userId == userId;
    });
    if (it == seats_.end()) return kNoActor;
    Seat& seat = *it;
    seat.active = true;
    seat.connection = connection;
    const int actor = seat.player.actorNumber;
    // If actor 1 drops as master and 2 takes over, 1 gets the role back on return. If nobody took
    // over, 1 is still master and, its seat being active again by now, no switch is announced. The
    // last test covers another player returning while the master is away.
    const bool takesMaster = (seat.droppedAsMaster && masterActor_ != actor) || !masterIsActive();
    seat.droppedAsMaster = false;
    if (takesMaster) masterActor_ = actor;
    tellJoiner(seat, /*seatTakenBack=*/true);
    broadcast(PlayerBackEvent{actor}, actor);
    if (takesMaster) broadcast(MasterSwitchedEvent{actor}, actor);
    return actor;
}

void Room::leave(int actor) {
    auto it = std::find_if(seats_.begin(), seats_.end(), [actor](const Seat& s) { return s.player.actorNumber == actor; });
    if (it == seats_.end()) return;
    // Erased first, so the leaver is neither told of its own departure nor picked as the new
    // master.
    seats_.erase(it);
    std::optional<int> newMaster;
    if (actor == masterActor_ && !seats_.empty()) {
        const int active = firstActiveActor();
        // With nobody active, the role passes to the oldest held seat, so the master still names a
        // seat in the room; the next player to join or return then takes it over.
        masterActor_ = active != kNoActor ? active : seats_.front().player.actorNumber;
        newMaster = masterActor_;
    }
    broadcast(PlayerLeftEvent{actor, newMaster});
}

std::optional<std::int64_t> Room::drop(int actor, std::int64_t nowMs) {
    Seat* seat = seatOf(actor);
    if (!seat) return std::nullopt;
    if (options().playerTtlMs <= 0) {
        leave(actor);
        return std::nullopt;
    }
    // Marked inactive first, so the broadcasts skip this seat and the search for a successor
    // cannot find it.
    seat->active = false;
    // A drop at 10000 with a time-to-live of 5000 is due at 15000.
    seat->leavesAtMs = nowMs + options().playerTtlMs;
    const std::int64_t leavesAt = seat->leavesAtMs;
    broadcast(PlayerAwayEvent{actor, options().playerTtlMs});
    // The others cannot wait for an absent master to deal or load scenes.
    if (actor == masterActor_) {
        seat->droppedAsMaster = true;
        const int successor = firstActiveActor();
        if (successor != kNoActor) {
            masterActor_ = successor;
            broadcast(MasterSwitchedEvent{successor});
        }
    }
    return leavesAt;
}

void Room::expire(int actor, std::int64_t nowMs) {
    const Seat* seat = seatOf(actor);
    // A due time from an earlier drop may be out of date. If the seat due at 15000 was taken back
    // and dropped again at 12000, it is now due at 17000, and a call at 15000 leaves it alone.
    if (seat && !seat->active && seat->leavesAtMs <= nowMs) leave(actor);
}

void Room::setFlags(int sender, const SetRoomFlagsRequest& request) {
    if (!allowMasterOnly(sender, "a change of the room flags")) return;
    setup_.options.isOpen = request.open.value_or(setup_.options.isOpen);
    setup_.options.isVisible = request.visible.value_or(setup_.options.isVisible);
    broadcast(RoomFlagsEvent{setup_.options.isOpen, setup_.options.isVisible});
}

void Room::loadLevel(int sender, const std::string& sceneName) {
    if (!allowMasterOnly(sender, "the scene load " + loggable(sceneName))) return;
    sceneName_ = sceneName;
    // The new number lets instantiate() recognise objects made before their creator heard of this
    // load.
    ++sceneGeneration_;
    // The objects of the old scene die with it on every device.
    objects_.clear();
    // The master has begun the load itself.
    broadcast(LevelLoadedEvent{sceneName_, sceneGeneration_}, sender);
}

void Room::instantiate(int sender, InstantiateRequest request) {
    NetworkObjectInfo& object = request.object;
    const std::string what = "object " + std::to_string(object.viewId) + " (" + loggable(object.templateName) +
                             ") from actor " + std::to_string(sender);
    // Dividing an id by kViewIdsPerActor must give its creator, so two actors cannot pick the same
    // id. Were the constant 1000, actor 2 would have 2001 to 2999; 2000 is refused for its zero
    // remainder.
    if (object.viewId / kViewIdsPerActor != sender || object.viewId % kViewIdsPerActor == 0) {
        log_.warning(refusal(what) + ": its id is outside the actor's range");
        return;
    }
    if (request.sceneGeneration != sceneGeneration_) {
        log_.info("room " + loggable(name()) + ": dropped " + what + ", made in a scene the room has left");
        return;
    }
    const bool taken = std::any_of(objects_.begin(), objects_.end(),
                                   [&](const NetworkObjectInfo& o) { return o.viewId == object.viewId; });
    if (taken) {
        log_.warning(refusal(what) + ": that id is taken");
        return;
    }
    // Every object is replayed to every latecomer, so their number is bounded.
    if (setup_.maxObjects > 0 && objects_.size() >= setup_.maxObjects) {
        log_.warning(refusal(what) + ": the scene holds " + std::to_string(objects_.size()) + " objects already");
        return;
    }
    // The owner is the actor who sent the request, whatever the request itself says.
    object.ownerActor = sender;
    objects_.push_back(object);
    broadcast(ObjectCreatedEvent{object}, sender);
}

void Room::relay(int sender, RpcRequest request) {
    const Event event = RpcEvent{sender, request.viewId, std::move(request.name), std::move(request.args)};
    switch (request.target) {
        case RpcTarget::All:
            // The sender is left out because it has run the call already.
            broadcast(event, sender);
            break;
        case RpcTarget::MasterClient:
            // The master ran its own call already.
            if (sender == masterActor_) break;
            // If the master's seat is only being held, send() delivers nothing and the call is not
            // kept for later.
            if (Seat* master = seatOf(masterActor_)) send(*master, event);
            break;
    }
}

}  // namespace net

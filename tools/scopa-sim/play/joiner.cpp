/*
 * Drives one extra player through a search for a random game, one frame at a time. A plan resets
 * the script, a matching anchor sets the arrival time, and update then connects, watches where the
 * player ends up and walks away when its patience runs out. Being adopted stops the script midway.
 * A small watcher on the device notes the seating at the moment of joining, which later frames
 * could no longer tell.
 */
#include "play/joiner.h"

#include "net/room_callbacks.h"
#include "net/room_client.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "rules/match_setup.h"

namespace scopa::sim {

// Hears how the joiner's device is seated, as the seat is taken: later
// events (a master leaving the room) must not colour what the service did
// at the join.
class SeatWatcher : public net::RoomCallbacks {
public:
    void OnJoinedRoom() override {
        const net::RoomClient& client = net::roomClient(device());
        // Being master of a room that counts just this player is normal; being master while it
        // counts others means none of them was live.
        if (client.roomPlayerCount() > 1 && client.isMasterClient()) seatedWithNobodyLive = true;
    }

    bool seatedWithNobodyLive = false;
};

Joiner::Joiner(Station& station) : station_(station) {
    engine::GameObject& object = station.device().createObject("SeatWatcher");
    // The watcher has to outlive the scene changes from launcher to waiting table to match table.
    station.device().world().dontDestroyOnLoad(object);
    watcher_ = &object.addComponent<SeatWatcher>();
}

std::string Joiner::nickname() const { return station_.device().prefs().getString(kNomeFittizioKey, ""); }

bool Joiner::seatedWithNobodyLive() const { return watcher_ && watcher_->seatedWithNobodyLive; }

void Joiner::plan(const JoinerPlan& plan, bool falsetta) {
    plan_ = plan;
    falsetta_ = falsetta;
    phase_ = Phase::Idle;
    arrivesAt_ = std::numeric_limits<double>::infinity();
    aloneSince_.reset();
    adopted_ = false;
    table_ = {};
    if (watcher_) watcher_->seatedWithNobodyLive = false;
}

void Joiner::anchor(JoinWindow window, double now) {
    // Once the script has started, further anchors are ignored, so a meeting tried again does not
    // postpone the arrival. With an offset of 1.5, an anchor at 100 sets it for 101.5.
    if (phase_ != Phase::Idle || window != plan_.window) return;
    phase_ = Phase::Coming;
    arrivesAt_ = now + plan_.offsetSeconds;
}

double Joiner::nextEventAt() const {
    if (phase_ == Phase::Coming) return arrivesAt_;
    if (phase_ == Phase::Looking && aloneSince_) return *aloneSince_ + plan_.givesUpAfter;
    return std::numeric_limits<double>::infinity();
}

void Joiner::update(double now) {
    engine::Device& device = station_.device();
    if (phase_ == Phase::Coming && now >= arrivesAt_) {
        // Still on its way back from the last game: it comes when it can.
        if (!readyAtTheLauncher(device)) return;
        // The mode has to be picked before Connect starts the search.
        pickRandomGame(device, falsetta_);
        Launcher::Instance(device)->Connect();
        phase_ = Phase::Looking;
    }
    if (phase_ != Phase::Looking || adopted_) return;
    const net::RoomClient& client = net::roomClient(device);
    if (inScene(device, kMatchTableScene)) {
        if (device.statics<MatchSetup>().IsFakeMatch) {
            // Its own bot came: this player only wanted to look.
            walkAway();
            return;
        }
        table_.sat = true;
        if (!client.inRoom() || client.roomPlayerCount() < 2) table_.alone = true;
        for (const net::Player& player : client.playerList()) {
            // Told apart by actor number, not by name. The set gathers names over all frames, so
            // someone who leaves later stays in it.
            if (player.actorNumber != client.localActor()) table_.company.insert(player.nickname);
        }
        return;
    }
    const bool alone = inScene(device, kWaitingTableScene) && client.roomPlayerCount() == 1;
    if (!alone) {
        // The wait must be unbroken: with a patience of 2 seconds, alone from 30, joined at 31 and
        // alone again from 33, the joiner gives up at 35.
        aloneSince_.reset();
        return;
    }
    if (!aloneSince_) aloneSince_ = now;
    if (now >= *aloneSince_ + plan_.givesUpAfter) walkAway();
}

void Joiner::walkAway() {
    // Done holds until the next plan; adopted_ and table_ are kept, so they can still be read
    // after the player has left.
    phase_ = Phase::Done;
    leaveTheRoom(station_.device());
}

}  // namespace scopa::sim

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/device.h"
#include "net/faulty_link.h"
#include "net/link_cut.h"
#include "net/local_room_hub.h"
#include "net/server_address.h"
#include "play/echo_timer.h"
#include "play/pause_schedule.h"
#include "play/race_options.h"
#include "play/random_player.h"

namespace scopa::sim {

// How a station reaches the room service.
struct StationLink {
    // The embedded service; null when playing through a server.
    net::LocalRoomHub* hub = nullptr;
    const net::ServerAddress* server = nullptr;
    RaceOptions races;
};

// One device of a run with what acts on it: the person at it (a
// RandomPlayer), its link to the room service, and the stops of its frames.
class Station {
public:
    Station(const std::filesystem::path& folder, const std::string& name, std::uint64_t seed, double idleChance,
            const StationLink& link, engine::LogLevel stderrLevel);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    engine::Device& device() { return *device_; }
    const engine::Device& device() const { return *device_; }
    RandomPlayer& player() { return *player_; }
    const RandomPlayer& player() const { return *player_; }
    // Null unless the run delays links.
    net::FaultyLink* link() { return link_.get(); }
    // Cuts the device's link, whatever carries it.
    net::LinkCut& cut() { return *cut_; }
    const EchoTimer& echo() const { return echo_; }

    // Seeds the device's generator, its player, its link and its stops
    // afresh for a game, from `now` on; each station of a run has its own
    // number, so that no two draw alike.
    void reseed(std::uint64_t gameSeed, int station, double now);
    // Runs the frame that ends at `now`, unless the device's frames stand
    // still then. The first frame after a stop covers the whole stop, as a
    // loop on real time would: everything that arrived meanwhile is handed
    // over in that one frame.
    void frame(double now, double step);
    bool stoppedAt(double now) { return pauses_.stoppedAt(now); }
    // When the device's frames next stop or start again.
    double nextPauseChangeAfter(double now) const { return pauses_.nextChangeAfter(now); }
    // The device's frames have stood still at some time from `since` on.
    bool stoodStillSince(double since) const { return lastStopped_ && *lastStopped_ >= since; }

private:
    std::unique_ptr<engine::Device> device_;
    std::unique_ptr<net::FaultyLink> link_;
    net::LinkCut* cut_ = nullptr;
    std::unique_ptr<RandomPlayer> player_;
    PauseSchedule pauses_;
    std::optional<double> lastStopped_;
    EchoTimer echo_;
};

}  // namespace scopa::sim

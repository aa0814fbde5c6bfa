#include "play/station.h"

#include <cmath>

#include "app/scenes/game_scenes.h"
#include "net/tcp_client_transport.h"
#include "online/scene_names.h"
#include "play/game_plan.h"
#include "play/sim_device.h"

namespace scopa::sim {
namespace {

// The streams of a game's seed a station draws from: a block of its own per
// station, after the game plan's stream 0.
enum Stream : int { kDevice, kPlayer, kLink, kPauses, kStreamsPerStation };

int stream(int station, Stream which) { return 1 + station * kStreamsPerStation + which; }

}  // namespace

Station::Station(const std::filesystem::path& folder, const std::string& name, std::uint64_t seed, double idleChance,
                 const StationLink& link, engine::LogLevel stderrLevel)
    : device_(std::make_unique<engine::Device>(simDeviceOptions(folder, name, seed))),
      pauses_(link.races.pausesPerMinute, link.races.pauseSeconds) {
    device_->log().setStderrLevel(stderrLevel);
    registerGameScenes(*device_);
    if (link.server) {
        net::connectToServer(*device_, *link.server);
    } else if (link.races.needsFaultyLinks()) {
        link_ = std::make_unique<net::FaultyLink>(*link.hub, seed);
        link_->setDelay(link.races.latencyMs - link.races.jitterMs, link.races.latencyMs + link.races.jitterMs);
        link_->attach(*device_);
    } else {
        net::attachToHub(*device_, *link.hub);
    }
    cut_ = &net::LinkCut::install(*device_);
    player_ = std::make_unique<RandomPlayer>(*device_, seed + 2, idleChance);
    device_->scenes().load(kLauncherScene);
    echo_.attach(*device_);
}

// The player goes before the device it plays on.
Station::~Station() { player_.reset(); }

void Station::reseed(std::uint64_t gameSeed, int station, double now) {
    device_->random().reseed(streamSeed(gameSeed, stream(station, kDevice)));
    player_->reseed(streamSeed(gameSeed, stream(station, kPlayer)));
    if (link_) link_->reseed(streamSeed(gameSeed, stream(station, kLink)));
    pauses_.restart(streamSeed(gameSeed, stream(station, kPauses)), now);
}

void Station::frame(double now, double step) {
    if (stoppedAt(now)) {
        lastStopped_ = now;
        return;
    }
    double deltaTime = now - device_->time().time;
    // Sums of the same steps agree to far better than this; only the frame
    // after a stop is longer.
    if (std::abs(deltaTime - step) < 1e-9) deltaTime = step;
    device_->step(deltaTime);
    player_->act();
}

}  // namespace scopa::sim

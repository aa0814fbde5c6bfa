#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "net/local_room_hub.h"
#include "net/server_address.h"
#include "play/echo_timer.h"
#include "play/game_record.h"
#include "play/random_player.h"

namespace scopa::sim {

enum class GameMode { Classic, Falsetta };
// Online: two devices over the room service. Bot: the host alone, waiting in
// its random room until the bot takes the other seat.
enum class Opponent { Online, Bot };

// How the two devices meet: the guest looks the host up by its friend code
// in a hidden room, or both go through random rooms.
enum class Pairing { Friend, Random };

// How game time advances on the embedded service: from one frame where
// something is due to the next, skipping the idle ones in between (the same
// games, much faster); every frame; or skipping, checked against every frame
// (see ClockCheck). Over a server every frame runs, paced to real time.
enum class ClockMode { SkipIdleFrames, EveryFrame, Checked };

struct RunnerOptions {
    GameMode mode = GameMode::Classic;
    Opponent opponent = Opponent::Online;
    std::uint64_t seed = 1;
    double idleChance = 0.05;
    // Fixed frame step of both devices, in seconds of game time.
    double step = 0.05;
    ClockMode clock = ClockMode::SkipIdleFrames;
    // Lines from this level up reach standard error.
    engine::LogLevel stderrLevel = engine::LogLevel::Error;

    // The room server to play through; none means the embedded service.
    std::optional<net::ServerAddress> server;
    // Over a server, game time runs this many times faster than real time.
    double timeScale = 10.0;
    Pairing pairing = Pairing::Friend;
    // Held while a pair meets through random rooms, so that runners sharing
    // a server never take each other's players.
    std::mutex* meetingLock = nullptr;
    // Keeps the players of runners sharing a server apart.
    int runnerIndex = 0;
};

// Two devices of one process, a host and a guest, meeting over the embedded
// room service and playing whole games through the same flow a person goes
// through: the launcher connects, the host waits in its room, the guest
// joins, and both play with a RandomPlayer each. Between games they either
// ask for a rematch or leave and meet again from a fresh connection. The
// host always opens the room, so it is the master client of every game.
// Against the bot there is no guest device: the host plays the bot match,
// and a rematch is the bot's to accept or refuse.
class MatchRunner {
public:
    explicit MatchRunner(const RunnerOptions& options);
    ~MatchRunner();
    MatchRunner(const MatchRunner&) = delete;
    MatchRunner& operator=(const MatchRunner&) = delete;

    // Plays the next game to its results panels; nothing when it could not
    // start or did not end within its time.
    std::optional<GameRecord> playGame();

    int forcedMoves() const;
    double virtualSeconds() const { return host_->time().time; }
    std::uint64_t frameCount() const { return host_->time().frameCount; }
    engine::Device& host() { return *host_; }
    // Called after every frame the devices run.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    // What each device's game depends on, part by part (see ClockCheck).
    struct PartDigest {
        std::string part;
        std::uint64_t value;
        bool operator==(const PartDigest&) const = default;
    };
    std::vector<PartDigest> stateDigest() const;
    // Error lines both devices and the service have logged.
    int errorLines() const;
    // Each move's trip through the service and back to its own device.
    std::vector<double> echoSamplesMs() const;

private:
    void step();
    // Skips the frames before the first one in which something is due on a
    // device, a player has something to do, or `deadline` comes.
    void skipIdleFrames(double deadline);
    bool skipsIdleFrames() const { return options_.clock != ClockMode::EveryFrame && !options_.server; }
    void keepPace() const;
    void chooseNicknames();
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    bool meet();
    bool rematch();
    void leave();
    bool inScene(engine::Device& device, const char* scene) const;
    bool resultsShown(engine::Device& device) const;
    SideRecord snapshot(engine::Device& device) const;
    bool againstBot() const { return options_.opponent == Opponent::Bot; }
    // The devices that play: the host, and the guest unless against the bot.
    const std::vector<engine::Device*>& devices() const { return devices_; }

    RunnerOptions options_;
    std::filesystem::path folder_;
    std::int64_t nowMs_ = 0;
    std::unique_ptr<net::LocalRoomHub> hub_;
    std::unique_ptr<engine::Device> host_;
    std::unique_ptr<engine::Device> guest_;
    std::vector<engine::Device*> devices_;
    std::unique_ptr<RandomPlayer> hostPlayer_;
    std::unique_ptr<RandomPlayer> guestPlayer_;
    engine::Random choices_;
    bool inMatch_ = false;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    EchoTimer hostEcho_;
    EchoTimer guestEcho_;
    std::function<void()> frameObserver_;
};

}  // namespace scopa::sim

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/device.h"
#include "net/local_room_hub.h"
#include "net/server_address.h"
#include "play/game_plan.h"
#include "play/game_record.h"
#include "play/joiner.h"
#include "play/played_game.h"
#include "play/race_options.h"
#include "play/station.h"

namespace scopa::sim {

enum class GameMode { Classic, Falsetta };
// Online: two devices over the room service. Bot: the host alone, waiting in
// its random room until the bot takes the other seat.
enum class Opponent { Online, Bot };

// How game time advances on the embedded service: from one frame where
// something is due to the next, skipping the idle ones in between (the same
// games, much faster); every frame; or skipping, checked against every frame
// (see ClockCheck). Over a server every frame runs, paced to real time.
enum class ClockMode { SkipIdleFrames, EveryFrame, Checked };

struct RunnerOptions {
    GameMode mode = GameMode::Classic;
    Opponent opponent = Opponent::Online;
    // The run's seed: with a game's number, it decides everything drawn for
    // that game.
    std::uint64_t seed = 1;
    double idleChance = 0.05;
    // Fixed frame step of the devices, in seconds of game time.
    double step = 0.05;
    ClockMode clock = ClockMode::SkipIdleFrames;
    // Lines from this level up reach standard error.
    engine::LogLevel stderrLevel = engine::LogLevel::Error;
    // How online games meet: through friend codes (the guest finds its
    // host's hidden room), random rooms, or either, drawn game by game.
    Pairing pairing = Pairing::Mixed;
    RaceOptions races;

    // The room server to play through, one node or several: the master on
    // the first, the guest on the second, the joiners on the next in turn;
    // none means the embedded service.
    std::vector<net::ServerAddress> servers;
    bool overServer() const { return !servers.empty(); }
    // Over a server, game time runs this many times faster than real time.
    double timeScale = 10.0;
    // Held while a pair meets through random rooms, so that runners sharing
    // a server never take each other's players.
    std::mutex* meetingLock = nullptr;
    // Tells runners apart: their devices' start-up seeds, and their
    // players' names on a shared server.
    int runnerIndex = 0;
};

// A host, an opponent device unless against the bot, and the joiners, all in
// one process, playing one session of consecutive games through the same
// flow a person goes through: the launcher connects, the host waits in its
// room, the opponent joins, and both play with a RandomPlayer each. Between
// games they either ask for a rematch or leave and meet again from a fresh
// connection. The host always opens the room, so it is the master client of
// every game. Against the bot there is no opponent device: the host plays
// the bot match, and a rematch is the bot's to accept or refuse; a joiner
// who sits down with the host before the bot does is played against instead.
//
// Game time is the runner's own: every frame ends a step later, the devices
// whose frames stand still skip it, and the embedded service's clock reads
// it too.
class MatchRunner {
public:
    explicit MatchRunner(const RunnerOptions& options);
    ~MatchRunner();
    MatchRunner(const MatchRunner&) = delete;
    MatchRunner& operator=(const MatchRunner&) = delete;

    // Plays game `number` of the run, everything drawn for it seeded by the
    // run's seed and that number: to its results panels, or through its
    // planned leave; or says why it did neither.
    PlayedGame playGame(int number);

    double virtualSeconds() const { return now_; }
    // Frames of the run so far, skipped or not, and those the devices ran.
    std::uint64_t frameCount() const { return frame_; }
    std::uint64_t framesRun() const { return framesRun_; }
    engine::Device& host() { return host_->device(); }
    // Called after every frame the devices run.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    // What each device's game depends on, part by part (see ClockCheck).
    struct PartDigest {
        std::string part;
        std::uint64_t value;
        bool operator==(const PartDigest&) const = default;
    };
    std::vector<PartDigest> stateDigest() const;
    // Error lines every device and the service have logged.
    int errorLines() const;
    // Each move's trip through the service and back to its own device.
    std::vector<double> echoSamplesMs() const;

private:
    void step();
    // Skips the frames before the first one in which something is due: on a
    // device whose frames run, for its player, by the script, or `deadline`.
    void skipIdleFrames(double deadline);
    bool skipsIdleFrames() const { return options_.clock != ClockMode::EveryFrame && !options_.overServer(); }
    void keepPace() const;
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    // The first time from now at which a scripted change falls due: a
    // device's frames stop or start again, a joiner acts, the planned leave
    // comes. Frames in between change none of these, so a run that steps
    // from one deadline to the next must not step past this one.
    double nextScriptedChangeAt() const;

    void chooseNicknames();
    void startGame(const GamePlan& plan);
    bool meet(const GamePlan& plan, GameOutcome& outcome);
    bool rematch();
    void leave();
    void play(const GamePlan& plan, GameOutcome& outcome);
    // match_runner_leave.cpp
    void carryOutLeave(const LeavePlan& plan, GameOutcome& outcome);
    // The host's link dies at leaveDueAt_ while it waits alone; false when
    // by then it no longer waits alone, and the meeting goes on.
    bool dropWhileWaiting(GameOutcome& outcome);
    bool leaverReachesTheLauncher(Station& leaver, WayOut how, GameOutcome& outcome);
    void remainingSeesThePanel(Station& remaining, const LeavePlan& plan, int scoreBefore, GameOutcome& outcome);
    void walkAwayFromTheTable(Station& station, const char* who, GameOutcome& outcome);
    // match_runner_drop.cpp: a planned cut of one device's link, made when
    // its moment comes and followed until the device is back at its table
    // or the match has ended as a lost link ends it.
    struct CutUnderWay {
        Station* station = nullptr;
        Station* other = nullptr;  // the device left at the table; null against the bot
        double seconds = 0.0;
        double cutAt = 0.0;
        double endsAt = 0.0;
        int otherScoreBefore = 0;
        std::optional<double> backAt;
        double reconnectedAt = 0.0;
    };
    bool dropDue(const DropPlan& plan, double tableOpenedAt);
    void carryOutDrop(const DropPlan& plan);
    // After every frame while a cut is under way: notes when the device is back.
    void watchCut();
    // The match ended with a cut under way: either as a lost link ends a
    // match on both devices, or with a failure naming what went otherwise.
    void settleEndedByCut(GameOutcome& outcome);
    PlayedGame::Cut cutReport() const;
    // The room's time-to-live in game seconds: over a server it is kept in
    // the server's real time.
    double seatTimeToLiveSeconds() const;

    // match_runner_joiners.cpp: after every game, checks where each joiner
    // sat, records the matches two joiners brought to their results between
    // themselves, and walks every joiner back to the launcher.
    void settleJoiners(GameOutcome& outcome, std::vector<GameRecord>& joinerMatches);
    // The joiner this one played a match of their own with: the only player
    // it sat at a table with, who sat there with this one alone; null for a
    // joiner that never sat at a table, or sat where it should never be.
    Joiner* matchPartnerOf(const Joiner& joiner);
    // Every joiner that sat at a match table is there, on its own device,
    // in a match of its own with another joiner who is there too.
    bool joinersSeated();
    void followJoinersMatch(Station& one, Station& two, GameOutcome& outcome, std::vector<GameRecord>& matches);

    int playsSoFar();
    bool inScene(Station& station, const char* scene) const;
    bool atMatchTable(Station& station) const;
    bool resultsShown(Station& station) const;
    bool opponentGonePanelShown(Station& station) const;
    SideRecord snapshot(Station& station) const;
    bool againstBot() const { return options_.opponent == Opponent::Bot; }
    // The devices of the game being played: the host, and its opponent
    // unless that is the bot.
    // Valid until the next call; the runner asks after every frame.
    std::span<Station* const> pair() const;
    // Every device of the run: the host, the guest unless against the bot,
    // and the joiners. The runner asks after every frame.
    const std::vector<Station*>& stations() const { return stations_; }
    std::string describe(Station& station) const;

    RunnerOptions options_;
    std::filesystem::path folder_;
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
    std::uint64_t framesRun_ = 0;
    std::int64_t nowMs_ = 0;
    std::unique_ptr<net::LocalRoomHub> hub_;
    std::unique_ptr<Station> host_;
    std::unique_ptr<Station> guest_;
    std::vector<std::unique_ptr<Station>> joinerStations_;
    std::vector<Joiner> joiners_;
    std::vector<Station*> stations_;
    mutable std::array<Station*, 2> pair_{};
    // Who the host is playing: the guest, an adopted joiner, or none for the
    // bot.
    Station* opponent_ = nullptr;
    bool inMatch_ = false;
    // When the planned leave of the game in play falls due; set once its
    // moment is known.
    std::optional<double> leaveDueAt_;
    // When the player left behind by the leave gives up, if it does.
    std::optional<double> remainingGivesUpAt_;
    // Until when the seat of a host dropped while waiting alone is held.
    std::optional<double> seatHeldUntil_;
    std::optional<double> dropDueAt_;
    std::optional<CutUnderWay> cut_;
    std::optional<PlayedGame::Cut> cutOutcome_;
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    std::function<void()> frameObserver_;
};

}  // namespace scopa::sim

/*
 * Plays a deal twice on one simulated device, with the levels' seats swapped, and returns points
 * and thinking time for each game. playDeal derives the seeds; playGame waits for the launcher,
 * reseeds, connects and has runUntil step frames until the results show. The runner advances now_
 * itself, and the hub's clock follows it. The device lives on between games, so seeds, levels and
 * skill range are set again before connecting.
 */
#include "play/duel_runner.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "app/scenes/game_scenes.h"
#include "engine/idle.h"
#include "engine/random.h"
#include "match/custom_scripts.h"
#include "net/local_room_hub.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "play/game_plan.h"
#include "play/level_player.h"
#include "play/sim_device.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"

namespace scopa::sim {
namespace {

// Game time, as in play: a game is a few minutes; a meeting or a way back
// to the launcher takes seconds.
constexpr double kMaxGameSeconds = 1800.0;
constexpr double kMaxMeetingSeconds = 60.0;

// The streams a deal's seed feeds: the device (its shuffle and everything
// up to it, the same in both games), then one for each game's local seat.
enum Stream : int { kDevice, kLocalSeatFirstGame, kLocalSeatSecondGame };

// The cards as they were dealt and who opens: the two games of a deal
// must agree on it.
struct Deal {
    std::vector<CardId> local;
    std::vector<CardId> bot;
    std::vector<CardId> table;
    bool localOpens = false;
    bool operator==(const Deal&) const = default;
};

// Matches the state right after the first deal: turn 1, three cards in each hand, four on the
// table, nothing won. Otherwise it gives nullopt, so it can be asked frame after frame until the
// deal is there.
std::optional<Deal> dealOf(engine::Device& device) {
    const CardsManager* table = CardsManager::Instance(device);
    const CustomScripts* controller = tableController(device);
    if (!table || !controller || table->CarteTavolo.size() != 4 || table->CarteMaster.size() != 3 ||
        table->CarteOpponent.size() != 3 || !table->VinteCarteMaster.empty() || !table->VinteCarteOpponent.empty() ||
        CustomScripts::statics(device).TurnoNumero != 1) {
        return std::nullopt;
    }
    return Deal{table->CarteMaster, table->CarteOpponent, table->CarteTavolo, controller->chiInizia};
}

}  // namespace

struct DuelRunner::Played {
    DuelGame game;
    Deal deal;
};

// Runner seeds use negative streams, -1 for runner 0 and -2 for runner 1, apart from the deals'
// streams, which count up from 1. The hub's clock captures this object, so it must not move.
DuelRunner::DuelRunner(const DuelOptions& options, int runnerIndex) : options_(options), folder_(makeScratchFolder()) {
    hub_ = std::make_unique<net::LocalRoomHub>([this] { return nowMs_; });
    device_ = std::make_unique<engine::Device>(
        simDeviceOptions(folder_, "duel", streamSeed(options.seed, -1 - runnerIndex)));
    registerGameScenes(*device_);
    net::attachToHub(*device_, *hub_);
    // A stored nickname, so that no game draws one for a first start-up.
    device_->prefs().setString(kNomeFittizioKey, "Duel-" + std::to_string(runnerIndex));
    device_->scenes().load(kLauncherScene);
}

DuelRunner::~DuelRunner() {
    // The device goes before the hub it is attached to, then the folder. The error code keeps a
    // failed removal from throwing here.
    device_.reset();
    hub_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// True as soon as done holds, even with no frame run; false once maxSeconds of game time are
// spent. The first frame is not skipped, so the player's idleUntil is asked only after act has set
// it.
bool DuelRunner::runUntil(LevelPlayer* player, const std::function<bool()>& done, double maxSeconds) {
    engine::Device& device = *device_;
    const double deadline = now_ + maxSeconds;
    bool first = true;
    while (!done()) {
        if (now_ >= deadline) return false;
        if (!first) {
            // Skip the frames in which neither the device nor the player at
            // it has anything to do, as play does.
            const double offset = now_ - device.time().time;
            // Wake times are on the device's clock; the offset moves them onto now_'s.
            double wake = std::min(deadline, device.idleUntil(options_.step) + offset);
            if (player) wake = std::min(wake, player->idleUntil() + offset);
            const int frames = engine::framesBefore(now_, wake, options_.step, std::numeric_limits<int>::max());
            if (frames > 0) {
                device.skipFrames(frames, options_.step);
                // Repeated addition rounds just as frames that are run do, so skipping leaves now_
                // the same.
                for (int i = 0; i < frames; ++i) now_ += options_.step;
            }
        }
        first = false;
        now_ += options_.step;
        nowMs_ = std::llround(now_ * 1000.0);
        double deltaTime = now_ - device.time().time;
        // A difference within 1e-9 of the step becomes the step itself, so rounding in now_ does
        // not reach the device's frame times.
        if (std::abs(deltaTime - options_.step) < 1e-9) deltaTime = options_.step;
        device.step(deltaTime);
        if (player) player->act();
    }
    return true;
}

DuelRunner::Played DuelRunner::playGame(std::uint64_t dealSeed, std::uint64_t playerSeed, bool aOnLocalSeat) {
    engine::Device& device = *device_;
    if (!runUntil(nullptr, [&] { return readyAtTheLauncher(device); }, kMaxMeetingSeconds)) {
        throw std::runtime_error("duel: the device never reached the launcher: " + describeDevice(device));
    }
    const BotLevel local = aOnLocalSeat ? options_.a : options_.b;
    const BotLevel bot = aOnLocalSeat ? options_.b : options_.a;
    // Reseeded only once the launcher is ready, so draws made on the way there cannot shift the
    // deal.
    device.random().reseed(dealSeed);
    device.statics<ImposedBotLevel>().level = bot;
    CardsManagerStatics& range = CardsManager::statics(device);
    // A skill of 50 makes the range 50 to 50; none puts back 20 to 80. This comes before newGame,
    // which reads the range.
    range.MinRangeIA = options_.skill.value_or(20.0f);
    range.MaxRangeIA = options_.skill.value_or(80.0f);
    LevelPlayer player(device, local, options_.skill);
    player.newGame(playerSeed);
    // The bot seat's thinking, this game's alone.
    device.statics<BotThinkingStats>() = {};

    pickRandomGame(device, options_.falsetta);
    Launcher::Instance(device)->Connect();
    std::optional<Deal> deal;
    const bool finished = runUntil(&player, [&] {
        if (!deal) deal = dealOf(device);
        return resultsPanelShown(device);
    }, kMaxMeetingSeconds + kMaxGameSeconds);
    if (!finished || !deal) throw std::runtime_error("duel: a game never reached its results: " + describeDevice(device));

    const SideRecord record = recordSide(device);
    Played played;
    played.deal = *deal;
    // Master is the local seat. At 12 to 9, pointsA is 12 with a on that seat and 9 with a as the
    // bot.
    const int localPoints = record.count.puntiMaster;
    const int botPoints = record.count.puntiOpponent;
    played.game.pointsA = aOnLocalSeat ? localPoints : botPoints;
    played.game.pointsB = aOnLocalSeat ? botPoints : localPoints;
    played.game.thinkingA = aOnLocalSeat ? player.thinking() : device.statics<BotThinkingStats>();

    leaveTheRoom(device);
    return played;
}

std::array<DuelGame, 2> DuelRunner::playDeal(int number) {
    // The deal's seed depends on the run's seed and the number, not on the runner. Both games
    // share the kDevice stream, while the local player's stream differs between them.
    const std::uint64_t deal = streamSeed(options_.seed, number);
    const Played first = playGame(streamSeed(deal, kDevice), streamSeed(deal, kLocalSeatFirstGame), true);
    const Played second = playGame(streamSeed(deal, kDevice), streamSeed(deal, kLocalSeatSecondGame), false);
    if (!(first.deal == second.deal)) {
        throw std::runtime_error("duel: deal " + std::to_string(number) + " was not dealt alike in its two games");
    }
    return {first.game, second.game};
}

}  // namespace scopa::sim

#include "play/match_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <thread>

#include "app/scenes/game_scenes.h"
#include "engine/idle.h"
#include "engine/state_digest.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "net/tcp_client_transport.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/manager_pointer.h"
#include "rules/match_setup.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"
#include "scoring/menu_endgame.h"

namespace scopa::sim {
namespace {

// A game is 36 moves of a few seconds each plus the deals; anything near
// half an hour of game time has stalled.
constexpr double kMaxGameSeconds = 1800.0;
// In game time: over a busy server at ten times real time this is still
// several real seconds.
constexpr double kMaxMeetingSeconds = 60.0;
constexpr double kRematchChance = 0.5;
constexpr int kMeetingAttempts = 3;

std::filesystem::path makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scopa-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder in " + pattern);
    return pattern;
}

engine::DeviceOptions deviceOptions(const std::filesystem::path& folder, const char* name, std::uint64_t seed) {
    engine::DeviceOptions options;
    options.name = name;
    options.seed = seed;
    options.files.dataDir = folder / name;
    options.files.assetsDir = folder / "assets";
    // The language decides texts the run compares; pin it so results do not
    // depend on the machine's locale.
    options.facts.language = engine::SystemLanguage::Italian;
    return options;
}

// The records of the game that has just ended: each game's records close
// with its end-of-game sweep, so they run from after the previous sweep.
std::vector<ConstantMoves> currentGameMoves(const std::vector<ConstantMoves>& log) {
    std::size_t end = log.size();
    while (end > 0 && log[end - 1].idMossa != idMossa::LastMove) --end;
    std::size_t start = end == 0 ? 0 : end - 1;
    while (start > 0 && log[start - 1].idMossa != idMossa::LastMove) --start;
    return {log.begin() + static_cast<std::ptrdiff_t>(start), log.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The end-of-game count of one side's piles and counters, as its results
// panel makes it.
EndGameCount countSide(const SideRecord& side) {
    EndGameInput input;
    input.VinteCarteMaster = side.VinteCarteMaster;
    input.VinteCarteOpponent = side.VinteCarteOpponent;
    input.ScopeMaster = side.ScopeMaster;
    input.ScopeOpponent = side.ScopeOpponent;
    input.PuntiBluffMaster = side.PuntiBluffMaster;
    input.PuntiBluffOpponent = side.PuntiBluffOpponent;
    return countEndGame(input, TitleLanguage::Italian);
}

// The bot's side of a bot game as the one device counted it: that device's
// opponent fields. The bot keeps no move log of its own.
SideRecord botSide(const SideRecord& host) {
    SideRecord bot;
    bot.VinteCarteMaster = host.VinteCarteOpponent;
    bot.VinteCarteOpponent = host.VinteCarteMaster;
    bot.ScopeMaster = host.ScopeOpponent;
    bot.ScopeOpponent = host.ScopeMaster;
    bot.PuntiBluffMaster = host.PuntiBluffOpponent;
    bot.PuntiBluffOpponent = host.PuntiBluffMaster;
    bot.CarteMaster = host.CarteOpponent;
    bot.CarteOpponent = host.CarteMaster;
    bot.CarteTavolo = host.CarteTavolo;
    bot.count = countSide(bot);
    // The totals the device's own panel showed, seen from the bot's seat.
    bot.count.puntiMaster = host.count.puntiOpponent;
    bot.count.puntiOpponent = host.count.puntiMaster;
    return bot;
}

CustomScripts* controllerOf(engine::Device& device) { return device.world().findObjectOfType<CustomScripts>(); }

MenuEndgame* resultsPanelOf(engine::Device& device) {
    const CardsManager* table = CardsManager::Instance(device);
    if (!table || !table->EndGamePanel) return nullptr;
    return table->EndGamePanel->getComponent<MenuEndgame>();
}

}  // namespace

MatchRunner::MatchRunner(const RunnerOptions& options)
    : options_(options), folder_(makeScratchFolder()), choices_(options.seed * 4 + 3) {
    if (!options.server) {
        hub_ = std::make_unique<net::LocalRoomHub>([this] { return nowMs_; });
        hub_->log().setStderrLevel(options.stderrLevel);
    }
    host_ = std::make_unique<engine::Device>(deviceOptions(folder_, "master", options.seed * 4));
    hostPlayer_ = std::make_unique<RandomPlayer>(*host_, options.seed * 4 + 2, options.idleChance);
    devices_.push_back(host_.get());
    if (!againstBot()) {
        guest_ = std::make_unique<engine::Device>(deviceOptions(folder_, "guest", options.seed * 4 + 1));
        guestPlayer_ = std::make_unique<RandomPlayer>(*guest_, options.seed * 4 + 5, options.idleChance);
        devices_.push_back(guest_.get());
    }
    for (engine::Device* device : devices()) {
        device->log().setStderrLevel(options.stderrLevel);
        registerGameScenes(*device);
        if (options.server) {
            net::connectToServer(*device, *options.server);
        } else {
            net::attachToHub(*device, *hub_);
        }
        device->scenes().load(kLauncherScene);
    }
    chooseNicknames();
    hostEcho_.attach(*host_);
    if (guest_) guestEcho_.attach(*guest_);
}

void MatchRunner::chooseNicknames() {
    for (engine::Device* device : devices()) {
        std::string name = ConstantVariables::RandomPlayerName(device->random());
        // Runners sharing a server must not share a friend code.
        if (options_.server) name += "-" + std::to_string(options_.runnerIndex) + (device == host_.get() ? "h" : "g");
        device->prefs().setString(kNomeFittizioKey, name);
    }
}

MatchRunner::~MatchRunner() {
    // Devices first: their connections close into a hub that still exists.
    hostPlayer_.reset();
    guestPlayer_.reset();
    devices_.clear();
    host_.reset();
    guest_.reset();
    hub_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

int MatchRunner::forcedMoves() const {
    return hostPlayer_->forcedMoves() + (guestPlayer_ ? guestPlayer_->forcedMoves() : 0);
}

int MatchRunner::errorLines() const {
    std::size_t lines = hub_ ? hub_->log().count(engine::LogLevel::Error) : 0;
    for (engine::Device* device : devices()) lines += device->log().count(engine::LogLevel::Error);
    return static_cast<int>(lines);
}

void MatchRunner::step() {
    nowMs_ = std::llround((host_->time().time + options_.step) * 1000.0);
    for (engine::Device* device : devices()) device->step(options_.step);
    hostPlayer_->act();
    if (guestPlayer_) guestPlayer_->act();
    if (options_.server) keepPace();
    if (frameObserver_) frameObserver_();
}

void MatchRunner::skipIdleFrames(double deadline) {
    double wake = deadline;
    for (engine::Device* device : devices()) wake = std::min(wake, device->idleUntil(options_.step));
    wake = std::min(wake, hostPlayer_->idleUntil());
    if (guestPlayer_) wake = std::min(wake, guestPlayer_->idleUntil());
    // The deadline is finite, and so is the count.
    const int frames = engine::framesBefore(host_->time().time, wake, options_.step, std::numeric_limits<int>::max());
    for (engine::Device* device : devices()) device->skipFrames(frames, options_.step);
}

void MatchRunner::keepPace() const {
    // A real server answers in real time: game time may run faster, but only
    // by the chosen factor, or every wait would shrink to nothing.
    const auto due = startedAt_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(host_->time().time / options_.timeScale));
    std::this_thread::sleep_until(due);
}

std::vector<MatchRunner::PartDigest> MatchRunner::stateDigest() const {
    std::vector<PartDigest> parts;
    for (engine::Device* device : devices()) {
        const std::string& name = device->name();
        const engine::DeviceDigest engine = engine::digestOf(*device);
        parts.push_back({name + " clock", engine.clock});
        parts.push_back({name + " random generator", engine.random});
        parts.push_back({name + " objects", engine.objects});
        parts.push_back({name + " colliders", engine.colliders});
        parts.push_back({name + " timed sequences", engine.sequences});

        engine::Digest table;
        if (const CardsManager* state = CardsManager::Instance(*device)) {
            for (const auto* list : {&state->CarteMaster, &state->CarteOpponent, &state->CarteTavolo,
                                     &state->CarteMazzoRimanenti, &state->VinteCarteMaster, &state->VinteCarteOpponent}) {
                table.add(static_cast<std::uint64_t>(list->size()));
                for (CardId card : *list) table.add(static_cast<std::uint64_t>(card));
            }
            table.add(std::uint64_t{state->gameEnded});
        }
        if (const CustomScripts* controller = controllerOf(*device)) {
            table.add(static_cast<std::uint64_t>(controller->statoGioco))
                .add(static_cast<std::uint64_t>(controller->StatoFalsetta))
                .add(static_cast<std::uint64_t>(controller->CalledBluff));
        }
        table.add(static_cast<std::uint64_t>(device->statics<ConstantVariables>().ListaMosse.size()));
        parts.push_back({name + " table", table.value()});

        engine::Digest clock;
        if (const ManagerPointer* turns = ManagerPointer::Instance(*device)) {
            clock.add(double{turns->ContaTurno}).add(static_cast<std::uint64_t>(turns->MosseAuto));
            clock.add(static_cast<std::uint64_t>(turns->IsMyTurnToCunt)).add(std::uint64_t{turns->aspettoRitorno});
        }
        parts.push_back({name + " turn clock", clock.value()});
    }
    return parts;
}

std::vector<double> MatchRunner::echoSamplesMs() const {
    std::vector<double> samples = hostEcho_.samplesMs();
    samples.insert(samples.end(), guestEcho_.samplesMs().begin(), guestEcho_.samplesMs().end());
    return samples;
}

bool MatchRunner::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const double deadline = host_->time().time + maxSeconds;
    // What the runner did before calling may have given the players
    // something to do: the first frame always runs.
    bool first = true;
    while (!done()) {
        if (host_->time().time >= deadline) return false;
        if (skipsIdleFrames() && !first) skipIdleFrames(deadline);
        first = false;
        step();
    }
    return true;
}

bool MatchRunner::inScene(engine::Device& device, const char* scene) const {
    return !device.scenes().isLoading() && device.scenes().active().name == scene;
}

bool MatchRunner::resultsShown(engine::Device& device) const {
    const CardsManager* table = CardsManager::Instance(device);
    if (!table || !table->gameEnded || !table->EndGamePanel || !table->EndGamePanel->activeInHierarchy()) return false;
    // The panel has counted once its body shows.
    const MenuEndgame* panel = resultsPanelOf(device);
    return !panel || (panel->Container && panel->Container->activeSelf());
}

bool MatchRunner::meet() {
    // Over a shared server the guest finds its own host by the host's code,
    // so that runners never mix; random rooms take turns to meet instead.
    const bool asFriends = options_.server && options_.pairing == Pairing::Friend && !againstBot();
    std::unique_lock<std::mutex> meeting;
    if (options_.meetingLock && !asFriends) meeting = std::unique_lock<std::mutex>(*options_.meetingLock);
    for (engine::Device* device : devices()) {
        MatchSetup& setup = device->statics<MatchSetup>();
        setup.IsScopaFalsetta = options_.mode == GameMode::Falsetta;
        setup.PlayFriendState = 0;
        setup.PlayWithFriendRoom.clear();
    }
    if (asFriends) {
        host_->statics<MatchSetup>().PlayFriendState = 1;
        MatchSetup& guest = guest_->statics<MatchSetup>();
        guest.PlayFriendState = 2;
        guest.PlayWithFriendRoom = host_->prefs().getString(kNomeFittizioKey);
        for (char& c : guest.PlayWithFriendRoom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto atLauncher = [this](engine::Device& device) {
        return inScene(device, kLauncherScene) && Launcher::Instance(device);
    };
    const auto everyone = [this](const std::function<bool(engine::Device&)>& holds) {
        for (engine::Device* device : devices()) {
            if (!holds(*device)) return false;
        }
        return true;
    };
    if (!runUntil([&] { return everyone(atLauncher); }, kMaxMeetingSeconds)) return false;

    // The host opens the room and waits in it; only then does the guest look
    // for one, so that the two never open a room each.
    Launcher::Instance(*host_)->Connect();
    if (!runUntil([&] { return inScene(*host_, kWaitingTableScene); }, kMaxMeetingSeconds)) return false;
    // Against the bot nobody else comes: the waiting table brings the bot.
    if (guest_) Launcher::Instance(*guest_)->Connect();
    inMatch_ = runUntil(
        [&] {
            return everyone([this](engine::Device& device) {
                return inScene(device, kMatchTableScene) && controllerOf(device) != nullptr;
            });
        },
        kMaxMeetingSeconds);
    // A random room takes up to four players until the first deal closes it:
    // keep the other pairs from looking for one until then.
    if (inMatch_ && meeting.owns_lock() && guest_) {
        inMatch_ = runUntil([this] { return !net::roomClient(*host_).roomIsOpen(); }, kMaxMeetingSeconds);
    }
    // Two devices that each ended up against the bot, or with someone else,
    // have not met: the meeting failed.
    if (inMatch_ && guest_) {
        const std::string& hostRoom = net::roomClient(*host_).roomName();
        const std::string& guestRoom = net::roomClient(*guest_).roomName();
        inMatch_ = !host_->statics<MatchSetup>().IsFakeMatch && !guest_->statics<MatchSetup>().IsFakeMatch &&
                   hostRoom == guestRoom;
        if (!inMatch_) host_->log().info("the pair did not meet: rooms '" + hostRoom + "' and '" + guestRoom + "'");
    }
    return inMatch_;
}

bool MatchRunner::rematch() {
    if (againstBot()) {
        // The bot deals again on the same table, or refuses; a refusal
        // shows only as the silence of the results panel.
        if (ManagerPointer* clock = ManagerPointer::Instance(*host_)) clock->AskRematch();
        const CardsManagerStatics& bot = CardsManager::statics(*host_);
        const auto answered = [&] {
            const CardsManager* table = CardsManager::Instance(*host_);
            return bot.FakeIARejectMatch || (table && !table->gameEnded);
        };
        return runUntil(answered, kMaxMeetingSeconds) && !bot.FakeIARejectMatch;
    }
    engine::Ref<CardsManager> oldHost = CardsManager::Instance(*host_);
    engine::Ref<CardsManager> oldGuest = CardsManager::Instance(*guest_);
    for (engine::Device* device : {host_.get(), guest_.get()}) {
        if (ManagerPointer* clock = ManagerPointer::Instance(*device)) clock->AskRematch();
    }
    // Both asked: the master reloads the table scene for both.
    const auto freshTable = [](engine::Device& device, const engine::Ref<CardsManager>& old) {
        const CardsManager* table = CardsManager::Instance(device);
        return !old && table && !table->gameEnded && controllerOf(device);
    };
    return runUntil([&] { return freshTable(*host_, oldHost) && freshTable(*guest_, oldGuest); }, kMaxMeetingSeconds);
}

void MatchRunner::leave() {
    for (engine::Device* device : devices()) {
        if (GameManager* manager = GameManager::Instance(*device)) {
            manager->LeaveRoom();
        } else {
            net::roomClient(*device).disconnect();
        }
    }
    runUntil(
        [&] {
            for (engine::Device* device : devices()) {
                if (!inScene(*device, kLauncherScene)) return false;
            }
            return true;
        },
        kMaxMeetingSeconds);
    inMatch_ = false;
}

SideRecord MatchRunner::snapshot(engine::Device& device) const {
    const CardsManager& table = *CardsManager::Instance(device);
    SideRecord side;
    side.VinteCarteMaster = table.VinteCarteMaster;
    side.VinteCarteOpponent = table.VinteCarteOpponent;
    side.ScopeMaster = table.ScopeMaster;
    side.ScopeOpponent = table.ScopeOpponent;
    side.PuntiBluffMaster = table.PuntiBluffMaster;
    side.PuntiBluffOpponent = table.PuntiBluffOpponent;
    side.CarteMaster = table.CarteMaster;
    side.CarteOpponent = table.CarteOpponent;
    side.CarteTavolo = table.CarteTavolo;
    side.CarteMazzoRimanenti = table.CarteMazzoRimanenti;
    side.moves = currentGameMoves(device.statics<ConstantVariables>().ListaMosse);
    side.room = net::roomClient(device).roomName();

    side.count = countSide(side);
    // The totals are the ones the device's own results panel showed.
    if (const MenuEndgame* panel = resultsPanelOf(device)) {
        side.count.puntiMaster = panel->puntiMaster;
        side.count.puntiOpponent = panel->puntiOpponent;
    }
    return side;
}

std::optional<GameRecord> MatchRunner::playGame() {
    // A busy server can make a meeting fail now and then; try it afresh.
    for (int attempt = 0; !inMatch_ && attempt < kMeetingAttempts; ++attempt) {
        if (!meet()) leave();
    }
    if (!inMatch_) return std::nullopt;
    bool ended = false;
    runUntil(
        [&] {
            bool shown = true;
            bool atTable = true;
            for (engine::Device* device : devices()) {
                shown = shown && resultsShown(*device);
                atTable = atTable && inScene(*device, kMatchTableScene);
            }
            ended = shown;
            return ended || !atTable;
        },
        kMaxGameSeconds);
    if (!ended) {
        // The logs now hold part of a game; start the next one clean.
        for (engine::Device* device : devices()) {
            device->statics<ConstantVariables>().InizializzaListaMosse();
        }
        leave();
        return std::nullopt;
    }

    GameRecord record;
    record.master = snapshot(*host_);
    record.againstBot = againstBot();
    record.guest = guest_ ? snapshot(*guest_) : botSide(record.master);
    record.first = controllerOf(*host_)->chiInizia ? Seat::Master : Seat::Guest;

    if (choices_.value() >= kRematchChance || !rematch()) leave();
    return record;
}

}  // namespace scopa::sim

#include "play/match_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <thread>

#include "engine/idle.h"
#include "engine/state_digest.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "online/disconnection_reason.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/manager_pointer.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "play/sim_device.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"
#include "rules/match_setup.h"
#include "scoring/running_total.h"

namespace scopa::sim {

namespace {

// A game is 36 moves of a few seconds each plus the deals; anything near
// half an hour of game time has stalled.
constexpr double kMaxGameSeconds = 1800.0;
// In game time: over a busy server at ten times real time this is still
// several real seconds.
constexpr double kMaxMeetingSeconds = 60.0;
constexpr int kMeetingAttempts = 3;

}  // namespace

MatchRunner::MatchRunner(const RunnerOptions& options) : options_(options), folder_(makeScratchFolder()) {
    if (!options.overServer()) {
        hub_ = std::make_unique<net::LocalRoomHub>([this] { return nowMs_; });
        hub_->log().setStderrLevel(options.stderrLevel);
    }
    // Each runner's devices start up from their own seeds.
    const std::uint64_t seed = streamSeed(options.seed, options.runnerIndex) & ~std::uint64_t{0xff};
    std::size_t made = 0;
    const auto station = [&](const std::string& name, std::uint64_t n) {
        const StationLink link{hub_.get(),
                               options.overServer() ? &options.servers[made++ % options.servers.size()] : nullptr,
                               options.races};
        return std::make_unique<Station>(folder_, name, seed + n, options.idleChance, link, options.stderrLevel);
    };
    host_ = station("master", 0);
    if (!againstBot()) guest_ = station("guest", 4);
    for (int i = 0; i < options.races.joiners; ++i) {
        joinerStations_.push_back(station("joiner" + std::to_string(i + 1), 8 + 4 * static_cast<std::uint64_t>(i)));
        joiners_.emplace_back(*joinerStations_.back());
    }
    stations_.push_back(host_.get());
    if (guest_) stations_.push_back(guest_.get());
    for (const auto& joiner : joinerStations_) stations_.push_back(joiner.get());
    chooseNicknames();
}

MatchRunner::~MatchRunner() {
    // Devices first: their connections close into a hub that still exists.
    stations_.clear();
    joiners_.clear();
    joinerStations_.clear();
    host_.reset();
    guest_.reset();
    hub_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void MatchRunner::chooseNicknames() {
    for (Station* station : stations()) {
        engine::Device& device = station->device();
        std::string name = ConstantVariables::RandomPlayerName(device.random());
        // Runners sharing a server must not share a friend code; neither may
        // two devices of one runner.
        name += "-" + std::to_string(options_.runnerIndex) + device.name();
        // Half the players are logged in, so that both award rules are seen;
        // a logged-in player's nickname is the user name, as the profile
        // widget makes it when the launcher opens.
        if (device.random().value() < 0.5) {
            name = "player-" + name;
            device.prefs().setString(kNomeUtenteKey, name);
        }
        device.prefs().setString(kNomeFittizioKey, name);
    }
}

std::span<Station* const> MatchRunner::pair() const {
    pair_ = {host_.get(), opponent_};
    return {pair_.data(), opponent_ ? 2u : 1u};
}

int MatchRunner::errorLines() const {
    std::size_t lines = hub_ ? hub_->log().count(engine::LogLevel::Error) : 0;
    for (Station* station : stations()) lines += station->device().log().count(engine::LogLevel::Error);
    return static_cast<int>(lines);
}

std::vector<double> MatchRunner::echoSamplesMs() const {
    std::vector<double> samples;
    for (Station* station : stations()) {
        const std::vector<double>& own = station->echo().samplesMs();
        samples.insert(samples.end(), own.begin(), own.end());
    }
    return samples;
}

void MatchRunner::step() {
    now_ += options_.step;
    ++frame_;
    ++framesRun_;
    nowMs_ = std::llround(now_ * 1000.0);
    for (Station* station : stations()) station->frame(now_, options_.step);
    for (Joiner& joiner : joiners_) joiner.update(now_);
    if (options_.overServer()) keepPace();
    if (frameObserver_) frameObserver_();
}

void MatchRunner::skipIdleFrames(double deadline) {
    // No stop starts or ends before the wake, so a device whose frames
    // stand still now stands still through the skipped frames, and the
    // others run them all.
    double wake = std::min(deadline, nextScriptedChangeAt());
    for (Station* station : stations()) {
        if (station->stoppedAt(now_)) continue;
        engine::Device& device = station->device();
        // A device's clock and the run's differ by the rounding of the long
        // frame after a stop.
        const double offset = now_ - device.time().time;
        wake = std::min({wake, device.idleUntil(options_.step) + offset, station->player().idleUntil() + offset});
    }
    // The deadline is finite, and so is the count.
    const int frames = engine::framesBefore(now_, wake, options_.step, std::numeric_limits<int>::max());
    if (frames == 0) return;
    for (Station* station : stations()) {
        if (!station->stoppedAt(now_)) station->device().skipFrames(frames, options_.step);
    }
    for (int i = 0; i < frames; ++i) now_ += options_.step;
    frame_ += static_cast<std::uint64_t>(frames);
}

std::vector<MatchRunner::PartDigest> MatchRunner::stateDigest() const {
    std::vector<PartDigest> parts;
    for (Station* station : stations()) {
        engine::Device& device = station->device();
        const std::string& name = device.name();
        const engine::DeviceDigest engine = engine::digestOf(device);
        parts.push_back({name + " clock", engine.clock});
        parts.push_back({name + " random generator", engine.random});
        parts.push_back({name + " objects", engine.objects});
        parts.push_back({name + " colliders", engine.colliders});
        parts.push_back({name + " timed sequences", engine.sequences});

        engine::Digest table;
        if (const CardsManager* state = CardsManager::Instance(device)) {
            for (const auto* list : {&state->CarteMaster, &state->CarteOpponent, &state->CarteTavolo,
                                     &state->CarteMazzoRimanenti, &state->VinteCarteMaster, &state->VinteCarteOpponent}) {
                table.add(static_cast<std::uint64_t>(list->size()));
                for (CardId card : *list) table.add(static_cast<std::uint64_t>(card));
            }
            table.add(std::uint64_t{state->gameEnded});
        }
        if (const CustomScripts* controller = tableController(device)) {
            table.add(static_cast<std::uint64_t>(controller->statoGioco))
                .add(static_cast<std::uint64_t>(controller->StatoFalsetta))
                .add(static_cast<std::uint64_t>(controller->CalledBluff));
        }
        table.add(static_cast<std::uint64_t>(device.statics<ConstantVariables>().ListaMosse.size()));
        parts.push_back({name + " table", table.value()});

        engine::Digest clock;
        if (const ManagerPointer* turns = ManagerPointer::Instance(device)) {
            clock.add(double{turns->ContaTurno}).add(static_cast<std::uint64_t>(turns->MosseAuto));
            clock.add(static_cast<std::uint64_t>(turns->IsMyTurnToCunt)).add(std::uint64_t{turns->aspettoRitorno});
        }
        parts.push_back({name + " turn clock", clock.value()});
    }
    return parts;
}

double MatchRunner::nextScriptedChangeAt() const {
    double next = std::numeric_limits<double>::infinity();
    for (Station* station : stations()) next = std::min(next, station->nextPauseChangeAfter(now_));
    for (const Joiner& joiner : joiners_) next = std::min(next, joiner.nextEventAt());
    for (const auto& due : {leaveDueAt_, remainingGivesUpAt_, seatHeldUntil_, dropDueAt_}) {
        if (due && *due > now_) next = std::min(next, *due);
    }
    return next;
}

void MatchRunner::keepPace() const {
    // A real server answers in real time: game time may run faster, but only
    // by the chosen factor, or every wait would shrink to nothing.
    const auto due = startedAt_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(now_ / options_.timeScale));
    std::this_thread::sleep_until(due);
}

bool MatchRunner::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const double deadline = now_ + maxSeconds;
    // What the runner did before calling may have given the players
    // something to do: the first frame always runs.
    bool first = true;
    while (!done()) {
        if (now_ >= deadline) return false;
        if (skipsIdleFrames() && !first) {
            skipIdleFrames(deadline);
            // Nothing ran, so only a condition on the clock can have changed:
            // its time must be among the scripted changes, or frames that
            // would have ended the wait were skipped.
            if (done()) {
                host_->device().log().error("scopa-sim: a wait of the runner ended on the clock while frames were "
                                            "skipped; its time is missing from the scripted changes");
            }
        }
        first = false;
        step();
    }
    return true;
}

bool MatchRunner::inScene(Station& station, const char* scene) const { return sim::inScene(station.device(), scene); }

bool MatchRunner::atMatchTable(Station& station) const {
    return inScene(station, kMatchTableScene) && tableController(station.device()) != nullptr;
}

bool MatchRunner::resultsShown(Station& station) const { return resultsPanelShown(station.device()); }

bool MatchRunner::opponentGonePanelShown(Station& station) const {
    const GameManager* manager = GameManager::Instance(station.device());
    return manager && manager->PannelloAvversarioDisconnesso && manager->PannelloAvversarioDisconnesso->activeSelf();
}

std::string MatchRunner::describe(Station& station) const { return describeDevice(station.device()); }

int MatchRunner::playsSoFar() { return playsInCurrentGame(host_->device()); }

void MatchRunner::startGame(const GamePlan& plan) {
    const std::vector<Station*> all = stations();
    for (std::size_t i = 0; i < all.size(); ++i) {
        engine::Device& device = all[i]->device();
        all[i]->reseed(plan.seed, static_cast<int>(i), now_);
        // The start screen reads and clears these when it opens.
        device.prefs().setInt(kDisconnessioneConnessioneKey, 0);
        device.prefs().setInt(kAutoRestartKey, 0);
        // Only the master empties its move log as it deals; the records of
        // a game are then this game's alone on every device.
        device.statics<ConstantVariables>().InizializzaListaMosse();
    }
    const bool falsetta = options_.mode == GameMode::Falsetta;
    for (std::size_t i = 0; i < joiners_.size(); ++i) joiners_[i].plan(plan.joiners[i], falsetta);
    leaveDueAt_.reset();
    remainingGivesUpAt_.reset();
    seatHeldUntil_.reset();
    dropDueAt_.reset();
    cut_.reset();
    cutOutcome_.reset();
}

bool MatchRunner::meet(const GamePlan& plan, GameOutcome& outcome) {
    // Over a shared server the guest finds its own host by the host's code,
    // so that runners never mix; random rooms take turns to meet instead.
    const bool asFriends = plan.asFriends && !againstBot();
    std::unique_lock<std::mutex> meeting;
    if (options_.overServer() && options_.meetingLock && !asFriends) {
        meeting = std::unique_lock<std::mutex>(*options_.meetingLock);
    }
    std::vector<Station*> players{host_.get()};
    if (guest_) players.push_back(guest_.get());
    for (Station* station : players) pickRandomGame(station->device(), options_.mode == GameMode::Falsetta);
    if (asFriends) {
        host_->device().statics<MatchSetup>().PlayFriendState = 1;
        MatchSetup& guest = guest_->device().statics<MatchSetup>();
        guest.PlayFriendState = 2;
        guest.PlayWithFriendRoom = host_->device().prefs().getString(kNomeFittizioKey);
        for (char& c : guest.PlayWithFriendRoom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto atLauncher = [](Station& station) { return readyAtTheLauncher(station.device()); };
    const auto everyone = [&](const std::function<bool(Station&)>& holds) {
        return std::all_of(players.begin(), players.end(), [&](Station* s) { return holds(*s); });
    };
    if (!runUntil([&] { return everyone(atLauncher); }, kMaxMeetingSeconds)) {
        outcome.fail("meeting: a player never got back to the launcher", describe(*host_));
        return false;
    }

    // The host opens the room and waits in it; only then does the guest look
    // for one, so that the two never open a room each.
    Launcher::Instance(host_->device())->Connect();
    if (!runUntil([&] { return inScene(*host_, kWaitingTableScene); }, kMaxMeetingSeconds)) {
        outcome.fail("meeting: the host never reached the waiting table", describe(*host_));
        return false;
    }
    for (Joiner& joiner : joiners_) joiner.anchor(JoinWindow::WhileTheHostWaits, now_);
    if (plan.leave && plan.leave->when == LeaveMoment::WhileTheHostWaits) {
        leaveDueAt_ = now_ + plan.leave->delaySeconds;
        if (dropWhileWaiting(outcome)) return false;
    }
    if (guest_) Launcher::Instance(guest_->device())->Connect();

    // Whoever sits with the host at the match table: the guest, or a joiner
    // who got into the host's room before the bot came.
    const auto companion = [this]() -> Station* {
        const net::RoomClient& host = net::roomClient(host_->device());
        for (Station* station : stations()) {
            if (station == host_.get()) continue;
            const net::RoomClient& other = net::roomClient(station->device());
            if (other.inRoom() && other.roomName() == host.roomName()) return station;
        }
        return nullptr;
    };
    const auto formed = [&] {
        if (!atMatchTable(*host_)) return false;
        if (host_->device().statics<MatchSetup>().IsFakeMatch) return true;
        Station* other = companion();
        return other && atMatchTable(*other);
    };
    if (!runUntil(formed, kMaxMeetingSeconds)) {
        outcome.fail("meeting: the match never formed",
                     describe(*host_) + (guest_ ? "; " + describe(*guest_) : std::string()));
        return false;
    }
    Station* other = companion();
    if (host_->device().statics<MatchSetup>().IsFakeMatch) {
        if (net::roomClient(host_->device()).roomPlayerCount() > 1) {
            outcome.fail("the bot took the seat of a player who had joined", describe(*host_));
            return false;
        }
        if (guest_) {
            outcome.fail("meeting: the pair did not meet", describe(*host_) + "; " + describe(*guest_));
            return false;
        }
    } else if (guest_ && other != guest_.get()) {
        outcome.fail("meeting: a joiner took the guest's seat", describe(*host_));
        return false;
    }
    // Against the bot, a joiner seated first is the opponent.
    opponent_ = host_->device().statics<MatchSetup>().IsFakeMatch ? nullptr : other;
    for (Joiner& joiner : joiners_) {
        if (&joiner.station() == opponent_) joiner.adopt();
    }
    for (Joiner& joiner : joiners_) joiner.anchor(JoinWindow::AsTheTableOpens, now_);
    // Over a shared server a random room takes anyone until the first deal
    // closes it: keep the other pairs from looking for one until then.
    if (meeting.owns_lock() && opponent_ &&
        !runUntil([this] { return !net::roomClient(host_->device()).roomIsOpen(); }, kMaxMeetingSeconds)) {
        outcome.fail("meeting: the room never closed", describe(*host_));
        return false;
    }
    inMatch_ = true;
    return true;
}

bool MatchRunner::rematch() {
    if (!opponent_) {
        // The bot deals again on the same table, or refuses; a refusal
        // shows only as the silence of the results panel.
        if (ManagerPointer* clock = ManagerPointer::Instance(host_->device())) clock->AskRematch();
        const CardsManagerStatics& bot = CardsManager::statics(host_->device());
        const auto answered = [&] {
            const CardsManager* table = CardsManager::Instance(host_->device());
            return bot.FakeIARejectMatch || (table && !table->gameEnded);
        };
        return runUntil(answered, kMaxMeetingSeconds) && !bot.FakeIARejectMatch;
    }
    engine::Ref<CardsManager> oldHost = CardsManager::Instance(host_->device());
    engine::Ref<CardsManager> oldOpponent = CardsManager::Instance(opponent_->device());
    for (Station* station : pair()) {
        if (ManagerPointer* clock = ManagerPointer::Instance(station->device())) clock->AskRematch();
    }
    // Both asked: the master reloads the table scene for both.
    const auto freshTable = [](engine::Device& device, const engine::Ref<CardsManager>& old) {
        const CardsManager* table = CardsManager::Instance(device);
        return !old && table && !table->gameEnded && tableController(device);
    };
    return runUntil(
        [&] { return freshTable(host_->device(), oldHost) && freshTable(opponent_->device(), oldOpponent); },
        kMaxMeetingSeconds);
}

void MatchRunner::leave() {
    const auto playing = pair();
    std::vector<Station*> players(playing.begin(), playing.end());
    if (guest_ && opponent_ != guest_.get()) players.push_back(guest_.get());
    for (Station* station : players) leaveTheRoom(station->device());
    runUntil(
        [&] {
            return std::all_of(players.begin(), players.end(), [&](Station* s) { return inScene(*s, kLauncherScene); });
        },
        kMaxMeetingSeconds);
    inMatch_ = false;
    opponent_ = nullptr;
}

SideRecord MatchRunner::snapshot(Station& station) const { return recordSide(station.device()); }

void MatchRunner::play(const GamePlan& plan, GameOutcome& outcome) {
    const double tableOpenedAt = now_;
    const auto leaveDue = [&] {
        if (!plan.leave || plan.leave->when == LeaveMoment::WhileTheHostWaits) return false;
        if (!leaveDueAt_) {
            if (plan.leave->when == LeaveMoment::AsTheTableOpens) {
                leaveDueAt_ = tableOpenedAt + plan.leave->delaySeconds;
            } else if (playsSoFar() >= plan.leave->afterPlays) {
                leaveDueAt_ = now_ + plan.leave->delaySeconds;
            }
        }
        return leaveDueAt_ && now_ >= *leaveDueAt_;
    };
    // A planned cut comes at its moment while the match is still on: not
    // once a results panel is up, which a lost link ends anyway.
    const auto cutNow = [&] {
        if (!plan.drop || cut_ || !dropDue(*plan.drop, tableOpenedAt)) return;
        const auto both = pair();
        if (std::none_of(both.begin(), both.end(), [&](Station* s) { return resultsShown(*s); })) {
            carryOutDrop(*plan.drop);
        } else {
            dropDueAt_.reset();
        }
    };
    // A planned leave waits for a device cut meanwhile to be back.
    const auto cutUnderWay = [&] { return cut_ && !cut_->backAt; };
    enum class Ending { None, Results, Leave, LeftTheTable, Panel };
    Ending ending = Ending::None;
    const bool ran = runUntil(
        [&] {
            cutNow();
            watchCut();
            const auto both = pair();
            if (std::all_of(both.begin(), both.end(), [&](Station* s) { return resultsShown(*s); })) {
                ending = Ending::Results;
            } else if (!cutUnderWay() && leaveDue()) {
                ending = Ending::Leave;
            } else if (std::any_of(both.begin(), both.end(), [&](Station* s) { return !atMatchTable(*s); })) {
                ending = Ending::LeftTheTable;
            } else if (std::any_of(both.begin(), both.end(), [&](Station* s) { return opponentGonePanelShown(*s); })) {
                ending = Ending::Panel;
            }
            return ending != Ending::None;
        },
        kMaxGameSeconds);
    if (cut_) {
        cutOutcome_ = cutReport();
        // The match went on after the cut: to its results (the last plays
        // may even have been made before the device was back), or until a
        // planned leave, which waits for the device to be back.
        cutOutcome_->resumed = ending == Ending::Results || (ending == Ending::Leave && cut_->backAt);
        // What a cut did to the table is settled here; the rest as any game.
        if (ending == Ending::LeftTheTable || ending == Ending::Panel) {
            settleEndedByCut(outcome);
            return;
        }
        cut_->station->cut().mend();
    }
    if (!ran) {
        outcome.fail(playsSoFar() == 0 ? "stalled before the first play" : "stalled during the game",
                     describe(*host_) + (opponent_ ? "; " + describe(*opponent_) : std::string()));
        return;
    }
    switch (ending) {
        case Ending::Results:
        case Ending::None: return;
        case Ending::Leave: carryOutLeave(*plan.leave, outcome); return;
        case Ending::LeftTheTable:
            for (Station* station : pair()) {
                if (!atMatchTable(*station)) {
                    const std::string who = station == host_.get() ? "the master" : "the opponent";
                    outcome.fail(who + " left the table in mid-game", describe(*station));
                }
            }
            return;
        case Ending::Panel:
            outcome.fail("the opponent-disconnected panel came up with nobody leaving",
                         describe(*host_) + (opponent_ ? "; " + describe(*opponent_) : std::string()));
            return;
    }
}

PlayedGame MatchRunner::playGame(int number) {
    const GamePlan plan = planGame(options_.seed, number, againstBot(), options_.pairing, options_.races);
    startGame(plan);
    const int errorsBefore = errorLines();
    int forcedBefore = 0;
    for (Station* station : stations()) forcedBefore += station->player().forcedMoves();
    GameOutcome outcome;

    // The last game's table is still there when it ended at its results with
    // the planned opponent.
    std::vector<Station*> players{host_.get()};
    if (guest_) players.push_back(guest_.get());
    const bool planned = inMatch_ && ((opponent_ == nullptr) == againstBot());
    const bool rematched = planned && plan.rematch && rematch();
    if (!rematched) {
        if (inMatch_) leave();
        // A busy server can make a meeting fail now and then, and so can a
        // player whose frames stood still for the five seconds after which
        // the bot takes the seat it was coming for: try it afresh then.
        for (int attempt = 1;; ++attempt) {
            const double began = now_;
            GameOutcome attemptOutcome;
            if (meet(plan, attemptOutcome)) break;
            leave();
            if (attemptOutcome.left) {
                outcome = attemptOutcome;
                break;
            }
            const bool excused = options_.overServer() || std::any_of(players.begin(), players.end(), [&](Station* s) {
                                     return s->stoodStillSince(began);
                                 });
            if (!excused || attempt == kMeetingAttempts) {
                outcome = attemptOutcome;
                break;
            }
        }
    }
    if (inMatch_) play(plan, outcome);

    PlayedGame played;
    const auto both = pair();
    const bool finished = inMatch_ && !outcome.failed() && !outcome.left &&
                          std::all_of(both.begin(), both.end(), [&](Station* s) { return resultsShown(*s); });
    if (finished) {
        GameRecord record;
        record.master = snapshot(*host_);
        record.againstBot = opponent_ == nullptr;
        record.guest = opponent_ ? snapshot(*opponent_) : botSide(record.master);
        record.first = tableController(host_->device())->chiInizia ? Seat::Master : Seat::Guest;
        played.record = std::move(record);
        played.againstAJoiner = opponent_ && opponent_ != guest_.get();
    } else if (inMatch_) {
        leave();
    }
    settleJoiners(outcome, played.joinerMatches);
    played.leftAsPlanned = outcome.left && !outcome.failed();
    played.cut = cutOutcome_;
    const bool endedByDrop = played.cut && played.cut->endedByDrop && !outcome.failed();
    if (!finished && !played.leftAsPlanned && !endedByDrop && !outcome.failed()) {
        outcome.fail("the game ended without its results");
    }
    played.failure = outcome.failure;
    played.notes = std::move(outcome.notes);
    for (Station* station : stations()) played.forcedMoves += station->player().forcedMoves();
    played.forcedMoves -= forcedBefore;
    played.errorLines = errorLines() - errorsBefore;
    return played;
}

}  // namespace scopa::sim

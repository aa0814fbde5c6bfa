/*
 * Plays the game frame by frame through simulated mouse presses and reports how the run went.
 * beforeFrame either finishes the press begun in the previous frame or lets act() choose a step
 * from the active scene; afterFrame records the frame's duration and moves the online opponent.
 * The steps share nextActionAt_, the earliest time of the next press, and phaseStartedAt_, from
 * which the time limits count. leaving_ spans the way from the table back to the launcher, where
 * it is cleared. Failures collect in problems_, and finish() turns them, the new error log lines
 * and the number of finished games into the exit code.
 */
#include "app/program/autoplay.h"

#include <cmath>
#include <iostream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/percentiles.h"
#include "play/random_player.h"
#include "rules/match_setup.h"
#include "table/card_properties.h"

namespace scopa::app {
namespace {

// Chances are compared with a random value drawn at the moment of the choice. kTrustChance and
// kChallengeChance share one roll, so their sum must not exceed 1; what is left over is the chance
// of pressing nothing on that look.
constexpr double kRematchChance = 0.5;
constexpr double kArmChance = 0.2;
constexpr double kTrustChance = 0.45;
constexpr double kChallengeChance = 0.45;
constexpr double kDropClaimChance = 0.15;
constexpr int kCardCount = 40;
// Fractions of the screen's height: where a player sees the hand and the table.
constexpr float kHandTop = 0.25f;
// The gap between kHandTop and kTableBottom belongs to neither zone. On a screen 1000 pixels high,
// a card at y 200 is in the hand, one at 300 is in neither, and one at 500 is on the table.
constexpr float kTableBottom = 0.32f;
constexpr float kTableTop = 0.68f;
constexpr float kMovedPixels = 0.5f;
constexpr std::uint64_t kLookEveryFrames = 6;

// Keeps three decimals: 16.66667 becomes 16.667.
double rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

Autoplay::Autoplay(Seat& seat, const AutoplayOptions& options, std::uint64_t seed, const RoomRoute& route)
    : seat_(seat), device_(seat.device()), options_(options), route_(route), random_(seed), finder_(seat.device()) {
    if (options_.opponent == AutoplayOpponent::Online) {
        SeatOptions headless;
        headless.name = "scopa-opponent";
        headless.profile = "autoplay-opponent";
        // The window, the opponent's seat and its player each get a seed of their own, derived
        // from the one given: 7 leads to 7, 1007 and 2007.
        headless.seed = seed + 1000;
        opponent_ = std::make_unique<Seat>(headless, route_, nullptr, false);
        opponent_->device().prefs().setString(kNomeFittizioKey, "Avversario");
        opponentPlayer_ = std::make_unique<sim::RandomPlayer>(opponent_->device(), seed + 2000, 0.0);
    }
    // Taken last, so error lines logged while the opponent was being set up are not charged to the
    // run.
    baselineErrors_ = errorLines();
}

// Defined here because the header only forward-declares sim::RandomPlayer, and the unique_ptr
// needs the complete type to delete it.
Autoplay::~Autoplay() = default;

engine::Device* Autoplay::opponentDevice() { return opponent_ ? &opponent_->device() : nullptr; }

double Autoplay::now() const { return device_.time().time; }

// Adds up both devices' logs, so an error on the opponent's side counts against the run as well.
int Autoplay::errorLines() const {
    int lines = static_cast<int>(device_.log().count(engine::LogLevel::Error));
    if (opponent_) lines += static_cast<int>(opponent_->device().log().count(engine::LogLevel::Error));
    return lines;
}

// Sets one shared deadline, and each call replaces the one before. The callers compare it with
// now(), so the pause runs in the device's time.
void Autoplay::think(double low, double high) { nextActionAt_ = now() + random_.range(low, high); }

// Ends the run from the next frame on; the message is printed by finish() and counts as an error
// there.
void Autoplay::fail(const std::string& why) {
    problems_.push_back(why);
    done_ = true;
}

bool Autoplay::visible(const std::string& name) const { return finder_.anyVisible(name); }

// Sends only the first half of a click. The release waits in releaseAt_ until beforeFrame sends it
// at the same point one frame later, so that the press and the release fall in different frames.
void Autoplay::click(engine::Vector2 point) {
    engine::Input& input = engine::Input::of(device_);
    input.push(engine::PointerEvent{engine::PointerEvent::Kind::Move, point});
    input.push(engine::PointerEvent{engine::PointerEvent::Kind::Down, point});
    releaseAt_ = point;
}

// Returns false, without pressing, when the finder gives no single visible object or no point to
// press on. Callers rely on this to change their state only after a press was really made.
bool Autoplay::clickNamed(const std::string& name) {
    std::string problem;
    const auto seen = finder_.visibleOne(name, problem);
    if (!seen || !seen->point) return false;
    click(*seen->point);
    return true;
}

void Autoplay::screenshot(const std::string& name) {
    if (!options_.screenshots || !seat_.window()) return;
    // beforeFrame keeps returning true while this count is above zero, so a picture asked for just
    // before the end can still be saved.
    ++pendingScreenshots_;
    seat_.window()->requestScreenshot(*options_.screenshots / (name + ".png"), [this, name](bool ok, const std::string& why) {
        --pendingScreenshots_;
        if (ok) {
            ++screenshots_;
        } else {
            problems_.push_back("screenshot " + name + " not saved: " + why);
        }
    });
}

void Autoplay::findCards() {
    cardObjects_.clear();
    // An object that is not found still takes a slot, which keeps card id at index id - 1.
    for (int id = 1; id <= kCardCount; ++id) cardObjects_.emplace_back(device_.world().find("Card" + std::to_string(id)));
}

// Lists the visible cards of one facing whose height on the screen lies between the two fractions,
// both ends included. The result is in ascending id order, which lets cardsSettled compare two
// looks index by index.
std::vector<Autoplay::CardSeen> Autoplay::cards(float yLow, float yHigh, bool faceUp) {
    std::vector<CardSeen> seen;
    // The objects are looked up again when the list has not been filled yet or its first entry no
    // longer refers to an object.
    if (cardObjects_.size() != kCardCount || !cardObjects_.front()) findCards();
    const float height = engine::ui::EventSystem::of(device_).screenSize().y;
    const engine::CameraView* view = device_.world().findObjectOfType<engine::CameraView>();
    if (!view) return seen;
    const engine::Vector3 eye = view->transform().position();
    for (int id = 1; id <= kCardCount; ++id) {
        engine::GameObject* card = cardObjects_[static_cast<std::size_t>(id - 1)].get();
        if (!card) continue;
        const engine::automation::Sighting sighting = finder_.look(*card);
        if (!sighting.visible || !sighting.point) continue;
        const float y = sighting.point->y / height;
        if (y < yLow || y > yHigh) continue;
        const engine::GameObject* face = card->findChild("Contenitore/Fronte");
        if (!face) continue;
        // The face's forward axis points away from the side that is seen, so a negative product
        // with the direction to the eye means face up.
        const bool up = glm::dot(face->transform().forward(), eye - face->transform().position()) < 0.0f;
        if (up == faceUp) seen.push_back({id, *sighting.point});
    }
    return seen;
}

bool Autoplay::cardsSettled() {
    std::vector<CardSeen> all = cards(0.0f, 1.0f, true);
    const std::vector<CardSeen> down = cards(0.0f, 1.0f, false);
    all.insert(all.end(), down.begin(), down.end());
    // A different number of cards already means movement, and checking it first keeps the index
    // within lastCards_ in the loop. Otherwise each entry must show the same card less than half a
    // pixel from where it was.
    bool still = all.size() == lastCards_.size();
    for (std::size_t i = 0; still && i < all.size(); ++i) {
        still = all[i].id == lastCards_[i].id && glm::length(all[i].point - lastCards_[i].point) < kMovedPixels;
    }
    lastCards_ = std::move(all);
    const std::uint64_t frame = device_.time().frameCount;
    // A matching snapshot counts only if it was taken in the frame just before. After a pause the
    // cards could have moved and stopped in between, so a second look is needed.
    still = still && lastLookFrame_ + 1 == frame;
    lastLookFrame_ = frame;
    return still;
}

bool Autoplay::beforeFrame() {
    // A frame that sends the release does nothing else, so a new press cannot begin before the
    // last one has ended.
    if (releaseAt_) {
        engine::Input::of(device_).push(engine::PointerEvent{engine::PointerEvent::Kind::Up, *releaseAt_});
        releaseAt_.reset();
        return true;
    }
    // Runs before the test of done_, so the opponent is still looked after while the last
    // screenshots are pending.
    watchOpponent();
    if (done_) return pendingScreenshots_ > 0;
    act();
    return true;
}

void Autoplay::afterFrame(double seconds) {
    frameMs_.push_back(seconds * 1000.0);
    if (opponentPlayer_) opponentPlayer_->act();
}

void Autoplay::act() {
    // An advert over the screen holds every press beneath it: a player
    // closes it once its close shows, and only then looks again.
    if (visible("Interstitial")) {
        if (now() >= nextActionAt_ && clickNamed("Interstitial/Chiudi")) think(0.3, 0.6);
        return;
    }
    const std::string& scene = device_.scenes().active().name;
    if (scene == kLauncherScene) {
        onLauncher();
    } else if (scene == kMatchTableScene) {
        // The other scenes offer nothing to press; they are only timed, from the moment the match
        // was asked for.
        onTable();
    } else if (now() - phaseStartedAt_ > kMaxMatchmakingSeconds) {
        fail("no match began within " + std::to_string(static_cast<int>(kMaxMatchmakingSeconds)) + " s");
    }
}

void Autoplay::onLauncher() {
    // Reaching the launcher completes the departure from the table. Until then leaving_ stops
    // onTable from playing on or taking the closed results panel for a rematch.
    if (leaving_) {
        leaving_ = false;
        phaseStartedAt_ = now();
        think(0.5, 1.0);
    }
    if (now() < nextActionAt_) return;
    if (answerStartScreen()) return;
    if (!launcherShot_) {
        // A few frames first, so that what is saved is the menu as drawn.
        if (device_.time().frameCount < 10) return;
        launcherShot_ = true;
        screenshot("launcher");
        think(0.2, 0.4);
        return;
    }
    if (visible("PannelloConnecting")) {
        if (now() - phaseStartedAt_ > kMaxMatchmakingSeconds) fail("the launcher did not find a match");
        return;
    }
    if (opponent_) {
        engine::Device& other = opponent_->device();
        const std::string& where = other.scenes().active().name;
        if (where == kLauncherScene && Launcher::Instance(other) && !Launcher::Instance(other)->isConnecting) {
            // The setup is written to the opponent's own device and before Connect(), with the
            // same mode as the window and without a friend's room.
            MatchSetup& setup = other.statics<MatchSetup>();
            setup.IsScopaFalsetta = options_.mode == AutoplayMode::Falsetta;
            setup.PlayFriendState = 0;
            setup.PlayWithFriendRoom.clear();
            Launcher::Instance(other)->Connect();
            phaseStartedAt_ = now();
        }
        // The opponent opens the room, so the window finds it waiting.
        if (where != kWaitingTableScene) return;
    }
    const bool falsetta = options_.mode == AutoplayMode::Falsetta;
    // The limit on matchmaking starts anew only when the button was really pressed; otherwise the
    // next look tries again.
    if (clickNamed(falsetta ? "LanciatoreConnect(true)" : "LanciatoreConnect(false)")) {
        phaseStartedAt_ = now();
        think(0.3, 0.6);
    }
}

// What the start screen asks before a match, as a player answers it: the
// privacy consent on a fresh profile, the review request after a few days
// (later or never, at random), and the message of why the last match ended.
bool Autoplay::answerStartScreen() {
    if (clickNamed("ConfirmPrivacy")) {
        think(0.3, 0.6);
        return true;
    }
    // One button tells that the review page is up, then a roll below 0.5 picks the later answer
    // and any other the refusal.
    if (visible("NonMostrarePiu")) {
        clickNamed(random_.value() < 0.5 ? "RecensisciDopo" : "NonMostrarePiu");
        think(0.3, 0.6);
        return true;
    }
    if (clickNamed("PannelloDisconnessoInattivita/Riquadro/Chiudi")) {
        think(0.3, 0.6);
        return true;
    }
    return false;
}

void Autoplay::watchOpponent() {
    if (!opponent_) return;
    engine::Device& other = opponent_->device();
    GameManager* stanza = GameManager::Instance(other);
    if (other.scenes().active().name != kMatchTableScene || !stanza || !stanza->PannelloAvversarioDisconnesso) return;
    // The window left after its game: the opponent goes back to its menu too.
    if (stanza->PannelloAvversarioDisconnesso->activeSelf() && leaving_) stanza->LeaveRoom();
}

void Autoplay::leaveTable(const char* control) {
    // If the control cannot be pressed yet, leaving_ stays false and a later look can try again.
    if (clickNamed(control)) {
        leaving_ = true;
        phaseStartedAt_ = now();
        think(0.5, 1.0);
    }
}

void Autoplay::onTable() {
    const int sceneId = device_.scenes().active().id;
    // A new game: a new table, or (a rematch against the bot) the same
    // table once its results panel has gone.
    const bool rematchHere = resultsSeen_ && !leaving_ && !visible("EndGamePanel");
    // Each new game starts with fresh counters and a fresh time limit. A table scene is recognised
    // by its id, and the initial -1 stands for no table seen so far.
    if (sceneId != tableSceneId_ || rematchHere) {
        tableSceneId_ = sceneId;
        ++gamesStarted_;
        resultsSeen_ = false;
        rematchAsked_ = false;
        dealsShot_ = 0;
        handSeen_ = 0;
        phaseStartedAt_ = now();
    }
    // A look at the table every few frames is quick enough for a player.
    if (device_.time().frameCount % kLookEveryFrames != 0 && now() < nextActionAt_) return;
    // Comes before the time limit and the disconnection panel, so a game that shows its results is
    // reported neither as stuck nor as abandoned.
    if (onResults()) return;
    if (now() - phaseStartedAt_ > kMaxGameSeconds) {
        fail("game " + std::to_string(gamesStarted_) + " did not end within " +
             std::to_string(static_cast<int>(kMaxGameSeconds)) + " s");
        return;
    }
    if (visible("PannelloAvversarioDisconnesso/Container")) {
        if (!leaving_) problems_.push_back("the opponent left game " + std::to_string(gamesStarted_));
        leaveTable("LeaveRoom");
        return;
    }
    // cardsSettled stands last because it replaces the snapshot; it is reached only when a press
    // would otherwise be allowed.
    if (leaving_ || now() < nextActionAt_ || visible("ConnectingPanel") || !cardsSettled()) return;
    watchDeals();
    if (visible("BottoneOkCarte")) {
        // One roll decides among three outcomes: 0.3 presses BottoneOkCarte, 0.6 presses
        // BottoneGIRACarte, and 0.95 presses nothing, so that after the pause the prompt is met
        // with a new roll.
        const double roll = random_.value();
        if (roll < kTrustChance) {
            clickNamed("BottoneOkCarte");
        } else if (roll < kTrustChance + kChallengeChance) {
            clickNamed("BottoneGIRACarte");
        }
        think(0.8, 2.0);
        return;
    }
    if (visible("ButtonConfirmBluff")) {
        clickNamed(random_.value() < kDropClaimChance ? "ButtonDenyBluff" : "ButtonConfirmBluff");
        think(0.4, 1.0);
        return;
    }
    if (visible("Scritta1")) {
        chooseTableCards();
        return;
    }
    if (visible("Scritta0")) playTurn();
}

void Autoplay::watchDeals() {
    const int hand = static_cast<int>(cards(0.0f, kHandTop, true).size());
    // A deal is a hand that goes from empty to filled. Settled looks that count 0, 3, 2, 1, 0, 3
    // cards give two deals, and so two screenshots.
    if (handSeen_ == 0 && hand > 0) {
        ++dealsShot_;
        screenshot("game" + std::to_string(gamesStarted_) + "-deal" + std::to_string(dealsShot_));
    }
    handSeen_ = hand;
}

void Autoplay::playTurn() {
    // The roll comes last, so a random number is drawn only in Falsetta mode with the button in
    // view.
    if (options_.mode == AutoplayMode::Falsetta && visible("ButtonBluffa") && random_.value() < kArmChance) {
        engine::GameObject* interruttore = device_.world().find("ButtonBluffa");
        const auto* button = interruttore ? interruttore->getComponent<engine::ui::Button>() : nullptr;
        // The button can be drawn while it takes no presses; in that case the turn goes on to a
        // card.
        if (button && button->isInteractable()) {
            clickNamed("ButtonBluffa");
            think(0.3, 0.8);
            // No card is played in this step. The turn stays open and a later look, after the
            // pause, chooses one.
            return;
        }
    }
    const std::vector<CardSeen> hand = cards(0.0f, kHandTop, true);
    if (hand.empty()) return;
    click(hand[static_cast<std::size_t>(random_.range(0, static_cast<int>(hand.size())))].point);
    think(0.4, 1.2);
}

void Autoplay::chooseTableCards() {
    // The cards a player may pick rock; a picked one stands raised and still.
    std::vector<CardSeen> candidates;
    for (const CardSeen& card : cards(kTableBottom, kTableTop, true)) {
        // cards() has just found every card object.
        engine::GameObject* object = cardObjects_[static_cast<std::size_t>(card.id - 1)].get();
        const auto* look = object ? object->getComponent<CardProperties>() : nullptr;
        if (look && look->AttivaAnimazioneSelezione == AnimazioneSelezione::Candidata) candidates.push_back(card);
    }
    // Returns without setting a pause, so the next frame looks for candidates again. With several
    // to pick, each call presses one.
    if (candidates.empty()) return;
    click(candidates[static_cast<std::size_t>(random_.range(0, static_cast<int>(candidates.size())))].point);
    think(0.4, 1.0);
}

// Returns true as long as the results panel is shown, which keeps onTable from doing anything else
// in that frame.
bool Autoplay::onResults() {
    if (!visible("EndGamePanel/Container")) return false;
    // The first sight of the panel counts the game, and resultsSeen_ keeps later frames from
    // counting it again.
    if (!resultsSeen_) {
        resultsSeen_ = true;
        ++gamesFinished_;
        screenshot("game" + std::to_string(gamesStarted_) + "-results");
        think(1.0, 2.0);
        return true;
    }
    if (now() < nextActionAt_ || leaving_) return true;
    if (gamesFinished_ >= options_.games) {
        done_ = true;
        return true;
    }
    const bool againstBot = options_.opponent == AutoplayOpponent::Bot;
    // The press is the last condition, so rematchAsked_ is set only if the request was really
    // made. When the roll goes against it, the table is left right away.
    if (againstBot && !rematchAsked_ && random_.value() < kRematchChance && clickNamed("RichiediRivincita")) {
        rematchAsked_ = true;
        think(1.0, 2.0);
        return true;
    }
    if (rematchAsked_) {
        // A refused rematch shows only as the line turning after 8 s.
        engine::GameObject* riga = device_.world().find("TextRichiestaRivincita");
        const auto* testo = riga ? riga->getComponent<engine::Text>() : nullptr;
        // While there is no refusal the player stays. An accepted rematch takes the panel away,
        // and onTable then begins the next game.
        if (!testo || testo->text.find("rifiutata") == std::string::npos) return true;
    }
    leaveTable("EsciStanza");
    return true;
}

int Autoplay::finish() {
    // With 2 error lines at the start, 3 now and one problem noted, the result is 3 - 2 + 1 = 2.
    errors_ = errorLines() - baselineErrors_ + static_cast<int>(problems_.size());
    for (const std::string& problem : problems_) std::cerr << "scopa: autoplay: " << problem << "\n";
    if (options_.json) {
        const sim::Percentiles frames = sim::percentiles(frameMs_);
        nlohmann::json line{{"games", options_.games},
                            {"finished", gamesFinished_},
                            {"errors", errors_},
                            {"frames", frameMs_.size()},
                            {"frame_ms", {{"p50", rounded(frames.p50)}, {"p99", rounded(frames.p99)}, {"max", rounded(frames.max)}}},
                            {"screenshots", screenshots_}};
        std::cout << line.dump() << std::endl;
    }
    // Success needs both: the requested number of games finished and not a single error. The
    // problems go to stderr, so stdout carries just the JSON line when that is asked for.
    return gamesFinished_ >= options_.games && errors_ == 0 ? 0 : 1;
}

}  // namespace scopa::app

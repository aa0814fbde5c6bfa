/*
 * Plays the local seat at a chosen level, with delays like a person's. The runner calls act after
 * a frame; act looks at the table, schedules an answer to a falsetta or a move, and carries it out
 * when due. It also leaves in idleUntil_ the time before which it has nothing to do, which lets
 * the runner skip frames. newGame must come before a game's first act.
 */
#include "play/level_player.h"

#include <algorithm>
#include <chrono>

#include "engine/device.h"
#include "engine/idle.h"
#include "match/bot_decisions.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"
#include "match/strong_bot.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"

namespace scopa::sim {
namespace {

// The bot's own response delays: a move after 0.6 to 1.0 s, an answer to
// a falsetta after 1.1 to 5.5 s.
constexpr double kMinMoveDelay = 0.6;
constexpr double kMaxMoveDelay = 1.0;
constexpr double kMinAnswerDelay = 1.1;
constexpr double kMaxAnswerDelay = 5.5;

// Measures wall-clock time in seconds, not game time, which stands still while a decision is made.
template <class F>
auto timed(BotThinkingStats& stats, F decide) {
    const auto began = std::chrono::steady_clock::now();
    auto decision = decide();
    stats.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    return decision;
}

}  // namespace

LevelPlayer::LevelPlayer(engine::Device& device, BotLevel level, std::optional<float> skill)
    : device_(device), level_(level), fixedSkill_(skill) {}

// Reseeding comes first, so a drawn skill and the later delays follow from the seed. Turn -1
// stands for none, so the first turn seen counts as new.
void LevelPlayer::newGame(std::uint64_t seed) {
    random_.reseed(seed);
    const CardsManagerStatics& bot = CardsManager::statics(device_);
    skill_ = fixedSkill_ ? *fixedSkill_ : random_.range(bot.MinRangeIA, bot.MaxRangeIA);
    IAFidato_ = 0;
    plannedTurn_ = -1;
    answeredTurn_ = -1;
    answerAt_.reset();
}

CustomScripts* LevelPlayer::controller() {
    if (!controller_) controller_ = device_.world().findObjectOfType<CustomScripts>();
    return controller_.get();
}

// Gives a moment on the device's clock, not a length: at 12.0, a move delay falls between 12.6 and
// 13.0.
double LevelPlayer::delay(double min, double max) { return device_.time().time + random_.range(min, max); }

// When it is too early, the moment is also noted in idleUntil_, so the runner wakes for it.
bool LevelPlayer::due(double when) {
    if (device_.time().time >= when) return true;
    idleUntil_ = std::min(idleUntil_, when);
    return false;
}

void LevelPlayer::act() {
    idleUntil_ = engine::kNoWork;
    CustomScripts* controller = this->controller();
    const CardsManager* table = CardsManager::Instance(device_);
    if (!controller || !table || table->gameEnded || controller->inAnimationDaiCarte) return;
    const int turn = CustomScripts::statics(device_).TurnoNumero;
    // The falsetta may still read as undecided after the answer; answeredTurn_ keeps it to one
    // answer a turn.
    if (controller->CalledBluff == FalsettaPendente::DaDecidere && answeredTurn_ != turn) {
        // Drawn once and kept across frames; a fresh draw at each call would keep moving the
        // moment.
        if (!answerAt_) answerAt_ = delay(kMinAnswerDelay, kMaxAnswerDelay);
        if (!due(*answerAt_)) return;
        answeredTurn_ = turn;
        answerAt_.reset();
        answer(*controller);
        idleUntil_ = engine::kNextFrame;
        return;
    }
    if (controller->statoGioco != StatoGioco::SceltaCarta || table->CarteMaster.empty()) return;
    // One delay is drawn per turn. It stays in the past once due, so if the same turn is still
    // choosing a card next frame, move is called again.
    if (plannedTurn_ != turn) {
        plannedTurn_ = turn;
        moveAt_ = delay(kMinMoveDelay, kMaxMoveDelay);
    }
    if (!due(moveAt_)) return;
    move(*controller);
    idleUntil_ = engine::kNextFrame;
}

void LevelPlayer::move(CustomScripts& controller) {
    const CardsManager& table = *CardsManager::Instance(device_);
    const bool falsettaMode = device_.statics<MatchSetup>().IsScopaFalsetta;
    const auto estrai = [this](int min, int max) { return draw(min, max); };
    const MossaBot chosen = timed(thinking_, [&] {
        // Greedy passes no falsetta mode and a skill of 100 whatever the game's mode; Normale
        // falls out of the switch to use the real mode and skill_. Seeds for Difficile come from
        // random_, leaving the device's generator alone.
        switch (level_) {
            case BotLevel::Difficile:
                return ChooseStrongMove(controller.ViewFor(BotSide::Local), random_.nextU64());
            case BotLevel::Greedy: return ScegliMossaBot(table.CarteMaster, table.CarteTavolo, false, 100.0f, estrai);
            case BotLevel::Normale: break;
        }
        return ScegliMossaBot(table.CarteMaster, table.CarteTavolo, falsettaMode, skill_, estrai);
    });
    controller.GiocaCombinazione(chosen.carta, chosen.presa, chosen.falsetta);
}

void LevelPlayer::answer(CustomScripts& controller) {
    const bool trust = timed(thinking_, [&] {
        switch (level_) {
            case BotLevel::Difficile:
                return ChooseStrongTrust(controller.ViewFor(BotSide::Local), random_.nextU64());
            case BotLevel::Greedy: return true;
            case BotLevel::Normale: break;
        }
        return BotSiFida(IAFidato_, draw(0, 100));
    });
    if (ComandiFalsetta* controls = ComandiFalsetta::Instance(device_)) controls->SetConfirmCards(trust);
}

}  // namespace scopa::sim

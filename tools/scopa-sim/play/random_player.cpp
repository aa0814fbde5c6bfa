#include "play/random_player.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/idle.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "online/manager_pointer.h"
#include "rules/capture_choice.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "table/ui_manager.h"

namespace scopa::sim {
namespace {

constexpr double kMistakeChance = 0.05;
constexpr double kCaptureWhenPossible = 0.85;
constexpr double kOverreachChance = 0.1;
constexpr int kNothingHit = -1;
constexpr double kArmChance = 0.25;
constexpr double kClaimOverreachChance = 0.1;
constexpr double kDropClaimChance = 0.15;
constexpr double kTrustChance = 0.4;
constexpr double kChallengeChance = 0.4;  // the rest of the time: silence
constexpr double kStopClaimChance = 0.3;
constexpr int kClaimLimit = 10;

}  // namespace

RandomPlayer::RandomPlayer(engine::Device& device, std::uint64_t seed, double idleChance)
    : device_(device), random_(seed), idleChance_(idleChance) {}

CustomScripts* RandomPlayer::controller() {
    // One controller per table; looked up again only once its scene has gone.
    if (!controller_) controller_ = device_.world().findObjectOfType<CustomScripts>();
    return controller_.get();
}

double RandomPlayer::now() const { return device_.time().time; }

bool RandomPlayer::notYet(double when) {
    if (now() >= when) return false;
    idleUntil_ = std::min(idleUntil_, when);
    return true;
}

double RandomPlayer::thinkingTime() { return random_.range(0.3, 3.0); }

void RandomPlayer::countForcedMoves() {
    // The clock counts its forced moves in a row and restarts from 0 when
    // the player picks a card by hand, so only increases are new ones.
    const ManagerPointer* clock = ManagerPointer::Instance(device_);
    const int inARow = clock ? clock->MosseAuto : 0;
    if (inARow > lastMosseAuto_) forcedMoves_ += inARow - lastMosseAuto_;
    lastMosseAuto_ = inARow;
}

void RandomPlayer::act() {
    // Whatever act() does depends on the table and on the times it compares
    // the clock with; with the table unchanged only those times can wake it.
    idleUntil_ = engine::kNoWork;
    countForcedMoves();
    CustomScripts* controller = this->controller();
    const CardsManager* table = CardsManager::Instance(device_);
    if (!controller || !table || table->gameEnded || controller->ToccoInAttesa()) return;
    // Nothing reaches the table through the panel of a lost link.
    if (net::roomClient(device_).isRejoining()) return;

    if (falsettaMode() && decide(*controller)) return;
    const int turn = CustomScripts::statics(device_).TurnoNumero;
    switch (controller->statoGioco) {
        case StatoGioco::SceltaCarta:
            if (turn != plannedTurn_) {
                plannedTurn_ = turn;
                idleThisTurn_ = random_.value() < idleChance_;
                pending_.clear();
                nextActionAt_ = now() + thinkingTime();
            }
            if (idleThisTurn_ || notYet(nextActionAt_)) return;
            if (pending_.empty()) planFromHand(*controller);
            break;
        case StatoGioco::SceltaCarteTavolo:
            if (notYet(nextActionAt_)) return;
            if (pending_.empty()) {
                // A claim is chosen card by card; any other choice left open
                // with nothing planned (a refused tap) is given up.
                if (controller->StatoFalsetta == FaseFalsetta::SceltaClaim) {
                    planClaim();
                } else {
                    planCancel();
                }
            }
            break;
        case StatoGioco::TurnoAvversario:
        case StatoGioco::MossaInviata:
            pending_.clear();
            return;
    }
    // Nothing to tap yet: the hand has not been dealt.
    if (pending_.empty()) return;
    const Action action = pending_.front();
    pending_.erase(pending_.begin());
    nextActionAt_ = now() + (pending_.empty() ? thinkingTime() : random_.range(0.3, 1.0));
    perform(*controller, action);
    idleUntil_ = engine::kNextFrame;
}

void RandomPlayer::perform(CustomScripts& controller, const Action& action) {
    ComandiFalsetta* controls = ComandiFalsetta::Instance(device_);
    switch (action.kind) {
        case Action::Kind::Tap: controller.SelezionataCarta(action.card); return;
        case Action::Kind::ArmSwitch:
            if (controls) controls->SwithchFalsetta();
            return;
        case Action::Kind::ConfirmClaim:
        case Action::Kind::CancelClaim:
            if (controls) controls->ConfirmBluff(action.kind == Action::Kind::ConfirmClaim);
            return;
    }
}

bool RandomPlayer::falsettaMode() const { return device_.statics<MatchSetup>().IsScopaFalsetta; }

bool RandomPlayer::decide(CustomScripts& controller) {
    const UIManager* ui = UIManager::Instance(device_);
    const bool asked = controller.CalledBluff == FalsettaPendente::DaDecidere && ui && ui->BottoneOkCarte &&
                       ui->BottoneOkCarte->activeSelf();
    if (!asked) {
        // Forget the last falsetta: turn numbers start again every game.
        decisionTurn_ = -1;
        return false;
    }
    const int turn = CustomScripts::statics(device_).TurnoNumero;
    if (turn != decisionTurn_) {
        decisionTurn_ = turn;
        const double choice = random_.value();
        // On the last play no automatic trust would come.
        willAnswer_ = choice < kTrustChance + kChallengeChance || controller.UltimaGiocata();
        willTrust_ = choice < kTrustChance;
        decideAt_ = now() + random_.range(0.5, 8.0);
    }
    if (willAnswer_ && !notYet(decideAt_)) {
        willAnswer_ = false;
        if (ComandiFalsetta* controls = ComandiFalsetta::Instance(device_)) controls->SetConfirmCards(willTrust_);
        idleUntil_ = engine::kNextFrame;
    }
    return true;
}

void RandomPlayer::planCancel() { pending_ = {Action{Action::Kind::Tap, kNothingHit}}; }

void RandomPlayer::planClaim() {
    const CardsManager& table = *CardsManager::Instance(device_);
    std::vector<CardId> candidates = table.CarteTavolo;
    // A random order, then cards while the claim stays worth 10 or less.
    for (std::size_t i = candidates.size(); i > 1; --i) {
        std::swap(candidates[i - 1], candidates[static_cast<std::size_t>(random_.range(0, static_cast<int>(i)))]);
    }
    int sum = 0;
    for (CardId card : candidates) {
        const int value = RitornaValoreCarta(card);
        if (sum + value > kClaimLimit) {
            if (random_.value() < kClaimOverreachChance) {
                // One too many: the claim clears at this tap.
                pending_.push_back(Action{Action::Kind::Tap, card});
                return;
            }
            continue;
        }
        pending_.push_back(Action{Action::Kind::Tap, card});
        sum += value;
        if (random_.value() < kStopClaimChance) break;
    }
    if (pending_.empty()) {
        planCancel();
        return;
    }
    pending_.push_back(Action{random_.value() < kDropClaimChance ? Action::Kind::CancelClaim : Action::Kind::ConfirmClaim});
}

void RandomPlayer::planFromHand(CustomScripts& controller) {
    const CardsManager& table = *CardsManager::Instance(device_);
    const std::vector<CardId>& hand = table.CarteMaster;
    if (hand.empty()) return;

    if (random_.value() < kMistakeChance) {
        // A slip: the table, or nothing at all.
        if (!table.CarteTavolo.empty() && random_.range(0, 2) == 0) {
            pending_ = {Action{Action::Kind::Tap, table.CarteTavolo[static_cast<std::size_t>(
                                                      random_.range(0, static_cast<int>(table.CarteTavolo.size())))]}};
        } else {
            planCancel();
        }
        return;
    }

    const UIManager* ui = UIManager::Instance(device_);
    const bool switchShown = ui && ui->ButtonBluffa && ui->ButtonBluffa->activeSelf();
    if (falsettaMode() && switchShown && random_.value() < kArmChance) {
        // Any card will do for a falsetta: the claim is what counts.
        const CardId card = hand[static_cast<std::size_t>(random_.range(0, static_cast<int>(hand.size())))];
        pending_ = {Action{Action::Kind::ArmSwitch}, Action{Action::Kind::Tap, card}};
        return;
    }

    std::vector<CardId> capturing;
    for (CardId card : hand) {
        if (!controller.CercaPossibiliCombinazioni(card).empty()) capturing.push_back(card);
    }
    const bool capture = !capturing.empty() && random_.value() < kCaptureWhenPossible;
    const std::vector<CardId>& pool = capture ? capturing : hand;
    const CardId card = pool[static_cast<std::size_t>(random_.range(0, static_cast<int>(pool.size())))];
    pending_ = {Action{Action::Kind::Tap, card}};

    // With one capture on offer the card plays at once; with several the
    // table cards are tapped one by one.
    const auto options = controller.CercaPossibiliCombinazioni(card);
    if (options.size() < 2) return;
    const int value = RitornaValoreCarta(card);
    if (random_.value() < kOverreachChance) {
        // A table card worth more than the played one: the sum passes at once.
        for (CardId onTable : table.CarteTavolo) {
            if (RitornaValoreCarta(onTable) > value) {
                pending_.push_back(Action{Action::Kind::Tap, onTable});
                return;
            }
        }
    }
    const auto& chosen = options[static_cast<std::size_t>(random_.range(0, static_cast<int>(options.size())))];
    for (CardId onTable : tableCardsForCombination(table.CarteTavolo, chosen)) {
        pending_.push_back(Action{Action::Kind::Tap, onTable});
    }
}

}  // namespace scopa::sim

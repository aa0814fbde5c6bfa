#include "play/random_player.h"

#include <algorithm>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "online/manager_pointer.h"
#include "rules/capture_choice.h"
#include "rules/cards_manager.h"

namespace scopa::sim {
namespace {

constexpr double kMistakeChance = 0.05;
constexpr double kCaptureWhenPossible = 0.85;
constexpr double kOverreachChance = 0.1;
constexpr int kNothingHit = -1;

}  // namespace

RandomPlayer::RandomPlayer(engine::Device& device, std::uint64_t seed, double idleChance)
    : device_(device), random_(seed), idleChance_(idleChance) {}

CustomScripts* RandomPlayer::controller() {
    // One controller per table; looked up again only once its scene has gone.
    if (!controller_) controller_ = device_.world().findObjectOfType<CustomScripts>();
    return controller_.get();
}

double RandomPlayer::now() const { return device_.time().time; }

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
    countForcedMoves();
    CustomScripts* controller = this->controller();
    const CardsManager* table = CardsManager::Instance(device_);
    if (!controller || !table || table->gameEnded || controller->inAnimationDaiCarte) return;

    const int turn = CustomScripts::statics(device_).TurnoNumero;
    switch (controller->statoGioco) {
        case StatoGioco::SceltaCarta:
            if (turn != plannedTurn_) {
                plannedTurn_ = turn;
                idleThisTurn_ = random_.value() < idleChance_;
                pendingTaps_.clear();
                nextActionAt_ = now() + thinkingTime();
            }
            if (idleThisTurn_ || now() < nextActionAt_) return;
            if (pendingTaps_.empty()) planFromHand(*controller);
            break;
        case StatoGioco::SceltaCarteTavolo:
            // A choice left open with nothing planned (a refused tap): give it up.
            if (now() < nextActionAt_) return;
            if (pendingTaps_.empty()) planCancel();
            break;
        case StatoGioco::TurnoAvversario:
        case StatoGioco::MossaInviata:
            pendingTaps_.clear();
            return;
    }
    // Nothing to tap yet: the hand has not been dealt.
    if (pendingTaps_.empty()) return;
    const int tap = pendingTaps_.front();
    pendingTaps_.erase(pendingTaps_.begin());
    nextActionAt_ = now() + (pendingTaps_.empty() ? thinkingTime() : random_.range(0.3, 1.0));
    controller->SelezionataCarta(tap);
}

void RandomPlayer::planCancel() { pendingTaps_ = {kNothingHit}; }

void RandomPlayer::planFromHand(CustomScripts& controller) {
    const CardsManager& table = *CardsManager::Instance(device_);
    const std::vector<CardId>& hand = table.CarteMaster;
    if (hand.empty()) return;

    if (random_.value() < kMistakeChance) {
        // A slip: the table, or nothing at all.
        if (!table.CarteTavolo.empty() && random_.range(0, 2) == 0) {
            pendingTaps_ = {table.CarteTavolo[static_cast<std::size_t>(random_.range(0, static_cast<int>(table.CarteTavolo.size())))]};
        } else {
            pendingTaps_ = {kNothingHit};
        }
        return;
    }

    std::vector<CardId> capturing;
    for (CardId card : hand) {
        if (!controller.CercaPossibiliCombinazioni(card).empty()) capturing.push_back(card);
    }
    const bool capture = !capturing.empty() && random_.value() < kCaptureWhenPossible;
    const std::vector<CardId>& pool = capture ? capturing : hand;
    const CardId card = pool[static_cast<std::size_t>(random_.range(0, static_cast<int>(pool.size())))];
    pendingTaps_ = {card};

    // With one capture on offer the card plays at once; with several the
    // table cards are tapped one by one.
    const auto options = controller.CercaPossibiliCombinazioni(card);
    if (options.size() < 2) return;
    const int value = RitornaValoreCarta(card);
    if (random_.value() < kOverreachChance) {
        // A table card worth more than the played one: the sum passes at once.
        for (CardId onTable : table.CarteTavolo) {
            if (RitornaValoreCarta(onTable) > value) {
                pendingTaps_.push_back(onTable);
                return;
            }
        }
    }
    const auto& chosen = options[static_cast<std::size_t>(random_.range(0, static_cast<int>(options.size())))];
    for (CardId onTable : tableCardsForCombination(table.CarteTavolo, chosen)) pendingTaps_.push_back(onTable);
}

}  // namespace scopa::sim

#include "match/playout_game.h"

#include <bit>

namespace scopa {
namespace {

constexpr CardMask kCoins = ((CardMask{1} << 11) - 1) & ~CardMask{1};  // bits 1..10

constexpr int valueOf(CardId card) { return (card - 1) % 10 + 1; }

// The best primiera value among the cards of one suit, by the suit's ten
// bits (bit 0 the ace).
constexpr std::array<std::uint8_t, 1024> makeBestPrimiera() {
    std::array<std::uint8_t, 1024> best{};
    for (int mask = 1; mask < 1024; ++mask) {
        int top = 0;
        for (int rank = 1; rank <= 10; ++rank) {
            if ((mask >> (rank - 1)) & 1) {
                const int points = RitornaValorePrimieraDaCarta(rank);
                if (points > top) top = points;
            }
        }
        best[static_cast<std::size_t>(mask)] = static_cast<std::uint8_t>(top);
    }
    return best;
}
constexpr std::array<std::uint8_t, 1024> kBestPrimiera = makeBestPrimiera();

struct PileFacts {
    int coins;
    int cards;
    int suits;
    int primiera;
};

PileFacts factsOf(CardMask pile) {
    PileFacts facts{std::popcount(pile & kCoins), std::popcount(pile), 0, 0};
    for (int suit = 0; suit < 4; ++suit) {
        const int best = kBestPrimiera[static_cast<std::size_t>((pile >> (1 + 10 * suit)) & 1023)];
        if (best > 0) {
            ++facts.suits;
            facts.primiera += best;
        }
    }
    return facts;
}

int sign(int a, int b) { return a > b ? 1 : a < b ? -1 : 0; }

int valueSum(CardMask cards) {
    int sum = 0;
    for (; cards; cards &= cards - 1) sum += valueOf(std::countr_zero(cards));
    return sum;
}

// Captures by sum: every subset of the table cards from `from` on adding up
// to `missing`, each with `chosen` already taken.
void sumsFrom(const CardId* cards, int count, int from, int missing, CardMask chosen, CaptureList& out) {
    for (int i = from; i < count && out.count < CaptureList::kCapacity; ++i) {
        const int value = valueOf(cards[i]);
        if (value > missing) continue;
        const CardMask with = chosen | cardBit(cards[i]);
        if (value == missing) {
            out.masks[static_cast<std::size_t>(out.count++)] = with;
        } else {
            sumsFrom(cards, count, i + 1, missing - value, with, out);
        }
    }
}

// What leaving `table` to a side holding `hand` costs: a sweep it can make.
double sweepRisk(CardMask table, CardMask hand) {
    if (table == 0) return 0.0;
    const int sum = valueSum(table);
    if (sum > 10) return 0.0;
    for (CardMask h = hand; h; h &= h - 1) {
        if (valueOf(std::countr_zero(h)) == sum) return 1.0 + cardWorth(0) * std::popcount(table);
    }
    return 0.0;
}

}  // namespace

double cardWorth(CardId card) {
    // Roughly what each card adds to a pile's expected points: a point for
    // most cards shared by 40 of them, one for most coins shared by 10, the
    // seven of coins a point alone, and the primiera's favourite ranks.
    constexpr double kCard = 0.06;
    if (card == 0) return kCard;
    double worth = kCard;
    if (card <= 10) worth += 0.11;
    if (card == kSettebello) worth += 0.9;
    switch (valueOf(card)) {
        case 7: worth += 0.22; break;
        case 6: worth += 0.1; break;
        case 1: worth += 0.04; break;
        default: break;
    }
    return worth;
}

void capturesOf(CardMask table, int value, CaptureList& out) {
    out.count = 0;
    std::array<CardId, 40> cards{};
    int count = 0;
    for (CardMask t = table; t; t &= t - 1) {
        const CardId card = std::countr_zero(t);
        if (valueOf(card) == value && out.count < CaptureList::kCapacity) {
            out.masks[static_cast<std::size_t>(out.count++)] = cardBit(card);
        }
        cards[static_cast<std::size_t>(count++)] = card;
    }
    if (out.count > 0) return;
    sumsFrom(cards.data(), count, 0, value, 0, out);
}

void legalMoves(CardMask hand, CardMask table, MoveList& out) {
    out.count = 0;
    CaptureList captures;
    for (CardMask h = hand; h; h &= h - 1) {
        const CardId card = std::countr_zero(h);
        capturesOf(table, valueOf(card), captures);
        if (captures.count == 0) {
            if (out.count < MoveList::kCapacity) out.moves[static_cast<std::size_t>(out.count++)] = {card, 0};
            continue;
        }
        for (int i = 0; i < captures.count && out.count < MoveList::kCapacity; ++i) {
            out.moves[static_cast<std::size_t>(out.count++)] = {card, captures.masks[static_cast<std::size_t>(i)]};
        }
    }
}

int pointDifference(CardMask pile0, CardMask pile1, int scope0, int scope1, int bluff0, int bluff1) {
    const PileFacts a = factsOf(pile0);
    const PileFacts b = factsOf(pile1);
    int points = sign(a.coins, b.coins) + sign(a.cards, b.cards);
    points += a.suits != b.suits ? sign(a.suits, b.suits) : sign(a.primiera, b.primiera);
    if (pile0 & cardBit(kSettebello)) ++points;
    if (pile1 & cardBit(kSettebello)) --points;
    return points + scope0 - scope1 + bluff0 - bluff1;
}

bool PlayoutGame::play(const PlayoutMove& move) {
    const int side = toMove;
    hands[static_cast<std::size_t>(side)] &= ~cardBit(move.card);
    bool scopa = false;
    if (move.taken) {
        table &= ~move.taken;
        piles[static_cast<std::size_t>(side)] |= move.taken | cardBit(move.card);
        lastCapturer = side;
        scopa = table == 0 && !over();
        if (scopa) ++scope[static_cast<std::size_t>(side)];
    } else {
        table |= cardBit(move.card);
    }
    toMove = 1 - side;
    if (hands[0] == 0 && hands[1] == 0) {
        if (deckSize >= 6) {
            // The master's hand is dealt first; which seat that is does not
            // matter to a deck already in random order.
            for (int seat = 0; seat < 2; ++seat) {
                for (int k = 0; k < 3; ++k) hands[static_cast<std::size_t>(seat)] |= cardBit(deck[static_cast<std::size_t>(--deckSize)]);
            }
        } else {
            const int taker = lastCapturer >= 0 ? lastCapturer : sweepsWhenNobodyCaptured;
            piles[static_cast<std::size_t>(taker)] |= table;
            table = 0;
        }
    }
    return scopa;
}

PlayoutMove policyMove(const PlayoutGame& game, const MoveList& moves) {
    const CardMask other = game.hands[static_cast<std::size_t>(1 - game.toMove)];
    // On the last play the table goes to the last capturer whatever is
    // left, and no sweep scores.
    const bool last = game.deckSize < 6 && std::popcount(game.hands[0] | game.hands[1]) == 1;
    double best = -1e9;
    int chosen = 0;
    for (int i = 0; i < moves.count; ++i) {
        const PlayoutMove& move = moves.moves[static_cast<std::size_t>(i)];
        double score;
        if (move.taken) {
            score = cardWorth(move.card);
            for (CardMask t = move.taken; t; t &= t - 1) score += cardWorth(std::countr_zero(t));
            const CardMask left = game.table & ~move.taken;
            if (left == 0 && !last) score += 1.0;
            if (!last) score -= sweepRisk(left, other);
        } else {
            // A card laid offers itself to the other side.
            score = -0.5 * cardWorth(move.card);
            if (!last) score -= sweepRisk(game.table | cardBit(move.card), other);
        }
        if (score > best) {
            best = score;
            chosen = i;
        }
    }
    return moves.moves[static_cast<std::size_t>(chosen)];
}

int PlayoutGame::playOut() {
    MoveList moves;
    while (!over()) {
        legalMoves(hands[static_cast<std::size_t>(toMove)], table, moves);
        play(policyMove(*this, moves));
    }
    return result();
}

}  // namespace scopa

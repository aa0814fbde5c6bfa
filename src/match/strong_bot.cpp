#include "match/strong_bot.h"

#include <algorithm>
#include <bit>
#include <span>

#include "engine/random.h"
#include "match/falsetta_claim.h"
#include "match/playout_game.h"
#include "match/shuffle.h"

namespace scopa {
namespace {

// False claims weighed per decision, the most tempting first: each costs a
// playout per world for its kept and its caught outcome.
constexpr std::size_t kFalseClaimsWeighed = 4;

CardMask maskOf(std::span<const CardId> cards) {
    CardMask mask = 0;
    for (const CardId card : cards) {
        if (isCardId(card)) mask |= cardBit(card);
    }
    return mask;
}

int valueSum(CardMask cards) {
    int sum = 0;
    for (; cards; cards &= cards - 1) sum += RitornaValoreCarta(std::countr_zero(cards));
    return sum;
}

// The table cards of a mask in table order, as a capture list travels.
std::vector<CardId> inTableOrder(const std::vector<CardId>& table, CardMask taken) {
    std::vector<CardId> cards;
    for (const CardId card : table) {
        if (taken & cardBit(card)) cards.push_back(card);
    }
    return cards;
}

// Beta-smoothed share: `hits` out of `of`, `prior` out of `priorOf` before
// anything was seen.
double share(int hits, int of, double prior, double priorOf) { return (hits + prior) / (of + priorOf); }

// The known part of every sampled world: the view's own cards and the
// public ones, with this side to move.
PlayoutGame knownPart(const BotView& view) {
    PlayoutGame game;
    game.hands[0] = maskOf(view.hand);
    game.table = maskOf(view.table);
    game.piles[0] = maskOf(view.ownPile);
    game.piles[1] = maskOf(view.otherPileSeen);
    game.scope = view.scope;
    game.bluff = view.bluff;
    game.lastCapturer = view.lastCapturer;
    game.sweepsWhenNobodyCaptured = view.sweepsWhenNobodyCaptured ? 0 : 1;
    game.toMove = 0;
    return game;
}

// Deals the shuffled unseen cards: the other hand, the other side's hidden
// pile cards, and the deck. A view whose counts do not add up (it cannot,
// read between a move's steps) still gives a playable world: the deck
// takes what is left.
void dealUnseen(PlayoutGame& game, const std::vector<CardId>& unseen, int otherHand, int otherHidden) {
    std::size_t next = 0;
    for (int i = 0; i < otherHand && next < unseen.size(); ++i) game.hands[1] |= cardBit(unseen[next++]);
    for (int i = 0; i < otherHidden && next < unseen.size(); ++i) game.piles[1] |= cardBit(unseen[next++]);
    game.deckSize = 0;
    for (; next < unseen.size(); ++next) game.deck[static_cast<std::size_t>(game.deckSize++)] = unseen[next];
}

int playOutFrom(PlayoutGame game, const PlayoutMove& move) {
    game.play(move);
    return game.playOut();
}

struct Candidate {
    MossaBot move;
    PlayoutMove play;
    // A false claim: caught, the card is laid and the other side wins
    // `involved` points.
    bool falseClaim = false;
    int involved = 0;
    double total = 0.0;
};

// Every set of table cards worth 10 or less: what a falsetta may claim.
void claimsFrom(const std::vector<CardId>& table, std::size_t from, int sum, CardMask chosen, std::vector<CardMask>& out) {
    for (std::size_t i = from; i < table.size(); ++i) {
        const int value = RitornaValoreCarta(table[i]);
        if (sum + value > kMassimoClaim) continue;
        const CardMask with = chosen | cardBit(table[i]);
        out.push_back(with);
        claimsFrom(table, i + 1, sum + value, with, out);
    }
}

std::vector<Candidate> candidatesOf(const BotView& view) {
    std::vector<Candidate> candidates;
    MoveList legal;
    legalMoves(maskOf(view.hand), maskOf(view.table), legal);
    for (int i = 0; i < legal.count; ++i) {
        const PlayoutMove& play = legal.moves[static_cast<std::size_t>(i)];
        Candidate candidate;
        candidate.play = play;
        candidate.move.carta = play.card;
        if (play.taken) {
            candidate.move.presa = inTableOrder(view.table, play.taken);
            // A true claim turned over only pays its layer: cover it.
            candidate.move.falsetta = view.falsettaMode;
            candidate.involved = std::popcount(play.taken) + 1;
        }
        candidates.push_back(std::move(candidate));
    }
    if (!view.falsettaMode || view.table.empty()) return candidates;

    std::vector<CardMask> claims;
    claimsFrom(view.table, 0, 0, 0, claims);
    std::vector<std::pair<double, Candidate>> tempting;
    for (const CardId card : view.hand) {
        for (const CardMask claim : claims) {
            const bool offered = std::ranges::any_of(candidates, [&](const Candidate& c) {
                return c.play.card == card && c.play.taken == claim;
            });
            if (offered) continue;
            Candidate candidate;
            candidate.play = {card, claim};
            candidate.move = MossaBot{card, inTableOrder(view.table, claim), true};
            candidate.involved = std::popcount(claim) + 1;
            if (valueSum(claim) == RitornaValoreCarta(card)) {
                // True all the same (a sum where the rules would take a
                // single card): as safe as any covered capture.
                candidates.push_back(std::move(candidate));
                continue;
            }
            candidate.falseClaim = true;
            double worth = cardWorth(card) + (claim == maskOf(view.table) ? 1.0 : 0.0);
            for (CardMask c = claim; c; c &= c - 1) worth += cardWorth(std::countr_zero(c));
            tempting.emplace_back(worth, std::move(candidate));
        }
    }
    std::ranges::stable_sort(tempting, [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < tempting.size() && i < kFalseClaimsWeighed; ++i) {
        candidates.push_back(std::move(tempting[i].second));
    }
    return candidates;
}

}  // namespace

MossaBot ChooseStrongMove(const BotView& view, std::uint64_t seed, const StrongBotBudget& budget) {
    std::vector<Candidate> candidates = candidatesOf(view);
    if (candidates.size() == 1) return candidates.front().move;

    // How often the other side turns this side's falsette over.
    const FalsettaHistory& mine = view.falsette[0];
    const double challenge = share(mine.turnedOver(), mine.answered(), 1.0, 2.0);

    engine::Random random(seed);
    const PlayoutGame known = knownPart(view);
    std::vector<CardId> unseen = view.unseen();
    std::array<int, kCarteNelMazzo + 1> laid{};
    for (int world = 0; world < budget.worlds; ++world) {
        MescolaCarte(unseen, random);
        PlayoutGame game = known;
        dealUnseen(game, unseen, view.otherHandSize, view.otherPileHidden);
        // Laying each card is played out once per world, for the caught
        // outcome of every false claim made with it.
        laid.fill(0);
        std::array<bool, kCarteNelMazzo + 1> laidKnown{};
        for (Candidate& candidate : candidates) {
            const double kept = playOutFrom(game, candidate.play);
            if (!candidate.falseClaim) {
                candidate.total += kept + (candidate.move.falsetta ? challenge * candidate.involved : 0.0);
                continue;
            }
            const auto card = static_cast<std::size_t>(candidate.play.card);
            if (!laidKnown[card]) {
                laid[card] = playOutFrom(game, {candidate.play.card, 0});
                laidKnown[card] = true;
            }
            candidate.total += (1.0 - challenge) * kept + challenge * (laid[card] - candidate.involved);
        }
    }
    const auto best = std::ranges::max_element(candidates, [](const Candidate& a, const Candidate& b) {
        return a.total < b.total;
    });
    return best->move;
}

bool ChooseStrongTrust(const BotView& view, std::uint64_t seed, const StrongBotBudget& budget) {
    if (!view.toAnswer) return true;
    const std::vector<CardId>& claim = view.toAnswer->claim;
    const CardMask claimed = maskOf(claim);
    const int involved = static_cast<int>(claim.size()) + 1;
    const int claimValue = valueSum(claimed);

    std::vector<CardId> matching;
    std::vector<CardId> others;
    for (const CardId card : view.unseen()) (RitornaValoreCarta(card) == claimValue ? matching : others).push_back(card);
    // No card it has not seen could make the claim true.
    if (matching.empty()) return false;

    // Honest layers hold a card of the claimed value; a bluffer's card is
    // any of the unseen and true only by chance. How often the other side
    // bluffs is learnt from its falsette that were turned over.
    const FalsettaHistory& theirs = view.falsette[1];
    const double bluffs = share(theirs.caught, theirs.turnedOver(), 1.0, 3.0);
    const double unseenCount = static_cast<double>(matching.size() + others.size());
    const double likelyTrue = (1.0 - bluffs) + bluffs * static_cast<double>(matching.size()) / unseenCount;

    engine::Random random(seed);
    const PlayoutGame known = knownPart(view);
    double trustTotal = 0.0;
    double challengeTotal = 0.0;
    for (int world = 0; world < budget.worlds; ++world) {
        const bool isTrue = others.empty() || random.value() < likelyTrue;
        std::vector<CardId>& from = isTrue ? matching : others;
        const std::size_t pick = static_cast<std::size_t>(random.range(0, static_cast<int>(from.size())));
        const CardId covered = from[pick];
        std::vector<CardId> rest;
        rest.reserve(matching.size() + others.size());
        for (const auto* cards : {&matching, &others}) {
            for (const CardId card : *cards) {
                if (card != covered) rest.push_back(card);
            }
        }
        MescolaCarte(rest, random);

        PlayoutGame trusted = known;
        dealUnseen(trusted, rest, view.otherHandSize, view.otherPileHidden - 1);
        trusted.piles[1] |= cardBit(covered);
        if (view.toAnswer->scopaBooked) ++trusted.scope[1];
        const int keptValue = PlayoutGame(trusted).playOut();
        trustTotal += keptValue;
        if (isTrue) {
            challengeTotal += keptValue - involved;
            continue;
        }
        // Caught: the played card and the claim go back to the table.
        PlayoutGame caught = trusted;
        if (view.toAnswer->scopaBooked) --caught.scope[1];
        caught.piles[1] &= ~(claimed | cardBit(covered));
        caught.table |= claimed | cardBit(covered);
        caught.bluff[0] += involved;
        challengeTotal += caught.playOut();
    }
    return trustTotal >= challengeTotal;
}

}  // namespace scopa

#pragma once

#include <array>
#include <cstdint>

#include "rules/card_values.h"

namespace scopa {

// A whole game in a few words of memory, for the strong bot's search: it is
// copied and played to its end thousands of times per decision, so sets of
// cards are bit masks (bit c for CardId c) and nothing allocates. Seats are
// 0 and 1 from the searching side's point of view: 0 is the side that
// searches. The rules are the match's own: a card takes a single table card
// of its value when there is one, else any set adding up to it, else it is
// laid; emptying the table is a scopa except on the last play; new hands of
// three when both are empty; the last capturer sweeps the table at the end.
using CardMask = std::uint64_t;

constexpr CardMask cardBit(CardId card) { return CardMask{1} << card; }

// One play: the card and the table cards it takes (none: laid).
struct PlayoutMove {
    CardId card = 0;
    CardMask taken = 0;
};

// Every capture a card of `value` may make on `table`, at most `capacity`.
struct CaptureList {
    static constexpr int kCapacity = 48;
    std::array<CardMask, kCapacity> masks{};
    int count = 0;
};
void capturesOf(CardMask table, int value, CaptureList& out);

// The legal plays of a hand: each card's captures, or the card laid.
struct MoveList {
    static constexpr int kCapacity = 96;
    std::array<PlayoutMove, kCapacity> moves{};
    int count = 0;
};
void legalMoves(CardMask hand, CardMask table, MoveList& out);

// What a finished game's piles and counters are worth, seat 0 minus seat 1,
// row by row as the results panel scores them: coins, primiera, the seven
// of coins, cards (a tie gives both a point, which the difference cancels),
// then scope and falsetta points.
int pointDifference(CardMask pile0, CardMask pile1, int scope0, int scope1, int bluff0, int bluff1);

struct PlayoutGame {
    std::array<CardMask, 2> hands{};
    CardMask table = 0;
    std::array<CardMask, 2> piles{};
    std::array<int, 2> scope{};
    std::array<int, 2> bluff{};
    // Undealt cards, the next ones dealt from the end.
    std::array<CardId, 40> deck{};
    int deckSize = 0;
    int toMove = 0;
    // -1 nobody has captured yet.
    int lastCapturer = -1;
    // Who gets the table at the end when nobody ever captured: the local
    // player of the device, whichever seat that is here.
    int sweepsWhenNobodyCaptured = 0;

    // No hand left to play and none to deal (a deck too short for a deal
    // only comes of a world whose counts did not add up).
    bool over() const { return hands[0] == 0 && hands[1] == 0 && deckSize < 6; }
    // Plays `move` for the side to move, deals when both hands are empty and
    // sweeps the table when that was the last play. Whether it was a scopa.
    bool play(const PlayoutMove& move);
    // Plays to the end with the playout policy below; the point difference.
    int playOut();
    // The difference of a finished game.
    int result() const { return pointDifference(piles[0], piles[1], scope[0], scope[1], bluff[0], bluff[1]); }
};

// The playout policy: the side to move takes the play whose cards are worth
// most to the real scoring (the seven of coins, sevens and sixes for the
// primiera, coins, cards, a scopa), less what it leaves the other side: a
// table it can sweep with a card it holds. It sees the whole sampled world,
// as a search over one sampled world does.
PlayoutMove policyMove(const PlayoutGame& game, const MoveList& moves);

// What one card is worth to its taker, in points, on average: the policy's
// and the search's rough price of a card.
double cardWorth(CardId card);

}  // namespace scopa

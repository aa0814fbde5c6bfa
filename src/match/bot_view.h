#pragma once

#include <array>
#include <optional>
#include <vector>

#include "rules/card_values.h"

namespace scopa {

class CardsManager;

// How the falsette one player laid have been answered so far, as both
// players saw it: trusted, turned over and found true (upheld), or turned
// over and found false (caught).
struct FalsettaHistory {
    int trusted = 0;
    int upheld = 0;
    int caught = 0;

    int answered() const { return trusted + upheld + caught; }
    bool operator==(const FalsettaHistory&) const = default;
    int turnedOver() const { return upheld + caught; }
};

// Which player of the table a view is for: the local player (whose cards are
// the "Master" lists) or the other one, the bot in a bot game.
enum class BotSide { Local, Opponent };

// Everything one player may know at the table, and nothing else: its own
// hand, the table, what has been played and captured face up, the counts of
// the cards it cannot see (the other hand, the deck, covered cards it never
// saw), the score counters and how each side's falsette have been answered.
// The strong bot decides from this alone, so that it can never read the
// other hand or the deck; two tables that differ only in those give the
// same view.
struct BotView {
    std::vector<CardId> hand;
    std::vector<CardId> table;  // in table order
    // This side's pile, its own covered cards included.
    std::vector<CardId> ownPile;
    // The other pile without the covered cards this side never saw.
    std::vector<CardId> otherPileSeen;
    int otherPileHidden = 0;
    int otherHandSize = 0;
    int deckSize = 0;
    std::array<int, 2> scope{};  // [0] this side, [1] the other
    std::array<int, 2> bluff{};
    // 0 this side, 1 the other, -1 nobody yet.
    int lastCapturer = -1;
    // The table left at the end goes to the local player when nobody ever
    // captured.
    bool sweepsWhenNobodyCaptured = false;
    bool falsettaMode = false;
    // A falsetta the other side laid, waiting for this side's answer: the
    // claimed cards (in the other pile, seen) and whether it emptied the
    // table. The covered card itself is among the unseen.
    struct PendingFalsetta {
        std::vector<CardId> claim;
        bool scopaBooked = false;
        bool operator==(const PendingFalsetta&) const = default;
    };
    std::optional<PendingFalsetta> toAnswer;
    // [0] the falsette this side laid, [1] the other side's.
    std::array<FalsettaHistory, 2> falsette{};

    bool operator==(const BotView&) const = default;

    // The cards this side cannot see, in CardId order.
    std::vector<CardId> unseen() const;
};

// The view of `side` at this table. `history` is indexed by BotSide (the
// local player's falsette first). When the other side's falsetta waits for
// this side's answer, `pendingCovered` is its played card, which this side
// must not see.
BotView viewOf(const CardsManager& table, BotSide side, const std::array<FalsettaHistory, 2>& history,
               bool falsettaMode, std::optional<CardId> pendingCovered);

}  // namespace scopa

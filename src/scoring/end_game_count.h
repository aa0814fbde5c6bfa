#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "rules/card_values.h"

namespace scopa {

// The outcome of one scoring row: who earns its point. The numbers are the
// codes the results panel has always used for its rows.
enum class RowOutcome : int {
    Nobody = 0,
    Local = 1,
    Opponent = 2,
    Both = 3,
};

// The rows of the results panel, top to bottom.
enum class ScoreRow : int {
    Coins = 0,
    Primiera = 1,
    Settebello = 2,
    Cards = 3,
    Scope = 4,
    Total = 5,
};
inline constexpr int kScoreRows = 6;

// The game's result for the local player; the value is the index of the
// banner picture (StatoBox) that shows it.
enum class GameOutcome : int {
    Win = 0,
    Loss = 1,
    Draw = 2,
};

enum class TitleLanguage { Italian, English };

// The title follows the app language switch, not the device language: only
// its English state (1) turns the title English; the Italian state (0) and
// the unresolved one (-1, held while the Italian texts are forced) keep it
// Italian.
constexpr TitleLanguage titleLanguageFor(int appLanguage) {
    return appLanguage == 1 ? TitleLanguage::English : TitleLanguage::Italian;
}

// What the count reads from the table state once the game is over.
// "Master" is the local player on every device.
struct EndGameInput {
    std::span<const CardId> VinteCarteMaster = {};
    std::span<const CardId> VinteCarteOpponent = {};
    int ScopeMaster = 0;
    int ScopeOpponent = 0;
    int PuntiBluffMaster = 0;
    int PuntiBluffOpponent = 0;
};

// The filled results panel, without its pictures and texts.
struct EndGameCount {
    // Index ScoreRow: 0 or 1 for the four card rows, the scope count, then
    // the column total.
    std::array<int, kScoreRows> MasterPoints{};
    std::array<int, kScoreRows> OpponentPoints{};
    int puntiMaster = 0;
    int puntiOpponent = 0;
    GameOutcome outcome = GameOutcome::Draw;
    std::string title;
    // Added to the running total: the local total times 100.
    int pointsToAdd = 0;

    int bannerIndex() const { return static_cast<int>(outcome); }
    // The losing column alone gets the defeat background; a draw shows the
    // victory one behind both totals.
    bool localTotalShowsVictory() const { return outcome != GameOutcome::Loss; }
    bool opponentTotalShowsVictory() const { return outcome != GameOutcome::Win; }

    // Writes one card row and credits its point to either or both columns.
    void AssegnaValore(RowOutcome esito, ScoreRow riga);
};

// Scores a finished game from both capture piles and the four counters. The
// piles may be in any order; they are not changed.
EndGameCount countEndGame(const EndGameInput& input, TitleLanguage language);

// The best primiera card of each suit held, in suit order, for a pile sorted
// ascending: among equal primiera values the card met first (the lowest
// CardId) is kept. Numbers that name no card belong to no suit.
std::vector<CardId> RitornaCartePrimiera(std::span<const CardId> carte);

}  // namespace scopa

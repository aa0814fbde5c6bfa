#pragma once

#include <optional>
#include <string>

namespace scopa {

// The bracket of a place on the leaderboard (from 1): the smallest of 3, 5,
// 10, 20, 50, 100, 1000 and 10000 that the place is within; none beyond.
std::optional<int> bracketOf(int place);

// The two lines of the leaderboard panel that tell the player's standing.
struct StandingLines {
    std::string first;   // the bracket
    std::string second;  // the score and the place
};

// The player found at `place` with `score`, in Italian or in English (the
// device's own language decides, not the game's setting).
StandingLines standingLines(int place, long long score, bool italian);
// The first line for a player not among the entries returned.
std::string notFoundLine(bool italian);
// The second line written from the player's statistics when not found.
std::string scoreLine(long long score, bool italian);
// Both lines for a player who has no points on the board yet.
StandingLines noScoreLines(bool italian);

// "Marzo 2026": the month's Italian name, a blank and the year.
std::string monthYearText(int month, int year);

}  // namespace scopa

/*
 * Turns a leaderboard place, a score or a date into the text shown to the player. The functions
 * keep no state; standingLines relies on bracketOf to choose its first line.
 */
#include "profile/classifica_texts.h"

#include <array>

namespace scopa {

std::optional<int> bracketOf(int place) {
    // The limits must stay in ascending order, because the first one that fits wins: place 7 fails
    // 3 and 5 and gives 10, place 10 still gives 10, and 10001 fits none. A place of 0 or below
    // would give 3.
    for (const int bracket : {3, 5, 10, 20, 50, 100, 1000, 10000}) {
        if (place <= bracket) return bracket;
    }
    return std::nullopt;
}

StandingLines standingLines(int place, long long score, bool italian) {
    const auto bracket = bracketOf(place);
    StandingLines lines;
    // No bracket reaches beyond the 10000th place: the line says so.
    if (italian) {
        lines.first = bracket ? "Sei tra i primi " + std::to_string(*bracket) : "Sei oltre i primi 10000";
        lines.second = "Punteggio " + std::to_string(score) + "     Posizione " + std::to_string(place);
    } else {
        lines.first = bracket ? "You  are in the first " + std::to_string(*bracket) + " positions" : "You  are beyond the first 10000 positions";
        lines.second = "Your score " + std::to_string(score) + "     Position " + std::to_string(place);
    }
    return lines;
}

std::string notFoundLine(bool italian) { return italian ? "Sei tra i primi: 1000" : "You  are in the first: 1000 positions"; }

std::string scoreLine(long long score, bool italian) { return (italian ? "Il tuo punteggio: " : "Your score: ") + std::to_string(score); }

StandingLines noScoreLines(bool italian) {
    if (italian) return {"Non hai ancora punti in classifica", "Gioca una partita da connesso per entrarci"};
    return {"You have no points on the leaderboard yet", "Play a game while logged in to join it"};
}

std::string monthYearText(int month, int year) {
    static constexpr std::array<const char*, 12> kMonths = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                                            "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    // The range check comes before the index, as the array starts at 0: month 3 reads entry 2,
    // "Marzo". Any other month leaves the name empty, so the text is a blank and the year.
    const std::string name = month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : "";
    return name + " " + std::to_string(year);
}

}  // namespace scopa

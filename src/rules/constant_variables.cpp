/*
 * Appends moves to the device's log with a matching diagnostic line, settles the app language
 * once, and formats random names and remaining times as text. Only the language and the move list
 * are stored state; the text helpers depend on their arguments alone, including the generator they
 * draw from.
 */
#include "rules/constant_variables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

namespace scopa {
namespace {

std::string_view trueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

int ConstantVariables::LinguaApp(engine::SystemLanguage sistema) {
    // While ForceItalian is on, a stored -1 is returned as it is. Once 0 or 1 is stored, later
    // system languages are ignored.
    if (!ForceItalian && Language == -1) Language = sistema == engine::SystemLanguage::Italian ? 0 : 1;
    return Language;
}

void ConstantVariables::AggiungiMossa(engine::Log& log, idMossa idmossa, bool isMasterMakingMove, bool isbluff,
                                      std::vector<CardId> listacarte, MoveContext context) {
    // The line is built before the list is moved into the record, while its cards are still there.
    log.info(DescriviMossa(idmossa, isMasterMakingMove, isbluff, listacarte, context.turno));
    ListaMosse.push_back(ConstantMoves{
        .idMossa = idmossa,
        .IsMyMove = isMasterMakingMove == context.localIsMasterClient,
        .isbluff = isbluff,
        .turno = context.turno,
        .ListaCarte = std::move(listacarte),
    });
}

std::string ConstantVariables::DescriviMossa(idMossa idmossa, bool isMasterMakingMove, bool isbluff,
                                             const std::vector<CardId>& listacarte, int turno) {
    std::string line = "mossa id=";
    line += toString(idmossa);
    line += " mymove= ";
    line += trueFalse(isMasterMakingMove);
    line += " isbluff= ";
    line += trueFalse(isbluff);
    line += " listacarte= ";
    // Each card is followed by a bar, so 7 and 17 print as "7|17|".
    for (const CardId carta : listacarte) {
        line += std::to_string(carta);
        line += '|';
    }
    line += " TURNO ";
    line += std::to_string(turno);
    return line;
}

std::string ConstantVariables::RandomString(engine::Random& random, int length) {
    constexpr std::string_view kCifre = "0123456789";
    std::string text;
    // Each digit takes one draw, and the index must stay within 0 to 9.
    for (int i = 0; i < length; ++i) text += kCifre[static_cast<std::size_t>(random.range(0, 10))];
    return text;
}

std::string ConstantVariables::RandomPlayerName(engine::Random& random) { return "Player" + RandomString(random, 6); }

std::string ConstantVariables::GetOraFromTotalSeconds(double seconds) {
    // NaN needs its own test because it compares false with everything and would otherwise reach
    // the integer conversion.
    if (std::isnan(seconds) || seconds < 0) return "00:00:00";
    // Clamped so that an endless (infinite) or absurd remaining time still
    // converts to a whole number instead of overflowing it.
    constexpr double kLongestShown = 1e15;
    const auto whole = static_cast<std::int64_t>(std::min(seconds, kLongestShown));
    // The fraction is already dropped: 3909.8 becomes 3909, giving 1 hour, 309 / 60 = 5 minutes
    // and 9 seconds, "1:05:09". Exactly 0 gives "0:00:00", with a single hour digit.
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole % 3600 / 60;
    const std::int64_t secs = whole % 60;
    std::string text = std::to_string(hours);
    text += minutes < 10 ? ":0" : ":";
    text += std::to_string(minutes);
    text += secs < 10 ? ":0" : ":";
    text += std::to_string(secs);
    return text;
}

}  // namespace scopa

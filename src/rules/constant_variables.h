#pragma once

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/system_language.h"
#include "rules/constant_moves.h"

namespace scopa {

// What the move log needs to know about the match that the rules do not
// own: whether this device is the room's master client and the match
// controller's turn counter. The match layer fills it in.
struct MoveContext {
    bool localIsMasterClient = false;
    int turno = 0;
};

// The move log and the switches that live as long as the application. One
// instance per device, kept in device.statics<ConstantVariables>(), so a
// master and a guest running in one process keep separate logs.
struct ConstantVariables {
    // Oldest first. The master client empties it before every deal; the
    // other device never does, so there it spans every game since start-up.
    std::vector<ConstantMoves> ListaMosse;
    // Keeps the Italian texts on any device language. Nothing turns it off.
    bool ForceItalian = true;
    // The app language of the translatable texts: -1 not yet worked out, 0
    // Italian, 1 another. Worked out once per run, by the first translatable
    // text shown while ForceItalian is off (LinguaApp); -1 while it is on.
    int Language = -1;
    // Ad-free hours granted per rewarded video.
    float HoursAddToBoost = 1.0f;

    void InizializzaListaMosse() { ListaMosse.clear(); }

    // Language, worked out from the system language the first time it is
    // asked for while ForceItalian is off.
    int LinguaApp(engine::SystemLanguage sistema);

    // Appends one record and writes its diagnostic line. IsMyMove is true
    // exactly when the move's maker (master or not) is this device's role.
    void AggiungiMossa(engine::Log& log, idMossa idmossa, bool isMasterMakingMove, bool isbluff,
                       std::vector<CardId> listacarte, MoveContext context);

    // The line AggiungiMossa writes. It prints the maker flag as given, not
    // IsMyMove, so both devices write the same line for the same move.
    static std::string DescriviMossa(idMossa idmossa, bool isMasterMakingMove, bool isbluff,
                                     const std::vector<CardId>& listacarte, int turno);

    // `length` decimal digits drawn from the device's generator, so that a
    // seeded simulation names its bot the same way every run. A length of 0
    // or less gives the empty string.
    static std::string RandomString(engine::Random& random, int length);
    // "Player" and six digits: the bot's name and a first nickname.
    static std::string RandomPlayerName(engine::Random& random);

    // Remaining ad-free time as hours (no leading zeros), minutes and
    // seconds, e.g. "1:05:09"; "00:00:00" for a negative or undefined time.
    static std::string GetOraFromTotalSeconds(double seconds);
};

}  // namespace scopa

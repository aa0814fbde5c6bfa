#pragma once

#include <functional>
#include <string>

#include "engine/space/math.h"

namespace scopa {

// Where the match hands over what other parts of the table show: the flying
// points and scopa banners of the score indicators, the answer to a tap that
// came too early, and the analytics events of a match start (and of a
// matchmaking start, which the launcher sends here too). One per device
// (device.statics<MatchHooks>()); the component that does the work fills its
// hook while it is live and clears it when it goes.
struct MatchHooks {
    // How long a point's number shows where it appeared before it sets off
    // for its indicator.
    static constexpr double kSecondiPuntoInMostra = 2.0;

    // A point flies from `da` (a world position) to a player's indicator and
    // is credited to the table state when it arrives (UIManager.PartiAnimPunto).
    // Unset, the match credits it itself when it would have set off, so that
    // a table without indicators still counts its scope, at the pace of one
    // that draws them.
    std::function<void(float ritardo, engine::Vector3 da, bool alGiocatoreLocale, int punti, bool scopa)> PartiAnimPunto;
    // The scopa banner: 0 the local player's, 1 the opponent's.
    std::function<void(int id)> PartiAnimazioneScopa;
    // A tap on card `carta` came while the cards were still moving and was
    // not taken: the table shows that it was heard.
    std::function<void(int carta)> ToccoInAttesa;
    // An analytics event by name; empty on a device without analytics.
    std::function<void(const std::string& evento)> LogEvent;
    // The vibration of a match starting; the sound manager drops it while
    // vibration is switched off. Unset, nothing vibrates.
    std::function<void()> PlayVibration;
};

}  // namespace scopa

/*
 * Shows points as a number that waits, flies to its player's indicator and credits them there.
 * Init sets the target and amount and starts Volo, which does the rest and finally destroys the
 * object.
 */
#include "scoring/anim_punti_dai.h"

#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "scoring/indicators_points.h"

namespace scopa {

void Anim_PuntiDai::Init(bool main, int points, bool scopa) {
    IndicatorsPointsStatics& indicatori = IndicatorsPoints::statics(device());
    if (main) PuntoScopa = scopa;
    const IndicatorsPoints* bersaglio = (main ? indicatori.Master : indicatori.Opponent).get();
    // Without an indicator the target is the number's own place, so the flight ends at its first
    // distance check and the points are still credited.
    destinazione = bersaglio ? bersaglio->transform().position() : transform().position();
    if (tx) tx->text = std::to_string(points);
    isMain = main;
    point = points;
    StartCoroutine(Volo());
}

engine::Coroutine Anim_PuntiDai::Volo() {
    co_await engine::WaitSeconds{kSecondiInMostra};
    partito = true;
    while (true) {
        co_await engine::NextFrame{};
        const engine::Vector3 qui = transform().position();
        if (engine::distance(qui, destinazione) <= kDistanzaArrivo) break;
        transform().setPosition(
            engine::moveTowards(qui, destinazione, velMovimento * static_cast<float>(time().deltaTime)));
    }
    // Credited before the object is given up, since the call reads this component's fields.
    IndicatorsPoints::AddPoints(device(), point, isMain, PuntoScopa);
    device().destroy(gameObject());
}

}  // namespace scopa

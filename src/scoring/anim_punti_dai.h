#pragma once

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "engine/ui/text.h"
#include "match/match_hooks.h"

namespace scopa {

// A point on its way to a score indicator. It shows its number where it
// appeared for a while, flies to the indicator of the player who won it and
// is credited only when it arrives, so that the counters and what the
// player sees never disagree.
class Anim_PuntiDai : public engine::Component {
public:
    // How long the number stays where it appeared before it flies.
    static constexpr double kSecondiInMostra = MatchHooks::kSecondiPuntoInMostra;
    // Closer than this to its indicator, the point has arrived.
    static constexpr float kDistanzaArrivo = 0.2f;

    // The aimed indicator's position when the point was started.
    engine::Vector3 destinazione{0.0f};
    bool isMain = false;
    // Screen units per second; templates carry their own.
    float velMovimento = 1.0f;
    int point = 0;
    engine::Ref<engine::Text> tx;
    bool partito = false;
    // Template data. A point to the local player takes the flag it is
    // started with; one to the opponent keeps the template's, so a scopa
    // template with the flag clear books the opponent's scopa as a falsetta
    // point (the total is the same, only its results row differs).
    bool PuntoScopa = false;

    // Aims the point at the player's indicator and starts it. With no
    // indicator for that player the point arrives where it stands.
    void Init(bool main, int points, bool scopa);

private:
    engine::Coroutine Volo();
};

}  // namespace scopa

/*
 * Gives face-up card angles: 5 degrees either way at random, or 10 as the caller picks.
 */
#include "table/orientations.h"

namespace scopa {

engine::Vector3 FacciaSopraTavolo(engine::Random& random) {
    const float tilt = random.range(0, 2) == 0 ? 5.0f : -5.0f;
    return {90.0f, 0.0f, tilt};
}

engine::Vector3 FacciaTavoloAnimazione(bool avanti) { return {90.0f, 0.0f, avanti ? 10.0f : -10.0f}; }

}  // namespace scopa

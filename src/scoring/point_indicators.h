#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/space/math.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class PointIndicators;

struct PointIndicatorsStatics {
    engine::Ref<PointIndicators> Instance;
};

// Starts the points that fly to the score indicators: a scopa's point, or
// the falsetta points of a challenge. The table scene holds one. While it is
// live it fills the match's hooks (MatchHooks: PartiAnimPunto and
// PartiAnimazioneScopa), which is how the match controller reaches it.
class PointIndicators : public engine::Component {
public:
    // Delay between the points of one falsetta challenge.
    static constexpr float kIntervalloPuntiFalsetta = 0.1f;

    // Templates of a falsetta point and of a scopa point, each an object
    // with an Anim_PuntiDai.
    std::string PrefabPunto;
    std::string PrefabPuntoScopa;
    // Where the copies go in the interface.
    engine::Ref<engine::GameObject> ContenitorePunti;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static PointIndicators* Instance(engine::Device& device);

    // After `delay` seconds, a point of `points` (a scopa when `scopa`)
    // appears at the screen position of `worldPosition` and flies to the
    // local player's indicator when `toLocal`, else to the opponent's; it is
    // credited on arrival. Without the template it is logged and credited
    // when it would have set off (after `delay` plus the time it shows),
    // without the flight.
    void PartiAnimPunto(float delay, engine::Vector3 worldPosition, bool toLocal, int points, bool scopa);
    // One falsetta point per position, the k-th (from 0) started after
    // k x 0.1 s with the k-th value of `punti`.
    void CreaSegnaPuntiBuff(const std::vector<engine::Vector3>& posizioni, bool toLocal, const std::vector<int>& punti);

private:
    engine::Coroutine DelayAnimPunto(float delay, engine::Vector3 worldPosition, bool toLocal, int points,
                                     bool scopa);
};

}  // namespace scopa

#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class IndicatorsPoints;

// The live score indicators of a device. Master and Opponent are the first
// indicators of each player that were shown, and are replaced only once
// they have vanished.
struct IndicatorsPointsStatics {
    std::vector<engine::Ref<IndicatorsPoints>> lista;
    engine::Ref<IndicatorsPoints> Master;
    engine::Ref<IndicatorsPoints> Opponent;
};

// A player's score indicator: scope plus falsetta points won so far. It
// stands beside a table object, on screen, and stays hidden until that
// player's first point arrives.
class IndicatorsPoints : public engine::Component {
public:
    // Scene content.
    engine::Ref<engine::GameObject> relative;
    // The local player's indicator.
    bool IsMain = false;
    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Text> tx;
    // The word under the number, "punto" or "punti" as the number asks;
    // a scene may leave it out.
    engine::Ref<engine::Text> txVoce;
    // The indicator's width on screen; half of it is kept clear of the
    // screen's edges.
    float larghezza = 0.4f;
    float limiti = 0.2f;

    void OnEnable() override;
    void Start() override;

    static IndicatorsPointsStatics& statics(engine::Device& device);
    // Credits points that have arrived: a scopa adds one scopa whatever
    // `points` says, anything else adds `points` falsetta points. The
    // player's indicators then show scope plus falsetta points.
    static void AddPoints(engine::Device& device, int points, bool toLocal, bool scopa);
    // "punto" for 1, "punti" for any other number.
    static const char* Voce(int value);
    // Shows `value` on every indicator of that player and makes it visible.
    static void SetPoints(engine::Device& device, int value, bool local);
    // The screen position of a world point through the scene's camera; a
    // point behind the camera is mirrored into view. Without a camera (a
    // headless table) there is no screen and the point is returned as is.
    static engine::Vector3 PosizioneDaVector3(engine::Device& device, engine::Vector3 world);
};

}  // namespace scopa

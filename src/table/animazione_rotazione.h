#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/math.h"

namespace engine {
class GameObject;
}

namespace scopa {

// A picture that swings back and forth between two orientations, pausing a
// random while at each end, and swaps to its other face once it has turned
// past edge-on, like a card being looked at from both sides.
class Animazione_Rotazione : public engine::Component {
public:
    engine::Vector3 open{0.0f};   // Euler angles, set in the scene
    engine::Vector3 close{0.0f};
    engine::Ref<engine::GameObject> FacciaGiu;  // shown once turned open past edge-on
    engine::Ref<engine::GameObject> FacciaSu;   // shown once turned closed past edge-on
    float count = 3.0f;      // seconds left before the direction reverses
    float attesamin = 3.0f;  // bounds of every later wait
    float attesamax = 3.0f;
    float vel = 2.0f;        // degrees per second

    void Update() override;

private:
    void showFace(bool giu);

    bool versoOpen_ = true;
};

}  // namespace scopa

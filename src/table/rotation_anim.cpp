/*
 * Scales the turn by deltaTime so the frame rate does not change its speed; negative z turns
 * clockwise.
 */
#include "table/rotation_anim.h"

#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/time.h"

namespace scopa {

void Rotation_Anim::Update() {
    transform().rotate({0.0f, 0.0f, -static_cast<float>(speed) * static_cast<float>(time().deltaTime)});
}

double Rotation_Anim::updateIdleUntil(double) const { return engine::kNoWork; }

}  // namespace scopa

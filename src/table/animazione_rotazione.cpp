/*
 * Runs a timer that reverses the turn, rotates the picture towards the current end by at most vel
 * degrees per second, then chooses the active face from the resulting angle.
 */
#include "table/animazione_rotazione.h"

#include "engine/device.h"
#include "engine/game_object.h"

namespace scopa {
namespace {

constexpr float kSnapTolerance = 0.2f;

// The y angle folded into 0..180, so that 90 is edge-on whichever way round
// the picture has turned.
float foldedYaw(float degrees) {
    // For example 270 gives 90, and -30 gives 150.
    if (degrees > 180.0f) return degrees - 180.0f;
    if (degrees < 0.0f) return degrees + 180.0f;
    return degrees;
}

}  // namespace

void Animazione_Rotazione::Update() {
    const float dt = static_cast<float>(time().deltaTime);
    count -= dt;
    if (count <= 0.0f) {
        versoOpen_ = !versoOpen_;
        // The countdown also runs during the turn, so the pause at an end is only what the turn
        // leaves of it.
        count = device().random().range(attesamin, attesamax);
    }

    const engine::Quaternion target = engine::eulerToQuaternion(versoOpen_ ? open : close);
    const engine::Quaternion current = transform().localRotation();
    if (engine::angle(current, target) <= kSnapTolerance) {
        transform().setLocalRotation(target);
    } else {
        transform().setLocalRotation(engine::rotateTowards(current, target, vel * dt));
    }

    const float yaw = foldedYaw(transform().localEulerAngles().y);
    // At exactly 90 neither test holds and the faces stay as they were.
    if (versoOpen_ && yaw > 90.0f) showFace(true);
    if (!versoOpen_ && yaw < 90.0f) showFace(false);
}

void Animazione_Rotazione::showFace(bool giu) {
    if (FacciaGiu) FacciaGiu->setActive(giu);
    if (FacciaSu) FacciaSu->setActive(!giu);
}

}  // namespace scopa

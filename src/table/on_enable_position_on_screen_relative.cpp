/*
 * Each time the object is enabled, places it where the camera view maps relative's position, plus
 * offset; without a view or relative it stays put.
 */
#include "table/on_enable_position_on_screen_relative.h"

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/game_object.h"

namespace scopa {

void OnEnablePositionOnScreenRelative::OnEnable() {
    const engine::CameraView* view = device().world().findObjectOfType<engine::CameraView>();
    if (!view || !relative) return;
    transform().setPosition(view->screenPositionFacing(relative->transform().position()) + offset);
}

}  // namespace scopa

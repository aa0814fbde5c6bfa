#pragma once

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ui/color.h"

namespace engine {

// A picture placed in the world by its object's transform, drawn by the
// window layer multiplied by its tint. A holder whose picture has no pixels
// draws nothing.
class SpriteRenderer : public Component {
public:
    Picture sprite;
    Color color = kWhite;
    // A picture that lies behind everything else and does not move (a
    // table's felt): the still pictures farthest from the camera are drawn
    // as the frame's still backdrop (see render::DrawList), which the window
    // draws once and copies until they change.
    bool still = false;
};

}  // namespace engine

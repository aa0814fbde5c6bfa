#pragma once

#include "engine/render/render_backend.h"

namespace engine {
class Device;
}

namespace engine::render {

// The world's pictures as the scene camera sees them. Each picture holder
// draws its picture as a quad in its object's x-y plane, sized by the
// picture (pixels per unit) and the object's scale, centred on the
// picture's pivot, tinted by its colour. A picture shows only from its front
// (its object's -z side), so a card's face and back, standing back to back,
// each show only when turned to the camera. Pictures are drawn far to near,
// the farthest still ones as the frame's still backdrop; a quad seen at a
// slant is cut into a grid so that the flat texturing of triangles does not
// bend it.
void drawWorld(Device& device, DrawContext& context);

}  // namespace engine::render

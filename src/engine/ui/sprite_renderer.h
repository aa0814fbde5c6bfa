#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ui/color.h"

namespace engine {

// A picture placed in the world, drawn by the window layer with its tint.
// The picture is named rather than held, so that headless devices never
// load image data.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = kWhite;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/component.h"

namespace engine {

// A line of text on screen. Headless for now: the component only holds what
// the window layer will draw.
class Text : public Component {
public:
    std::string text;
};

}  // namespace engine

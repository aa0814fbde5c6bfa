#pragma once

#include "engine/component.h"

namespace engine {

// Fades an interface object and everything below it at once: the window
// layer multiplies the opacity of every widget under this object by alpha.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
};

}  // namespace engine

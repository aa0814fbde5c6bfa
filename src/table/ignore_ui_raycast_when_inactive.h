#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/selectable.h"

namespace scopa {

// A touch filter for an interface element: it takes presses only while its
// object is active in the scene.
class IgnoreUiRaycastWhenInactive : public engine::Component, public engine::ui::RaycastFilter {
public:
    bool isRaycastLocationValid(engine::Vector2) const override { return gameObject().activeInHierarchy(); }
};

}  // namespace scopa

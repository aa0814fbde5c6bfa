#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/math.h"

namespace engine {
class GameObject;
}

namespace scopa {

// When shown, moves its interface object to the screen position of a world
// anchor (as the score indicators place themselves), then by `offset` in
// screen pixels. The object is anchored at the bottom-left corner of a
// full-screen parent, so its position is where its centre stands.
class OnEnablePositionOnScreenRelative : public engine::Component {
public:
    engine::Ref<engine::GameObject> relative;
    engine::Vector3 offset{0.0f};

    void OnEnable() override;
};

}  // namespace scopa

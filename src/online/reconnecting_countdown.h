#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Text;
}

namespace scopa {

// The reconnecting panel's count of the seconds left before this device
// gives its seat up, whole seconds rounded up, while the panel shows.
class ReconnectingCountdown : public engine::Component {
public:
    engine::Ref<engine::Text> Secondi;

    void OnEnable() override { Update(); }
    void Update() override;
    // Only the picture changes.
    double updateIdleUntil(double frameStep) const override;
};

}  // namespace scopa

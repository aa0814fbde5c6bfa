#pragma once

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace scopa {

// A message that shows for a moment and fades away by itself: fully opaque
// for `tempoPrimaDiSparire` seconds, then a one-second fade (the opacity
// drops by each frame's time), then hidden. Shown as a plain panel it starts
// its cycle whenever it appears; a generic one (Generico) gets its text and
// its cycle from Int. The fade is all it does to its group: whether the
// message holds the screen while it shows is the scene's choice.
class PanelNoConnection : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> myc;
    // Seconds left before the fade begins.
    float count = 0.0f;
    float tempoPrimaDiSparire = 1.0f;
    engine::Ref<engine::Text> Testo;
    bool Generico = false;

    void OnEnable() override;
    void Update() override;
    // Only the moment it hides matters; the fade itself is looks.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

    // Shows `testo` and starts the cycle afresh, shown or not.
    void Int(const std::string& testo);

private:
    void restart();
    // One frame of the cycle; true once the panel has faded out.
    bool advance(float deltaTime);
};

}  // namespace scopa

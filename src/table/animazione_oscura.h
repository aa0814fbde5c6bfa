#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/sprite_renderer.h"

namespace engine {
class Device;
}

namespace scopa {

class AnimazioneOscura;

struct AnimazioneOscuraStatics {
    engine::Ref<AnimazioneOscura> instance;
};

// The overlay that darkens the table while a capture is shown. Its pictures
// blend towards the shown or the hidden colour by a fixed fraction each
// frame (not each second), so the fade slows as it nears its end.
class AnimazioneOscura : public engine::Component {
public:
    enum class Stato : int { Fermo = 0, VersoVisibile = 1, VersoInvisibile = 2 };

    std::vector<engine::Ref<engine::SpriteRenderer>> sr;
    engine::Color ColoreVisibile{0.0f, 0.0f, 0.0f, 0.5f};
    engine::Color ColoreInVisibile{0.0f, 0.0f, 0.0f, 0.0f};
    float vel = 0.1f;
    Stato state = Stato::Fermo;

    void Start() override;
    void Update() override;
    // The fade only changes what is drawn.
    double updateIdleUntil(double frameStep) const override;

    static AnimazioneOscura* instance(engine::Device& device);

    void IniziaAnimazione() { state = Stato::VersoVisibile; }
    void EndAnimazione() { state = Stato::VersoInvisibile; }

private:
    void blendTowards(engine::Color target);
    void setAll(engine::Color color);
};

}  // namespace scopa

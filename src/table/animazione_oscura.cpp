#include "table/animazione_oscura.h"

#include <glm/geometric.hpp>

#include "engine/device.h"
#include "engine/idle.h"

namespace scopa {
namespace {

// Colours this close (squared distance) count as equal, as a tint compare does.
constexpr float kColoriUguali = 1e-10f;

}  // namespace

void AnimazioneOscura::Start() {
    device().statics<AnimazioneOscuraStatics>().instance = this;
    setAll(ColoreInVisibile);
}

AnimazioneOscura* AnimazioneOscura::instance(engine::Device& device) {
    return device.statics<AnimazioneOscuraStatics>().instance.get();
}

void AnimazioneOscura::Update() {
    switch (state) {
        case Stato::Fermo: return;
        case Stato::VersoVisibile: blendTowards(ColoreVisibile); return;
        case Stato::VersoInvisibile: blendTowards(ColoreInVisibile); return;
    }
}

double AnimazioneOscura::updateIdleUntil(double) const { return engine::kNoWork; }

void AnimazioneOscura::blendTowards(engine::Color target) {
    for (const auto& picture : sr) {
        if (picture) picture->color = glm::mix(picture->color, target, glm::clamp(vel, 0.0f, 1.0f));
    }
    // The first picture decides when the fade is over; an overlay without
    // pictures has nothing to fade and is over at once.
    const engine::SpriteRenderer* first = sr.empty() ? nullptr : sr.front().get();
    if (first) {
        const engine::Color difference = first->color - target;
        if (glm::dot(difference, difference) >= kColoriUguali) return;
    }
    setAll(target);
    state = Stato::Fermo;
}

void AnimazioneOscura::setAll(engine::Color color) {
    for (const auto& picture : sr) {
        if (picture) picture->color = color;
    }
}

}  // namespace scopa

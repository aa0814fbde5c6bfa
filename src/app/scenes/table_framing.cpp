/*
 * Fits the camera's field of view to the window's aspect, then sizes the backdrop from that new
 * angle, so the two steps must keep this order.
 */
#include "app/scenes/table_framing.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/camera_view.h"
#include "engine/idle.h"

namespace scopa {

float TableFraming::fieldOfViewFor(float base, float halfWidth, float halfDepth, float distance, float aspect) {
    if (!(distance > 0.0f) || !(aspect > 0.0f)) return base;
    // Dividing by the aspect turns the width into a vertical extent: 16 by 11.25 seen from 20 away
    // needs 16 at aspect 1, about 77 degrees, but 11.25 at 16:9, under 59, so a base of 60 stands.
    const float needed = std::max(halfDepth, halfWidth / aspect);
    return std::max(base, glm::degrees(2.0f * std::atan(needed / distance)));
}

double TableFraming::updateIdleUntil(double) const { return engine::kNoWork; }

void TableFraming::Update() {
    auto* camera = gameObject().getComponent<engine::CameraView>();
    if (!camera || !(camera->pixelHeight > 0.0f)) return;
    const float aspect = camera->pixelWidth / camera->pixelHeight;
    const float height = transform().position().y;
    camera->fieldOfView = fieldOfViewFor(baseFieldOfView, halfWidth, halfDepth, height, aspect);
    engine::SpriteRenderer* picture = backdrop.get();
    if (!picture || !picture->sprite.hasPixels()) return;
    // What the view takes in at the backdrop's depth, and the scale at
    // which the picture covers it, with a little to spare at the edges.
    constexpr float kSpare = 1.05f;
    const float distance = height - picture->transform().position().y;
    const float halfSeenDepth = distance * std::tan(glm::radians(camera->fieldOfView) / 2.0f);
    const glm::vec2 size = picture->sprite.worldSize();
    const float cover = std::max(2.0f * halfSeenDepth * aspect / size.x, 2.0f * halfSeenDepth / size.y) * kSpare;
    // Read once, before the first write below: read again later, an enlarged scale would become
    // the floor and the backdrop could not shrink back.
    if (!backdropScale_) backdropScale_ = picture->transform().localScale().x;
    const float scale = std::max(*backdropScale_, cover);
    picture->transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace scopa

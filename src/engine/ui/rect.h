#pragma once

#include <algorithm>

#include "engine/space/math.h"

namespace engine::ui {

// A rectangle on screen in pixels, from its bottom-left corner, y up: the
// same space as the camera's screen points.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    bool contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool empty() const { return width <= 0.0f || height <= 0.0f; }
    Rect translated(Vector2 by) const { return {x + by.x, y + by.y, width, height}; }
    // Smaller by `by` on every side, never below no width or height.
    Rect inset(float by) const {
        return {x + by, y + by, std::max(0.0f, width - 2.0f * by), std::max(0.0f, height - 2.0f * by)};
    }
    // The part both cover; no width or height where they do not meet.
    Rect intersection(const Rect& other) const {
        const float x0 = std::max(x, other.x);
        const float y0 = std::max(y, other.y);
        const float x1 = std::min(x + width, other.x + other.width);
        const float y1 = std::min(y + height, other.y + other.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui

#pragma once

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
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui

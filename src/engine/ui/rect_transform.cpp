/*
 * Turns anchors and offsets into a pixel rectangle, with three helpers that set all four fields
 * for common placements.
 */
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform& RectTransform::stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    offsetMin = {inset, inset};
    offsetMax = {-inset, -inset};
    return *this;
}

RectTransform& RectTransform::place(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot) {
    anchorMin = anchor;
    anchorMax = anchor;
    // Size (100, 40) with pivot (0, 0.5) and no offset gives corners (0, -20) and (100, 20).
    offsetMin = offset - size * pivot;
    offsetMax = offsetMin + size;
    return *this;
}

RectTransform& RectTransform::span(Vector2 anchorLow, Vector2 anchorHigh, Vector2 insetLow, Vector2 insetHigh) {
    anchorMin = anchorLow;
    anchorMax = anchorHigh;
    offsetMin = insetLow;
    offsetMax = -insetHigh;
    return *this;
}

Rect RectTransform::layoutIn(const Rect& parent, float scale) const {
    // For a parent 800 wide at x 0, anchor 0.5, offset -50 and scale 2, the left edge is 300.
    const Vector2 low = parent.min() + Vector2{parent.width, parent.height} * anchorMin + offsetMin * scale;
    const Vector2 high = parent.min() + Vector2{parent.width, parent.height} * anchorMax + offsetMax * scale;
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace engine::ui

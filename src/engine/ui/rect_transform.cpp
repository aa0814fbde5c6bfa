/*
 * Turns the ways of placing a rectangle into anchors and offsets, which layoutIn() resolves to
 * pixels against the parent; the setters return the object so that calls can be chained.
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

RectTransform::Placement RectTransform::placed(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot) {
    // Size 100 x 40 with a centred pivot and offset (0, 10) gives corners (-50, -10) and (50, 30).
    const Vector2 low = offset - size * pivot;
    return {anchor, anchor, low, low + size};
}

RectTransform& RectTransform::place(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot) {
    const Placement at = placed(anchor, size, offset, pivot);
    anchorMin = at.anchorMin;
    anchorMax = at.anchorMax;
    offsetMin = at.offsetMin;
    offsetMax = at.offsetMax;
    return *this;
}

RectTransform& RectTransform::placeWhenTall(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot) {
    whenTall = placed(anchor, size, offset, pivot);
    return *this;
}

RectTransform& RectTransform::span(Vector2 anchorLow, Vector2 anchorHigh, Vector2 insetLow, Vector2 insetHigh) {
    anchorMin = anchorLow;
    anchorMax = anchorHigh;
    offsetMin = insetLow;
    // Negated because offsets point up and right, while a positive inset moves the edge inwards.
    offsetMax = -insetHigh;
    return *this;
}

Rect RectTransform::layoutIn(const Rect& parent, float scale, bool tall) const {
    const Placement at = tall && whenTall ? *whenTall : Placement{anchorMin, anchorMax, offsetMin, offsetMax};
    const Vector2 extent{parent.width, parent.height};
    // Only the offsets are scaled: stretch(10) in a parent 400 wide at scale 2 runs from 20 to
    // 380.
    const Vector2 low = parent.min() + extent * at.anchorMin + at.offsetMin * scale;
    const Vector2 high = parent.min() + extent * at.anchorMax + at.offsetMax * scale;
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace engine::ui

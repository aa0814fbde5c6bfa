#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/space/math.h"
#include "engine/ui/rect.h"

namespace engine::ui {

// Places an interface object inside its parent's rectangle, as a tree of
// rectangles that lays itself out again whenever the window changes size.
//
// The anchors are fractions of the parent's rectangle (0,0 its bottom-left
// corner, 1,1 its top-right); the offsets are the distances from the anchored
// corners to this rectangle's corners, in the canvas's reference units, so
// they grow and shrink with the canvas scale. Equal anchors give a rectangle
// of fixed size around a point of the parent; anchors at 0 and 1 stretch it
// with the parent.
//
// The object's transform moves the laid-out rectangle by its local position,
// in screen pixels. An element anchored at the bottom-left corner of a
// full-screen parent, its offsets centred, therefore has its centre at its
// transform's position: that is how the table places what must stand beside
// a world object (score indicators, flying points).
//
// An interface object without a RectTransform takes its parent's rectangle.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 offsetMin{-50.0f, -50.0f};
    Vector2 offsetMax{50.0f, 50.0f};

    // Fills the parent.
    RectTransform& stretch(float inset = 0.0f);
    // A rectangle of `size` reference units whose pivot sits at `anchor`
    // of the parent, moved by `offset`; pivot (0.5,0.5) centres it.
    RectTransform& place(Vector2 anchor, Vector2 size, Vector2 offset = {0.0f, 0.0f},
                         Vector2 pivot = {0.5f, 0.5f});
    // The horizontal or vertical band of the parent between two fractions,
    // with insets in reference units.
    RectTransform& span(Vector2 anchorLow, Vector2 anchorHigh, Vector2 insetLow = {0.0f, 0.0f},
                        Vector2 insetHigh = {0.0f, 0.0f});

    Vector2 size() const { return offsetMax - offsetMin; }

    // Anchors and offsets that take the place of the ones above on a screen
    // taller than wide (a phone held upright, a tall window), when set.
    struct Placement {
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 offsetMin;
        Vector2 offsetMax;
    };
    std::optional<Placement> whenTall;
    // Sets whenTall as place() would set the anchors and offsets.
    RectTransform& placeWhenTall(Vector2 anchor, Vector2 size, Vector2 offset = {0.0f, 0.0f},
                                 Vector2 pivot = {0.5f, 0.5f});

    // The rectangle given by the last layout, in screen pixels. Empty before
    // the first layout, and on headless devices, which lay nothing out.
    const Rect& screenRect() const { return screenRect_; }
    // Reference units to pixels, as of the last layout.
    float scale() const { return scale_; }

    // The rectangle inside `parent` at `scale`, before the transform's move;
    // on a `tall` screen by whenTall, if set.
    Rect layoutIn(const Rect& parent, float scale, bool tall = false) const;

    // Set by the layout.
    void setLaidOut(const Rect& rect, float scale) {
        screenRect_ = rect;
        scale_ = scale;
    }

private:
    static Placement placed(Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot);

    Rect screenRect_;
    float scale_ = 1.0f;
};

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/component.h"
#include "engine/input/input.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine::render {
struct DrawContext;
}

namespace engine::ui {

// Where a press happened, in screen pixels, as a widget hears it.
struct PointerData {
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    // Since the previous drag call.
    Vector2 delta{0.0f};
    // The rectangle of the widget that took the press, as laid out.
    Rect rect;
};

// The base of every widget a press can use: buttons, toggles, sliders, text
// fields, carousels, the table's tap area. The event system gives a press
// to the top-most picture that takes presses (Graphic::raycastTarget) and
// then to the nearest widget on that picture's object or above it; a widget
// that is not interactable, or under a fade group that is not, ignores it,
// and the press goes no further.
//
// A widget tints its target picture by its state: normal, hovered (the
// pointer is over it), pressed, disabled.
class Selectable : public Component {
public:
    struct Colors {
        Color normal{1.0f, 1.0f, 1.0f, 1.0f};
        Color highlighted{0.92f, 0.92f, 0.92f, 1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.6f, 0.6f, 0.6f, 0.55f};
    };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Colors colors;

    // Interactable here and under every fade group above, as of the last layout.
    bool isInteractable() const { return interactable && groupsAllow_ && isActiveAndEnabled(); }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    // What the event system tells a widget. A press that ends over the widget
    // it started on, without having turned into a drag, is a click.
    virtual void pointerDown(const PointerData&) {}
    virtual void pointerUp(const PointerData&) {}
    virtual void pointerClick(const PointerData&) {}
    // Widgets that follow a dragging finger (sliders, carousels) say so; a
    // press that moves further than a few pixels then drags them and is no
    // longer a click.
    virtual bool draggable() const { return false; }
    virtual void beginDrag(const PointerData&) {}
    virtual void drag(const PointerData&) {}
    virtual void endDrag(const PointerData&) {}
    // Text fields keep the keyboard after a press on them, until a press
    // elsewhere or Enter.
    virtual bool takesFocus() const { return false; }
    virtual void focusChanged(bool /*focused*/) {}
    virtual void key(const KeyEvent&) {}
    virtual void typed(const std::string&) {}
    // Drawn over the widget's object and its children (a text caret).
    virtual void drawOver(render::DrawContext&, const DrawArea&) const {}

    // Called by the event system and the layout.
    void setHovered(bool hovered) { hovered_ = hovered; }
    void setPressed(bool pressed) { pressed_ = pressed; }
    void setGroupsAllow(bool allow) { groupsAllow_ = allow; }
    // Tints the target picture after the state.
    void refreshLook();

private:
    bool hovered_ = false;
    bool pressed_ = false;
    bool groupsAllow_ = true;
};

// A touch filter consulted before a picture takes a press: false lets the
// press through as if the picture were not there.
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    virtual bool isRaycastLocationValid(Vector2 screenPoint) const = 0;
};

}  // namespace engine::ui

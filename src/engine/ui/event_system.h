#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/space/math.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"

namespace engine {
class Device;
}

namespace engine::ui {

// The interface of one device: the screen's size, the layout of its
// canvases and the delivery of each frame's input to the widgets. A press
// goes to the top-most picture that takes presses and from there to its
// widget (see Selectable); the table scene lays a tap area under everything,
// so a press that no widget takes reaches the table camera's ray. While a
// dialog shows (see Modal), only what lies on the one on top takes presses,
// and only a field there keeps the keyboard.
//
// A window, or a test, attaches it to its device; from then on, at the start
// of every frame, it hands the frame its queued input (Input::beginFrame),
// gives the scene camera the screen's size, lays the canvases out and
// delivers the events in the order they happened. Headless devices never
// attach one and pay nothing for the interface they hold.
class EventSystem {
public:
    // Pixels a press may move before it becomes a drag.
    static constexpr float kDragThreshold = 6.0f;

    static EventSystem& of(Device& device);
    // Starts delivering input to the device's widgets, every frame from the next.
    static void attach(Device& device);
    static bool attached(Device& device);

    Vector2 screenSize() const { return screenSize_; }
    void setScreenSize(Vector2 size) { screenSize_ = size; }

    // The layout of the last frame: drawn, or delivered to, whichever came later.
    const std::vector<Element>& elements() const { return elements_; }
    void layout(Device& device);

    // The element that a press at `point` would reach (its widget's, or the
    // picture's own when no widget hears it); -1 when nothing is hit.
    int elementAt(Vector2 point) const;

    Selectable* focused() const { return focused_.get(); }
    void setFocus(Selectable* widget);

private:
    void frame(Device& device);
    void deliver(const PointerEvent& event);
    void updateHover(Vector2 point);
    int handlerAt(Vector2 point) const;
    bool beneathDialog(const Selectable& widget) const;

    bool attached_ = false;
    Vector2 screenSize_{1280.0f, 720.0f};
    std::vector<Element> elements_;
    bool stale_ = true;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    Ref<Selectable> focused_;
    PointerData press_;
    Vector2 lastPointer_{0.0f};
    bool dragging_ = false;
};

}  // namespace engine::ui

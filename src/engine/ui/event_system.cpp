/*
 * Once a frame this turns queued input into calls on widgets. frame() builds the layout, then
 * handles the events in order, sending pointer events through deliver() and keys or text to the
 * focused widget. Hit tests read elements_, so whatever calls into a widget sets stale_, and the
 * layout is rebuilt before the next event or the end of the frame. pressed_, press_ and dragging_
 * carry one press from its Down through its Moves to its Up, across frames if need be.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/input/input.h"

namespace engine::ui {

EventSystem& EventSystem::of(Device& device) { return device.statics<EventSystem>(); }

void EventSystem::attach(Device& device) {
    EventSystem& system = of(device);
    // A second call must not add a second hook, which would run the frame's input twice.
    if (system.attached_) return;
    system.attached_ = true;
    // Without input the frame's layout is the last one's: what changes it
    // (a scene's work, a resized window) runs a frame of its own anyway.
    device.addFrameStartHook([&device] { of(device).frame(device); },
                             [&device] { return Input::of(device).quiet() ? kNoWork : kNextFrame; });
}

bool EventSystem::attached(Device& device) { return device.statics<EventSystem>().attached_; }

void EventSystem::layout(Device& device) {
    Layout::build(device, screenSize_, elements_);
    stale_ = false;
}

int EventSystem::handlerAt(Vector2 point) const { return Layout::handlerOf(elements_, Layout::hit(elements_, point)); }

int EventSystem::elementAt(Vector2 point) const {
    // Falls back to the bare picture when no widget handles the hit, where handlerAt() would give
    // -1.
    const int hit = Layout::hit(elements_, point);
    const int handler = Layout::handlerOf(elements_, hit);
    return handler >= 0 ? handler : hit;
}

bool EventSystem::beneathDialog(const Selectable& widget) const {
    return std::any_of(elements_.begin(), elements_.end(),
                       [&widget](const Element& e) { return e.selectable == &widget && e.blocked; });
}

void EventSystem::setFocus(Selectable* widget) {
    // Setting the same widget again sends no focusChanged, so pressing a field that already has
    // the keyboard doesn't make it lose and regain it.
    if (focused_.get() == widget) return;
    if (Selectable* previous = focused_.get()) previous->focusChanged(false);
    focused_ = widget;
    if (widget) widget->focusChanged(true);
}

void EventSystem::frame(Device& device) {
    Input& input = Input::of(device);
    input.beginFrame();
    // The camera gets its size before any event is delivered, so a listener that uses it during
    // this frame sees the current screen.
    if (auto* camera = device.world().findObjectOfType<CameraView>()) {
        camera->pixelWidth = screenSize_.x;
        camera->pixelHeight = screenSize_.y;
    }
    layout(device);
    for (const InputEvent& event : input.frameEvents()) {
        // The previous event may have moved, hidden or opened something. Rebuilding only when
        // needed lets a run of events that reach no widget share one layout.
        if (stale_) layout(device);
        // A field beneath a dialog that has opened since keeps no keyboard.
        if (Selectable* target = focused_.get(); target && beneathDialog(*target)) setFocus(nullptr);
        if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
            // Keys and text for a disabled or inactive widget are dropped, though it keeps the
            // focus.
            deliver(*pointer);
        } else if (Selectable* target = focused_.get(); target && target->isActiveAndEnabled()) {
            if (const auto* pressed = std::get_if<KeyEvent>(&event)) target->key(*pressed);
            if (const auto* text = std::get_if<TextEvent>(&event)) target->typed(text->text);
            stale_ = true;
        }
    }
    if (stale_) layout(device);
    // Hover is settled once, after all events and on the final layout, so it also follows a widget
    // that moved under a still pointer.
    updateHover(input.pointerPosition());
}

void EventSystem::deliver(const PointerEvent& event) {
    const Vector2 point = event.position;
    // Starting from press_ keeps the press position and the rectangle as they were at the Down,
    // even if the widget has moved since.
    PointerData data = press_;
    data.position = point;
    data.delta = point - lastPointer_;
    lastPointer_ = point;
    switch (event.kind) {
        case PointerEvent::Kind::Down: {
            const int index = handlerAt(point);
            Selectable* target = index >= 0 ? elements_[static_cast<std::size_t>(index)].selectable : nullptr;
            if (!target || !target->isInteractable()) {
                // A press on nothing, or on a widget that is not interactable, takes the keyboard
                // away from the focused field.
                setFocus(nullptr);
                break;
            }
            press_ = PointerData{point, point, {0.0f, 0.0f}, elements_[static_cast<std::size_t>(index)].rect};
            pressed_ = target;
            dragging_ = false;
            target->setPressed(true);
            setFocus(target->takesFocus() ? target : nullptr);
            target->pointerDown(press_);
            stale_ = true;
            break;
        }
        case PointerEvent::Kind::Move: {
            Selectable* target = pressed_.get();
            // Plain pointer movement ends here without marking the layout stale.
            if (!target || !target->draggable()) break;
            if (!dragging_ && glm::length(point - press_.pressPosition) > kDragThreshold) {
                dragging_ = true;
                target->beginDrag(data);
                // The first drag covers the whole way from the press, so the threshold's distance
                // is not lost. Pressed at 100 and moved to 104, then 108, it gets a delta of 8,
                // not 4. beginDrag still receives the single step.
                data.delta = point - press_.pressPosition;
            }
            if (dragging_) target->drag(data);
            stale_ = true;
            break;
        }
        case PointerEvent::Kind::Up: {
            Selectable* target = pressed_.get();
            // Cleared before the callbacks run, so they find no press in progress.
            pressed_ = nullptr;
            if (!target) break;
            target->setPressed(false);
            target->pointerUp(data);
            if (dragging_) {
                target->endDrag(data);
            } else {
                // A press that became a drag never clicks. Otherwise the finger must lift over the
                // same widget, however far it wandered in between on one that can't be dragged.
                const int index = handlerAt(point);
                if (index >= 0 && elements_[static_cast<std::size_t>(index)].selectable == target &&
                    target->isInteractable()) {
                    target->pointerClick(data);
                }
            }
            dragging_ = false;
            stale_ = true;
            break;
        }
    }
}

void EventSystem::updateHover(Vector2 point) {
    const int index = handlerAt(point);
    Selectable* now = index >= 0 ? elements_[static_cast<std::size_t>(index)].selectable : nullptr;
    Selectable* before = hovered_.get();
    if (now == before) return;
    if (before) {
        before->setHovered(false);
        before->refreshLook();
    }
    hovered_ = now;
    if (now) {
        now->setHovered(true);
        now->refreshLook();
    }
}

}  // namespace engine::ui

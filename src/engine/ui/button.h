#pragma once

#include "engine/space/math.h"
#include "engine/ui/action.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// Calls its listeners when clicked.
class Button : public Selectable {
public:
    Action<> onClick;

    void pointerClick(const PointerData&) override { onClick.invoke(); }
};

// A control over the table that hands each tap, with where it happened, to
// its listeners: the scene puts one under everything else so that a press
// no widget takes reaches the table camera's ray.
class TapArea : public Selectable {
public:
    Action<Vector2> onTap;

    void pointerClick(const PointerData& data) override { onTap.invoke(data.pressPosition); }
};

// Tells its listeners when a finger goes down on it and when it lifts again,
// wherever it lifts: for a control that counts how long it is held.
class PressArea : public Selectable {
public:
    Action<> onPress;
    Action<> onRelease;

    void pointerDown(const PointerData&) override { onPress.invoke(); }
    void pointerUp(const PointerData&) override { onRelease.invoke(); }
};

// Flips on a click and shows `graphic` (a check mark, a lit lamp) while on.
class Toggle : public Selectable {
public:
    Ref<GameObject> graphic;
    Action<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; the listeners hear it only when it changes and
    // `notify` is set.
    void setIsOn(bool on, bool notify = true);

    void Start() override { showGraphic(); }
    void pointerClick(const PointerData&) override { setIsOn(!isOn_); }

private:
    void showGraphic();
    bool isOn_ = false;
};

}  // namespace engine::ui

#pragma once

#include "engine/ref.h"
#include "engine/ui/action.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A horizontal slider between minValue and maxValue. A press or a drag sets
// the value at the pointer; with wholeNumbers it snaps to the nearest whole
// value, so a slider from 0 to 1 is a two-position switch (the settings'
// sound and vibration). The fill grows from the left up to the value and the
// handle stands at it: the slider moves their anchors.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Action<float> onValueChanged;

    float value() const { return value_; }
    // Clamped and, with wholeNumbers, rounded; the listeners hear it only
    // when it changes and `notify` is set.
    void setValue(float value, bool notify = true);
    // The value's place between the ends, 0 to 1.
    float normalizedValue() const;

    void Start() override { placeParts(); }
    bool draggable() const override { return true; }
    void pointerDown(const PointerData& data) override { setFromPointer(data); }
    void drag(const PointerData& data) override { setFromPointer(data); }

private:
    void setFromPointer(const PointerData& data);
    void placeParts();
    float value_ = 0.0f;
};

}  // namespace engine::ui

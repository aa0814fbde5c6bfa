/*
 * Pointer positions and direct calls both go through setValue, which bounds the value, moves the
 * fill and handle anchors, and only then tells the listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::setValue(float value, bool notify) {
    // std::clamp needs its bounds in order, and minValue may be the larger.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float next = std::clamp(value, low, high);
    if (wholeNumbers) next = std::round(next);
    if (next == value_) {
        // The ends may have changed since, which moves the parts even at the same value.
        placeParts();
        return;
    }
    value_ = next;
    placeParts();
    if (notify) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setFromPointer(const PointerData& data) {
    if (data.rect.width <= 0.0f) return;
    // A pointer at 150 on a widget from 100 to 300 gives 0.25.
    const float t = std::clamp((data.position.x - data.rect.x) / data.rect.width, 0.0f, 1.0f);
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::placeParts() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace engine::ui

#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/input/input.h"
#include "engine/scratch_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/test_device.h"

namespace engine::testing {

// A device with a canvas on a screen of the canvas's reference size (one
// reference unit is one pixel), its interface attached, and a finger that
// acts only through the input queue, a frame at a time, as a mouse would.
class WidgetTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    WidgetTest() : device(testDeviceOptions(folder.path())) {
        ui::EventSystem::attach(device);
        canvas.addComponent<ui::Canvas>();
        frame();
    }

    // A widget's object with a picture, its rectangle of `size` centred at
    // `centre` (screen pixels from the bottom-left corner).
    GameObject& box(const std::string& name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
        GameObject& object = device.createObject(name, parent ? parent : &canvas);
        object.addComponent<ui::RectTransform>().place({0.0f, 0.0f}, size, centre);
        object.addComponent<ui::Image>();
        return object;
    }

    void frame() { device.step(kFrame); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void push(InputEvent event) { Input::of(device).push(std::move(event)); }
    void press(Vector2 at) {
        push(PointerEvent{PointerEvent::Kind::Move, at});
        push(PointerEvent{PointerEvent::Kind::Down, at});
        frame();
    }
    void release(Vector2 at) {
        push(PointerEvent{PointerEvent::Kind::Up, at});
        frame();
    }
    void click(Vector2 at) {
        press(at);
        release(at);
    }
    // A press at `from` dragged to `to` in a few frames, then let go.
    void drag(Vector2 from, Vector2 to, int steps = 4) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            push(PointerEvent{PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / steps)});
            frame();
        }
        release(to);
    }
    void type(const std::string& text) {
        push(TextEvent{text});
        frame();
    }
    void key(Key pressed, bool shift = false) {
        push(KeyEvent{pressed, shift});
        frame();
    }

    ScratchFolder folder;
    Device device;
    GameObject& canvas = device.createObject("Canvas");
};

}  // namespace engine::testing

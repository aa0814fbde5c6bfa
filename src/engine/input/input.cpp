/*
 * Hands the events queued between frames to one frame as a batch, which keyDown searches, while
 * the pointer's position and held state carry over from batch to batch.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/device.h"

namespace engine {

std::optional<Key> letterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (letter - 'a'));
    if (letter >= 'A' && letter <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (letter - 'A'));
    return std::nullopt;
}

Input& Input::of(Device& device) { return device.statics<Input>(); }

void Input::beginFrame() {
    frame_.clear();
    // Clearing first means the swap leaves queued_ empty, and the two vectors trade storage
    // instead of copying events.
    frame_.swap(queued_);
    for (const InputEvent& event : frame_) {
        if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
            pointer_ = pointer->position;
            // A Down and an Up in one batch leave held_ false, though both remain in frame_.
            if (pointer->kind == PointerEvent::Kind::Down) held_ = true;
            if (pointer->kind == PointerEvent::Kind::Up) held_ = false;
        }
    }
}

bool Input::keyDown(Key key) const {
    return std::ranges::any_of(frame_, [key](const InputEvent& event) {
        const auto* pressed = std::get_if<KeyEvent>(&event);
        return pressed && pressed->key == key;
    });
}

}  // namespace engine

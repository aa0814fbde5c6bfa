#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/space/math.h"

namespace engine {

class Device;

// The keys the game reacts to. Escape is the device's back key.
enum class Key {
    Escape,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Tab,
    // The paste shortcut (Ctrl+V or Shift+Insert), already recognised by
    // whoever turns the system's keys into these.
    Paste,
    // Select everything in a text field (Ctrl+A), recognised the same way.
    SelectAll,
    // The letters, in order, for shortcuts (the developer's screenshot key).
    // Typing into a text field arrives as TextEvent, not as these.
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

// The key of a letter, either case; nothing for any other character.
std::optional<Key> letterKey(char letter);

// Screen positions are in pixels from the bottom-left corner, y up, as the
// camera's screen points are; the window backend turns its own coordinates
// into these. The mouse is the touch: a press is a finger down.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Move;
    Vector2 position{0.0f};
};

struct KeyEvent {
    Key key = Key::Escape;
    // Held with Shift: in a text field the caret's moves select.
    bool shift = false;
};

// Text typed by the player, UTF-8, one or more characters.
struct TextEvent {
    std::string text;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, TextEvent>;

// One device's input. Events are queued by whoever produces them (the
// window backend from the system, a script from its lines) and handed to
// the frame that follows, all at once: the frame sees them in the order they
// happened, and "pressed this frame" questions are answered from them.
// Kept per device (device.statics<Input>()), so two windows of one process
// never see each other's mouse.
class Input {
public:
    static Input& of(Device& device);

    void push(InputEvent event) { queued_.push_back(std::move(event)); }

    // Frame phase: the queued events become this frame's.
    void beginFrame();

    const std::vector<InputEvent>& frameEvents() const { return frame_; }
    // The key was pressed during this frame.
    bool keyDown(Key key) const;
    // No event waits for a frame and the frame's are handled: until more
    // come, no "pressed this frame" question can answer yes, and an Update
    // that only asks those has nothing to do.
    bool quiet() const { return queued_.empty() && frame_.empty(); }
    // Where the pointer was last seen, and whether a finger is down.
    Vector2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return held_; }

    // What a paste inserts; the window backend reads the system clipboard.
    // Empty without a clipboard.
    std::function<std::string()> clipboardText;

private:
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> frame_;
    Vector2 pointer_{-1.0f, -1.0f};
    bool held_ = false;
};

}  // namespace engine

#pragma once

#include <optional>
#include <vector>

#include "engine/space/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Graphic;
class Modal;
class Selectable;

// One interface object as laid out for a frame: where it is on screen and
// what the fade groups above it allow.
struct Element {
    GameObject* object = nullptr;
    // Index of the parent element, -1 for a canvas.
    int parent = -1;
    // One past the index of its last descendant.
    int subtreeEnd = 0;
    Rect rect;
    // Pixels per reference unit.
    float scale = 1.0f;
    // The product of the fade groups' alphas down to here.
    float alpha = 1.0f;
    // Degrees counter-clockwise: its own turn about the screen axis and its
    // parents'. Each picture turns about its own centre.
    float rotation = 0.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Screen pixels outside which nothing of it shows or takes a press.
    std::optional<Rect> clip;
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    // Beneath the dialog on top (see Modal): drawn dimmed, hit by no press.
    bool blocked = false;
    // On the dialog on top's own element: its dim is laid over what was
    // drawn before it.
    const Modal* modal = nullptr;

    DrawArea area() const { return {rect, scale, alpha, rotation}; }
};

// Lays out every live canvas of a device, back to front, skipping what is
// switched off: the list the frame draws, and hit-tests presses against.
// The dialog on top, if one shows, comes last, and all before it is blocked.
class Layout {
public:
    static void build(Device& device, Vector2 screenSize, std::vector<Element>& out);

    // The top-most element whose picture takes a press at `point`, or -1.
    static int hit(const std::vector<Element>& elements, Vector2 point);
    // The widget that hears a press on element `index`: its own, else its
    // nearest ancestor's short of a blocked one; -1 when none.
    static int handlerOf(const std::vector<Element>& elements, int index);
};

}  // namespace engine::ui

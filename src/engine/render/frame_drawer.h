#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"
#include "engine/ui/color.h"

namespace engine {
class Device;
}

namespace engine::render {

// Draws one device's frame: the world's pictures through the scene camera,
// far to near, then the canvases over them, back to front, and over all of
// it the dialog on top, if one shows, with a dim laid beneath it. It builds
// the frame's draw list, which the window hands to the backend in one
// submission when it differs from the one on screen.
class FrameDrawer {
public:
    Color background{0.05f, 0.18f, 0.10f, 1.0f};

    // Lays the canvases out again (what is drawn is what presses hit) and
    // builds the frame's list, for the backend to submit.
    const DrawList& build(Device& device, RenderBackend& backend);

    const DrawList& lastList() const { return list_; }
    // When the last list, with nothing else changed, would look different
    // (see DrawContext::redrawAt).
    double redrawAt() const { return redrawAt_; }

private:
    void drawInterface(Device& device, DrawContext& context);
    // What lies beneath the dialog on top, under a veil of `dim`.
    void dimBeneath(DrawContext& context, Color dim);

    DrawList list_;
    double redrawAt_ = 0.0;
};

}  // namespace engine::render

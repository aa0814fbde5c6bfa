/*
 * Builds a frame's draw list in painter's order: the world first, then the interface elements in
 * the order the event system lists them. One context carries the list, the backend and the clock
 * through both passes and gathers the earliest time a redraw is due. The returned list belongs to
 * the drawer and is overwritten by the next build.
 */
#include "engine/render/frame_drawer.h"

#include <vector>

#include "engine/device.h"
#include "engine/render/world_drawer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/modal.h"
#include "engine/ui/selectable.h"

namespace engine::render {

const DrawList& FrameDrawer::build(Device& device, RenderBackend& backend) {
    list_.clear();
    const Vector2 size = backend.outputSize();
    DrawContext context{list_, backend, size.y, device.time().time};
    render::drawWorld(device, context);
    drawInterface(device, context);
    redrawAt_ = context.redrawAt;
    return list_;
}

void FrameDrawer::dimBeneath(DrawContext& context, Color dim) {
    // The veil must cover the whole window, so the last element's clip is dropped; the caller sets
    // the clip again before drawing the dialog.
    list_.setClip(std::nullopt);
    const Vector2 size = context.backend.outputSize();
    list_.addRect(kNoTexture, {0.0f, 0.0f, size.x, size.y}, dim);
}

void FrameDrawer::drawInterface(Device& device, DrawContext& context) {
    ui::EventSystem& events = ui::EventSystem::of(device);
    events.layout(device);
    const std::vector<ui::Element>& elements = events.elements();
    // Widgets draw over their object's whole subtree (a caret over its
    // text), so each waits on this stack until its subtree is done.
    std::vector<int> pendingOver;
    const auto clipTo = [&](const ui::Element& element) {
        list_.setClip(element.clip ? std::optional(context.toWindow(*element.clip)) : std::nullopt);
    };
    auto drawOverUntil = [&](int index) {
        // subtreeEnd is one past the subtree's last index: an element ending at 5 is finished just
        // before element 5 is drawn. Nested widgets finish innermost first, as the stack's top is
        // the latest pushed.
        while (!pendingOver.empty() && elements[static_cast<std::size_t>(pendingOver.back())].subtreeEnd <= index) {
            const ui::Element& done = elements[static_cast<std::size_t>(pendingOver.back())];
            pendingOver.pop_back();
            clipTo(done);
            done.selectable->drawOver(context, done.area());
        }
    };
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
        drawOverUntil(i);
        const ui::Element& element = elements[static_cast<std::size_t>(i)];
        // The veil goes down before the dialog's own graphic, and scaling by the element's alpha
        // lets it fade together with the dialog.
        if (element.modal) dimBeneath(context, element.modal->dim * Color{1.0f, 1.0f, 1.0f, element.alpha});
        if (element.alpha <= 0.0f) continue;
        clipTo(element);
        if (element.graphic && element.graphic->isActiveAndEnabled()) {
            element.graphic->draw(context, element.area());
        }
        if (element.selectable) pendingOver.push_back(i);
    }
    // Finishes the widgets whose subtrees run to the end of the list, which no later element would
    // trigger.
    drawOverUntil(static_cast<int>(elements.size()));
    list_.setClip(std::nullopt);
}

}  // namespace engine::render

/*
 * Flattens the live canvases into one list of elements, parents before children and back before
 * front, and answers hit tests against it. Layout::build() walks each canvas with visit(), which
 * hands rectangle, scale, alpha, rotation, permissions and clip down the tree, then lets raise()
 * bring the top dialog to the end. hit() reads the list backwards, and handlerOf() climbs from an
 * element through the parent indices. The list holds plain pointers to objects and components, so
 * it must not be used once one of them is destroyed.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/carousel.h"
#include "engine/ui/graphic.h"
#include "engine/ui/modal.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {
namespace {

struct Inherited {
    Rect rect;
    float scale;
    float alpha;
    float rotation;
    bool interactable;
    bool blocksRaycasts;
    std::optional<Rect> clip;
    // The screen is taller than wide.
    bool tall;
};

// `from` is taken by value and describes what the parent passes down. An inactive object adds
// nothing, and its whole subtree is skipped with it.
void visit(GameObject& object, int parent, Inherited from, std::vector<Element>& out) {
    if (!object.activeSelf()) return;
    Element element;
    element.object = &object;
    element.parent = parent;
    element.scale = from.scale;
    element.alpha = from.alpha;
    element.rotation = from.rotation;
    element.interactable = from.interactable;
    element.blocksRaycasts = from.blocksRaycasts;
    element.clip = from.clip;
    if (const auto* group = object.getComponent<CanvasGroup>(); group && group->enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The two permissions can only be
        // withdrawn on the way down, never given back.
        element.alpha *= group->alpha;
        element.interactable = element.interactable && group->interactable;
        element.blocksRaycasts = element.blocksRaycasts && group->blocksRaycasts;
    }
    auto* rectTransform = object.getComponent<RectTransform>();
    element.rect = rectTransform ? rectTransform->layoutIn(from.rect, from.scale, from.tall) : from.rect;
    // A canvas, with parent -1, keeps the full screen whatever its transform says.
    if (parent >= 0) {
        const Vector3 moved = object.transform().localPosition();
        element.rect = element.rect.translated({moved.x, moved.y});
        element.rotation += object.transform().localEulerAngles().z;
    }
    if (rectTransform) {
        // Stored after the transform's move, so screenRect() is where the element really lies.
        rectTransform->setLaidOut(element.rect, from.scale);
    }
    element.graphic = object.getComponent<Graphic>();
    element.selectable = object.getComponent<Selectable>();
    if (element.selectable) {
        element.selectable->setGroupsAllow(element.interactable);
        element.selectable->refreshLook();
    }

    const int index = static_cast<int>(out.size());
    out.push_back(element);
    Inherited down{element.rect,         element.scale,          element.alpha, element.rotation,
                   element.interactable, element.blocksRaycasts, element.clip,  from.tall};
    const auto* carousel = dynamic_cast<const Carousel*>(element.selectable);
    // Only the children are clipped to the carousel, not the carousel itself. Inside another clip
    // the overlap of both counts.
    if (carousel) down.clip = element.clip ? element.clip->intersection(element.rect) : element.rect;
    const auto& children = object.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (carousel) {
            // Each child is laid out in a copy of the carousel's rectangle, shifted by its place
            // among all children; an inactive child still uses up its index.
            down.rect = element.rect.translated(
                carousel->offsetOf(static_cast<int>(i), {element.rect.width, element.rect.height}));
        }
        visit(*children[i], index, down, out);
    }
    // Known only after the children are in. It goes through the index because push_back may have
    // moved the list's storage.
    out[static_cast<std::size_t>(index)].subtreeEnd = static_cast<int>(out.size());
}

// The dialog opened last among those laid out, and where its element is.
std::pair<const Modal*, int> topModal(Device& device, const std::vector<Element>& elements) {
    const std::vector<Ref<Modal>>& opened = Modal::opened(device);
    // A modal that is gone, or whose object was not laid out, is passed over for the one opened
    // before it.
    for (auto modal = opened.rbegin(); modal != opened.rend(); ++modal) {
        if (!*modal) continue;
        const GameObject* object = &(*modal)->gameObject();
        const auto it = std::find_if(elements.begin(), elements.end(), [object](const Element& e) { return e.object == object; });
        if (it != elements.end()) return {modal->get(), static_cast<int>(it - elements.begin())};
    }
    return {nullptr, -1};
}

// Moves the dialog's subtree [first, end) to the back of the list, where it
// is drawn last and hit first, and blocks everything else. Indices into the
// list (parents, subtree ends) follow the move; the dialog's ancestors no
// longer hold it.
void raise(std::vector<Element>& elements, int first, const Modal& modal) {
    const int count = static_cast<int>(elements.size());
    const int end = elements[static_cast<std::size_t>(first)].subtreeEnd;
    const int size = end - first;
    // With 10 elements and a dialog at [3, 6), index 2 stays, 7 becomes 4, and 4 becomes 4 - 3 +
    // 10 - 3 = 8.
    const auto moved = [&](int index) {
        if (index < first) return index;
        if (index >= end) return index - size;
        return index - first + count - size;
    };
    std::vector<Element> raised;
    raised.reserve(elements.size());
    // The first pass copies everything outside the dialog, the second the dialog, each in its old
    // order, so parents still precede their children.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const bool inDialog = i >= first && i < end;
            if (inDialog != (pass == 1)) continue;
            Element element = elements[static_cast<std::size_t>(i)];
            const bool holdsDialog = i < first && element.subtreeEnd >= end;
            // An end is exclusive, so the last descendant is mapped and 1 added. An ancestor just
            // shrinks: in the example an end of 6 becomes 3, where mapping its last descendant, 5,
            // would give 10.
            element.subtreeEnd = holdsDialog ? element.subtreeEnd - size : moved(element.subtreeEnd - 1) + 1;
            if (i != first && element.parent >= 0) element.parent = moved(element.parent);
            element.blocked = !inDialog;
            raised.push_back(element);
        }
    }
    // With no parent, a climb from inside the dialog ends at its root.
    Element& root = raised[static_cast<std::size_t>(count - size)];
    root.modal = &modal;
    root.parent = -1;
    elements = std::move(raised);
}

}  // namespace

void Layout::build(Device& device, Vector2 screenSize, std::vector<Element>& out) {
    out.clear();
    for (Canvas* canvas : Canvas::sorted(device)) {
        const Rect screen{0.0f, 0.0f, screenSize.x, screenSize.y};
        const bool tall = screenSize.y > screenSize.x;
        visit(canvas->gameObject(), -1,
              {screen, canvas->scaleFactor(screenSize), 1.0f, 0.0f, true, true, std::nullopt, tall}, out);
    }
    // Waits until every canvas is in the list, since the dialog may be on any of them and must
    // come after them all.
    if (const auto [modal, index] = topModal(device, out); modal) raise(out, index, *modal);
}

int Layout::hit(const std::vector<Element>& elements, Vector2 point) {
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const Element& e = elements[static_cast<std::size_t>(i)];
        // Blocked elements all lie before the dialog, so the first one met going backwards ends
        // the search.
        if (e.blocked) break;
        if (!e.graphic || !e.graphic->raycastTarget || !e.graphic->isActiveAndEnabled() || !e.blocksRaycasts) continue;
        if (!e.rect.contains(point) || (e.clip && !e.clip->contains(point))) continue;
        bool refused = false;
        for (const RaycastFilter* filter : e.object->getComponents<RaycastFilter>()) {
            // One refusing filter is enough; the press then falls through to what lies beneath.
            refused = refused || !filter->isRaycastLocationValid(point);
        }
        if (!refused) return i;
    }
    return -1;
}

int Layout::handlerOf(const std::vector<Element>& elements, int index) {
    // An index of -1 skips the loop, so the result of hit() can be passed in as it is.
    for (int i = index; i >= 0 && !elements[static_cast<std::size_t>(i)].blocked; i = elements[static_cast<std::size_t>(i)].parent) {
        const Selectable* selectable = elements[static_cast<std::size_t>(i)].selectable;
        if (selectable && selectable->isActiveAndEnabled()) return i;
    }
    return -1;
}

}  // namespace engine::ui

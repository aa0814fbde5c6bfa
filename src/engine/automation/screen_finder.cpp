/*
 * Answers where, and whether, a named object shows on the screen. A name is split into parts and
 * matched against every object in the world; each match is then looked for among the elements the
 * event system laid out, and failing that through the scene's camera. Both ways give a Sighting in
 * the same screen pixels, so callers need not know which kind of object they found. Nothing is
 * kept between calls, so each answer reflects the moment it was asked for.
 */
#include "engine/automation/screen_finder.h"

#include <algorithm>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"

namespace engine::automation {
namespace {

// The parts are views into the given path, which must outlive them. "Menu/Ok" gives "Menu" and
// "Ok"; a name without a slash gives itself as one part.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

bool matchesPath(const GameObject& object, const std::vector<std::string_view>& parts) {
    const GameObject* at = &object;
    // Compares from the last part upwards, so a path need not begin at a root: "Menu/Ok" also
    // matches the object at "Canvas/Menu/Ok", but not "Menu/Riga/Ok", where the direct parent
    // differs.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!at || at->name() != *part) return false;
        at = at->parent();
    }
    return true;
}

}  // namespace

std::string ScreenFinder::pathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

std::vector<GameObject*> ScreenFinder::matches(std::string_view name) const {
    const std::vector<std::string_view> parts = split(name);
    std::vector<GameObject*> found;
    device_.world().forEachObject([&](GameObject& object) {
        if (matchesPath(object, parts)) found.push_back(&object);
    });
    return found;
}

std::optional<Sighting> ScreenFinder::lookOnCanvas(GameObject& object) const {
    const ui::EventSystem& events = ui::EventSystem::of(device_);
    const std::vector<ui::Element>& elements = events.elements();
    const auto it = std::ranges::find_if(elements, [&object](const ui::Element& e) { return e.object == &object; });
    // None means the object is not a canvas element, and it sends look() on to the camera. An
    // element that is clipped away returns a sighting that is not visible instead, which ends the
    // search here.
    if (it == elements.end()) return std::nullopt;
    const Vector2 size = events.screenSize();
    const ui::Rect screen{0.0f, 0.0f, size.x, size.y};
    const ui::Rect shown = it->rect.intersection(it->clip.value_or(screen)).intersection(screen);
    Sighting sighting{&object, false, std::nullopt};
    if (!shown.empty()) {
        sighting.point = shown.center();
        // A nearly transparent element keeps its point but does not count as visible.
        sighting.visible = it->alpha > 0.01f;
    }
    return sighting;
}

Sighting ScreenFinder::lookInWorld(GameObject& object) const {
    Sighting sighting{&object, false, std::nullopt};
    const CameraView* view = device_.world().findObjectOfType<CameraView>();
    if (!view) return sighting;
    Vector3 centre = object.transform().position();
    // An enabled box gives the point even when the object's origin lies elsewhere. Without one,
    // the object needs a picture on itself or below it, and its own position is used.
    if (const auto* box = object.getComponent<BoxCollider>(); box && box->isActiveAndEnabled()) {
        centre = box->worldBox().center;
    } else if (!object.getComponentInChildren<SpriteRenderer>()) {
        return sighting;
    }
    const Vector3 screen = view->camera().worldToScreenPoint(centre);
    // Such a point lies on or behind the camera's plane, where its x and y could still fall inside
    // the view by accident.
    if (screen.z <= 0.0f) return sighting;
    sighting.point = Vector2{screen.x, screen.y};
    // The far edges are outside: in a view 1280 pixels wide, x = 1279.5 shows and x = 1280 does
    // not.
    sighting.visible = screen.x >= 0.0f && screen.y >= 0.0f && screen.x < view->pixelWidth && screen.y < view->pixelHeight;
    return sighting;
}

Sighting ScreenFinder::look(GameObject& object) const {
    if (!object.activeInHierarchy()) return {&object, false, std::nullopt};
    if (auto onCanvas = lookOnCanvas(object)) return *onCanvas;
    return lookInWorld(object);
}

std::optional<Sighting> ScreenFinder::visibleOne(std::string_view name, std::string& problem) const {
    const std::vector<GameObject*> candidates = matches(name);
    if (candidates.empty()) {
        problem = "no object is named " + std::string(name);
        return std::nullopt;
    }
    std::vector<Sighting> shown;
    for (GameObject* candidate : candidates) {
        Sighting sighting = look(*candidate);
        if (sighting.visible) shown.push_back(sighting);
    }
    // Hidden namesakes do not make a name ambiguous; only the visible matches are counted.
    if (shown.size() == 1) return shown.front();
    if (shown.empty()) {
        problem = std::string(name) + " is not visible";
        return std::nullopt;
    }
    problem = std::string(name) + " is ambiguous: ";
    for (std::size_t i = 0; i < shown.size(); ++i) problem += (i ? ", " : "") + pathOf(*shown[i].object);
    return std::nullopt;
}

bool ScreenFinder::anyVisible(std::string_view name) const {
    return std::ranges::any_of(matches(name), [this](GameObject* object) { return look(*object).visible; });
}

}  // namespace engine::automation

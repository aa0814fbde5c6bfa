#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/space/math.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace engine::automation {

// What the player sees of one object.
struct Sighting {
    GameObject* object = nullptr;
    bool visible = false;
    // Where a finger would touch it, in screen pixels from the bottom-left
    // corner: the middle of its rectangle on screen (clipped to what shows),
    // or, for an object in the world, its box or picture through the camera.
    std::optional<Vector2> point;
};

// Finds objects by the names they carry in their scene, as scripts address
// them: a plain name, or a path "Parent/Child" (each part the direct parent
// of the next) when several objects share a name. Looks only at what the
// last frame laid out and the scene camera shows, never at game state.
class ScreenFinder {
public:
    explicit ScreenFinder(Device& device) : device_(device) {}

    // Every object the name or path matches, active or not, in creation order.
    std::vector<GameObject*> matches(std::string_view name) const;
    Sighting look(GameObject& object) const;

    // The one visible object the name matches; when none or several show,
    // nothing, with `problem` saying which.
    std::optional<Sighting> visibleOne(std::string_view name, std::string& problem) const;
    // Whether any object of that name shows.
    bool anyVisible(std::string_view name) const;

    // The object's slash-separated path from its root.
    static std::string pathOf(const GameObject& object);

private:
    std::optional<Sighting> lookOnCanvas(GameObject& object) const;
    Sighting lookInWorld(GameObject& object) const;

    Device& device_;
};

}  // namespace engine::automation

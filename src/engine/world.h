#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine {

class CoroutineScheduler;
class Device;
class Log;
struct DeviceDigest;

// The objects of one device, in creation order, and the frame phases that
// visit their components. Destruction is deferred to the end of the frame so
// that no component is freed while code of the frame may still hold it; the
// only immediate destruction is a scene change, which runs at the start of a
// frame, outside every component.
class World {
public:
    static constexpr int kPersistentScene = -1;

    World(Device& device, CoroutineScheduler& scheduler, Log& log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Moves the object's root out of the scenes, so that loading another scene keeps it.
    void dontDestroyOnLoad(GameObject& object);

    // The first object active in the hierarchy with this name, in creation order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    std::size_t objectCount() const;
    // Every object not being destroyed, active or not, in creation order.
    template <class F>
    void forEachObject(F&& visit) const {
        for (const auto& object : objects_) {
            if (!object->isPendingDestroy() && !object->isDestroyed()) visit(*object);
        }
    }

    // Scene membership of newly created root objects.
    int currentSceneId() const { return currentSceneId_; }
    void setCurrentSceneId(int sceneId) { currentSceneId_ = sceneId; }

    // Frame phases, called by the device.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void flushDestroyed();
    // For headless runs skipping idle frames: whether the next frame has
    // Starts or destructions to run, the time from which an Update may have
    // work (see Component::updateIdleUntil), stopping early once it is before
    // `soonest`; and the skipped frames handed to the live updaters.
    bool hasFrameWork() const;
    // Starting from `until`, the earliest of it and the updaters' times;
    // `holder`, if given, names the one that lowered it.
    double updatesIdleUntil(double frameStep, double soonest, double until, std::string* holder) const;
    void skipUpdates(int frames, double frameStep);
    // Immediately destroys every root object of the scene with its children.
    void destroyScene(int sceneId);
    void destroyAll();

private:
    friend class GameObject;
    friend class Component;
    friend DeviceDigest digestOf(Device& device);

    void registerComponent(Component& component, bool updates, bool fixedUpdates);
    // A paused component leaves the list of updaters and comes back to its
    // place in the update order, even while the list is being walked.
    void leaveUpdates(Component& component);
    void rejoinUpdates(Component& component);
    // Where the component stands, or would stand, among the updaters.
    std::vector<Component*>::iterator updaterSlot(const Component& component);
    // Calls `visit` on the updaters in order, taking those that leave or
    // rejoin meanwhile into account; those made meanwhile wait.
    template <class Visit>
    void walkUpdaters(Visit visit);
    void activate(Component& component);
    void deactivate(Component& component);
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void compact();
    bool isFindable(const Component& component, bool includeInactive) const;
    // Live, started and not paused: its Update runs this frame.
    static bool updates(const Component& component);

    Device& device_;
    CoroutineScheduler& scheduler_;
    Log& log_;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextComponentOrder_ = 1;
    int currentSceneId_ = 0;
    bool dirty_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> updaters_;  // in creation order, without the paused
    bool walking_ = false;
    std::size_t walked_ = 0;  // while walking: the updater being visited
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> objectsToDestroy_;
    std::vector<Component*> componentsToDestroy_;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (Component* component : components_) {
        if (!isFindable(*component, includeInactive)) continue;
        if (auto* match = dynamic_cast<T*>(component)) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* component : components_) {
        if (!isFindable(*component, includeInactive)) continue;
        if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
    }
    return found;
}

}  // namespace engine

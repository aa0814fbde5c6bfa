/*
 * Owns a device's objects and takes their components through their lives: activate calls Awake and
 * OnEnable and queues the Start, runStarts runs it, and the update phases then visit components
 * that are live and started. Destruction has two steps: destroyNow runs the callbacks and marks
 * things destroyed, and compact later frees them, so the raw pointers in the lists stay valid in
 * between. The updater list stays sorted by order_, which both updaterSlot and walkUpdaters rely
 * on.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/coroutine_scheduler.h"
#include "engine/idle.h"
#include "engine/log.h"

namespace engine {
namespace {

void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* child : root.children()) collectSubtree(*child, out);
}

}  // namespace

World::World(Device& device, CoroutineScheduler& scheduler, Log& log)
    : device_(device), scheduler_(scheduler), log_(log) {}

World::~World() { destroyAll(); }

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(
        new GameObject(device_, nextObjectId_++, std::move(name), parent ? parent->sceneId() : currentSceneId_));
    GameObject& created = *object;
    objects_.push_back(std::move(object));
    if (parent) created.setParent(parent, false);
    return created;
}

// The pending flag keeps a second request out of the queue. Until the flush the object still works
// and find can still return it.
void World::destroy(GameObject& object) {
    if (object.pendingDestroy_ || object.destroyed_) return;
    object.pendingDestroy_ = true;
    objectsToDestroy_.push_back(&object);
}

// The same component may be queued twice; destroyNow returns at once on the second.
void World::destroy(Component& component) {
    if (component.destroyed_) return;
    componentsToDestroy_.push_back(&component);
}

void World::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    // The root is what must be marked, because destroyScene compares the scene of parentless
    // objects only and takes their children along.
    root->setSceneRecursive(kPersistentScene);
}

GameObject* World::find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (!object->destroyed_ && object->activeInHierarchy_ && object->name_ == name) return object.get();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (!object->destroyed_ && object->activeInHierarchy_ && object->tag_ == tag) return object.get();
    }
    return nullptr;
}

std::size_t World::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& object) { return !object->destroyed_; }));
}

bool World::updates(const Component& component) {
    return component.live_ && component.started_ && !component.updatesPaused_;
}

// The component's own enabled flag is not looked at: a disabled one on an active object is still
// found.
bool World::isFindable(const Component& component, bool includeInactive) const {
    if (component.destroyed_) return false;
    return includeInactive || component.gameObject().activeInHierarchy();
}

void World::registerComponent(Component& component, bool updates, bool fixedUpdates) {
    // Orders only grow, so appending here keeps updaters_ sorted without a search.
    component.order_ = nextComponentOrder_++;
    components_.push_back(&component);
    if (updates) {
        component.isUpdater_ = true;
        updaters_.push_back(&component);
    }
    if (fixedUpdates) fixedUpdaters_.push_back(&component);
}

void World::activate(Component& component) {
    if (component.destroyed_) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Awake may have switched the component or its object off again.
    if (component.live_ || !component.enabled_ || component.destroyed_ || !component.gameObject().activeInHierarchy_)
        return;
    component.live_ = true;
    // A component switched off and on again before its Start is still in the queue; the flag stops
    // a second entry.
    if (!component.started_ && !component.startQueued_) {
        component.startQueued_ = true;
        pendingStarts_.push_back(&component);
    }
    component.OnEnable();
}

void World::deactivate(Component& component) {
    if (!component.live_) return;
    // Cleared before the callback, so that a nested call from OnDisable returns at once.
    component.live_ = false;
    scheduler_.stopAllOf(component);
    component.OnDisable();
}

void World::runStarts() {
    std::vector<Component*> due;
    // Starts queued by a Start land in the emptied member list and wait for the next call, and
    // this loop's own list is not changed under it.
    due.swap(pendingStarts_);
    for (Component* component : due) {
        component->startQueued_ = false;
        // One switched off before its Start is queued again when it comes back.
        if (component->destroyed_ || !component->live_) continue;
        // Set before the call, so that a Start which switches its component off and on does not
        // queue another.
        component->started_ = true;
        component->Start();
    }
}

void World::runFixedUpdates() {
    // Components registered by a FixedUpdate wait for the next call. Access by index survives the
    // reallocation their registration may cause. A pause of updates is not checked here.
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = fixedUpdaters_[i];
        if (component->live_ && component->started_) component->FixedUpdate();
    }
}

std::vector<Component*>::iterator World::updaterSlot(const Component& component) {
    return std::lower_bound(updaters_.begin(), updaters_.end(), component.order_,
                            [](const Component* c, std::uint64_t order) { return c->order_ < order; });
}

void World::leaveUpdates(Component& component) {
    const auto it = updaterSlot(component);
    if (it == updaters_.end() || *it != &component) return;  // not an updater
    const auto at = static_cast<std::size_t>(it - updaters_.begin());
    updaters_.erase(it);
    // The one after it moves into its place: it must not be passed over.
    if (walking_ && at <= walked_) --walked_;
}

void World::rejoinUpdates(Component& component) {
    if (component.destroyed_ || !component.isUpdater_) return;
    const auto it = updaterSlot(component);
    if (it != updaters_.end() && *it == &component) return;
    const auto at = static_cast<std::size_t>(it - updaters_.begin());
    updaters_.insert(it, &component);
    // Back before the one being visited: its turn has passed this time.
    if (walking_ && at <= walked_) ++walked_;
}

template <class Visit>
void World::walkUpdaters(Visit visit) {
    // Components made during the walk wait for the next frame (and their Start).
    const std::uint64_t madeBefore = nextComponentOrder_;
    // The position is a member so that leaveUpdates and rejoinUpdates can correct it from inside a
    // visit. One walk must therefore not start within another.
    walking_ = true;
    for (walked_ = 0; walked_ < updaters_.size(); ++walked_) {
        Component* component = updaters_[walked_];
        // The list is sorted by order, so whatever follows the first new component is new as well.
        if (component->order_ >= madeBefore) break;
        if (updates(*component)) visit(*component);
    }
    walking_ = false;
}

void World::runUpdates() {
    walkUpdaters([](Component& component) { component.Update(); });
}

// Queued entries count even if their component has since been switched off, so true may mean no
// more than a queue to clear.
bool World::hasFrameWork() const {
    return !pendingStarts_.empty() || !objectsToDestroy_.empty() || !componentsToDestroy_.empty();
}

double World::updatesIdleUntil(double frameStep, double soonest, double until, std::string* holder) const {
    for (const Component* component : fixedUpdaters_) {
        if (!component->live_ || !component->started_) continue;
        if (holder) *holder = "FixedUpdate of " + component->describe();
        return kNextFrame;
    }
    for (const Component* component : updaters_) {
        if (!updates(*component)) continue;
        const double next = component->updateIdleUntil(frameStep);
        // Ties keep the earlier holder. With `until` 10, `soonest` 5 and updaters answering 8, 8
        // and 3, the first 8 lowers it, the second is passed over, and 3 returns at once.
        if (next >= until) continue;
        until = next;
        if (holder) *holder = "Update of " + component->describe();
        if (until < soonest) return until;
    }
    return until;
}

void World::skipUpdates(int frames, double frameStep) {
    walkUpdaters([&](Component& component) { component.skipUpdates(frames, frameStep); });
}

void World::destroyNow(Component& component) {
    if (component.destroyed_) return;
    deactivate(component);
    component.destroyed_ = true;
    // deactivate returns early for a component that was not live, so its coroutines are stopped
    // here, as is anything OnDisable started.
    scheduler_.stopAllOf(component);
    // A component that never woke gets no OnDestroy. destroyed_ is already set, so destroying it
    // again from the callback does nothing.
    if (component.awoken_) component.OnDestroy();
    component.lifetime_.end();
    dirty_ = true;
}

void World::destroyNow(GameObject& object) {
    if (object.destroyed_) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // The whole subtree is marked before any callback runs, so that find no longer returns a
    // member that is about to go.
    for (GameObject* member : subtree) member->destroyed_ = true;
    // Leaving the hierarchy as destroyed switches every live component off.
    object.refreshActive(false);
    for (GameObject* member : subtree) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) destroyNow(*member->components_[i]);
        member->lifetime_.end();
    }
    // Only the top object is unlinked: its parent may live on and must not keep a pointer to freed
    // memory.
    if (GameObject* parent = object.parent_) {
        std::erase(parent->children_, &object);
        object.parent_ = nullptr;
    }
    dirty_ = true;
}

void World::flushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!objectsToDestroy_.empty() || !componentsToDestroy_.empty()) {
        std::vector<Component*> components;
        // Swapped out first, so that requests made by the callbacks go to a fresh list and are
        // taken by the next round.
        components.swap(componentsToDestroy_);
        for (Component* component : components) destroyNow(*component);
        std::vector<GameObject*> objects;
        objects.swap(objectsToDestroy_);
        for (GameObject* object : objects) destroyNow(*object);
    }
    compact();
}

void World::destroyScene(int sceneId) {
    // The size is read anew each time, so root objects of this scene created by a callback are
    // destroyed too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (!object.destroyed_ && !object.parent_ && object.sceneId_ == sceneId) destroyNow(object);
    }
    flushDestroyed();
}

void World::destroyAll() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& object = *objects_[i];
        if (!object.destroyed_ && !object.parent_) destroyNow(object);
    }
    // Emptied before compact frees the objects these pointers lead to.
    objectsToDestroy_.clear();
    componentsToDestroy_.clear();
    compact();
}

void World::compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Registries first: they point into the objects freed below.
    const auto isDead = [](const Component* component) { return component->destroyed_; };
    // erase_if keeps the order of what remains, so updaters_ stays sorted and searches still
    // follow creation order.
    std::erase_if(components_, isDead);
    std::erase_if(updaters_, isDead);
    std::erase_if(fixedUpdaters_, isDead);
    std::erase_if(pendingStarts_, isDead);
    for (auto& object : objects_) {
        std::erase_if(object->components_, [](const auto& component) { return component->destroyed_; });
    }
    std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
}

}  // namespace engine

/*
 * Keeps the object tree, the components on it and the derived activeInHierarchy_ flag in step.
 * setActive and setParent both end in refreshActive, which recomputes the flag and, if it changed,
 * has the World activate or deactivate the components before passing the change down to the
 * children. attach brings a new component into the same scheme.
 */
#include "engine/game_object.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

GameObject::GameObject(Device& device, std::uint64_t id, std::string name, int sceneId)
    : device_(device), id_(id), name_(std::move(name)), sceneId_(sceneId) {}

GameObject::~GameObject() = default;

World& GameObject::world() const { return device_.world(); }

Component& GameObject::attach(std::unique_ptr<Component> component, bool updates, bool fixedUpdates) {
    Component& attached = *component;
    // The back pointer and ownership are settled before the World hears of the component, so code
    // run by registration or activation can already reach its object.
    attached.object_ = this;
    components_.push_back(std::move(component));
    World& owner = world();
    owner.registerComponent(attached, updates, fixedUpdates);
    if (activeInHierarchy_) owner.activate(attached);
    return attached;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_ && !destroyed_;
    // Children depend on this object only through this flag, so an unchanged flag ends the walk
    // for the whole subtree. Under an inactive parent, setActive(true) yields false and stops
    // here.
    if (nowActive == activeInHierarchy_) return;
    activeInHierarchy_ = nowActive;
    World& owner = world();
    // Callbacks may add components (handled by attach) or children (handled
    // by setParent), so visit only what was there when the change began.
    const std::size_t componentCount = components_.size();
    for (std::size_t i = 0; i < componentCount; ++i) {
        if (nowActive) {
            owner.activate(*components_[i]);
        } else {
            owner.deactivate(*components_[i]);
        }
    }
    // A copy, because a callback that reparents a child changes children_ during the loop.
    const std::vector<GameObject*> children = children_;
    for (GameObject* child : children) child->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (const GameObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            device_.log().error("setParent refused: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    }
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        setSceneRecursive(parent_->sceneId_);
    }
    // The transform is relinked first, so callbacks run by refreshActive see the new placement.
    transform_.setParent(parent_ ? &parent_->transform_ : nullptr, worldPositionStays);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::setSceneRecursive(int sceneId) {
    sceneId_ = sceneId;
    for (GameObject* child : children_) child->setSceneRecursive(sceneId);
}

// Each name is matched against direct children of the object reached so far, and the first match
// is taken without backtracking: with two children "A", "A/B" looks for B under the first only. An
// empty path gives null.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* child : current->children_) {
            if (!child->destroyed_ && child->name_ == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

}  // namespace engine

/*
 * Declares the scene node and defines its component templates here, where every caller can
 * instantiate them. addComponent builds a component, works out at compile time which frame
 * callbacks it overrides and passes it to attach; the lookups later find it by dynamic_cast,
 * skipping destroyed ones. The constructor is private, so outside code gets its objects through
 * the friends.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/transform.h"

namespace engine {

class Component;
class Device;
class World;

// A node of the scene: a name, a tag, an active flag, a place in the
// hierarchy, a transform and components. Objects are made and destroyed
// through the device's World, which owns them.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    std::uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // A descendant by name, or by a path of names joined with '/'.
    GameObject* findChild(std::string_view path) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;

    Device& device() const { return device_; }
    World& world() const;
    int sceneId() const { return sceneId_; }
    bool isDestroyed() const { return destroyed_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    Lifetime& lifetime() { return lifetime_; }

private:
    friend class World;
    friend class Component;

    GameObject(Device& device, std::uint64_t id, std::string name, int sceneId);
    Component& attach(std::unique_ptr<Component> component, bool updates, bool fixedUpdates);
    void refreshActive(bool parentActive);
    void setSceneRecursive(int sceneId);

    // A reference, so the device must outlive the object.
    Device& device_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // Cached result of the parent's flag, activeSelf_ and not destroyed_, so reading it needs no
    // walk up the tree. With activeSelf_ true under an inactive parent it is false.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    int sceneId_;
    // Neither link owns anything. setParent changes both sides together: an object is in its
    // parent's children_ exactly once.
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    // Held by pointer, so the references addComponent returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
    // Transforms of children are linked to this member by address, so the object must stay where
    // it was made.
    Transform transform_;
    Lifetime lifetime_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    // Per-frame work is opt-in: only classes that override Update or
    // FixedUpdate are visited by the frame loop.
    constexpr bool updates = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    // A member pointer taken through T has the type of the class that declares the function, so it
    // differs from Component's as soon as T or a base between them overrides it. The override must
    // be accessible here and not overloaded.
    constexpr bool fixedUpdates = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...), updates, fixedUpdates));
}

// Returns the first match in the order of attachment. T may also be a base class or an interface,
// since the cast tests the component's dynamic type.
template <class T>
T* GameObject::getComponent() const {
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
}

// Depth first: this object, then the whole subtree of one child before the next. Without
// includeInactive, an inactive object ends its branch at once, as nothing below it can be active.
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* own = getComponent<T>()) return own;
    for (const GameObject* child : children_) {
        if (auto* found = child->getComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

// Defined here because the body needs the complete GameObject. attach sets object_ after the
// component's constructor has run, so a constructor must not call this.
template <class T>
T* Component::GetComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine

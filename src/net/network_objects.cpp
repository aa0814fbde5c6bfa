/*
 * Creates a device's network objects from templates, writes their identity into the view and finds
 * them again by view id.
 */
#include "net/network_objects.h"

#include "engine/device.h"
#include "net/network_view.h"

namespace net {

NetworkView* NetworkObjects::build(engine::Device& device, const NetworkObjectInfo& info) {
    engine::GameObject* object = device.instantiate(info.templateName);
    if (!object) return nullptr;
    object->transform().setPosition(info.position);
    object->transform().setRotation(info.rotation);
    // A template may bring its own view, to register its calls early.
    NetworkView* view = object->getComponent<NetworkView>();
    if (!view) view = &object->addComponent<NetworkView>();
    view->viewId_ = info.viewId;
    view->ownerActor_ = info.ownerActor;
    view->group_ = info.group;
    // Building the same id again points the entry at the new view.
    views_[info.viewId] = view;
    return view;
}

NetworkView* NetworkObjects::find(int viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return nullptr;
    // The reference reads as empty once its view is gone; the stale entry is removed at the first
    // search that meets it.
    if (!it->second) {
        views_.erase(it);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace net

#include "net/network_objects.h"

#include "engine/device.h"
#include "net/network_view.h"

namespace net {

NetworkView* NetworkObjects::build(engine::Device& device, const NetworkObjectSpec& spec) {
    engine::GameObject* object = device.instantiate(spec.templateName);
    if (!object) return nullptr;
    object->transform().setPosition(spec.position);
    object->transform().setRotation(spec.rotation);
    // A template may bring its own view, to register its calls early.
    NetworkView* view = object->getComponent<NetworkView>();
    if (!view) view = &object->addComponent<NetworkView>();
    view->viewId_ = spec.viewId;
    view->ownerActor_ = spec.ownerActor;
    view->group_ = spec.group;
    views_[spec.viewId] = view;
    return view;
}

NetworkView* NetworkObjects::find(int viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return nullptr;
    if (!it->second) {
        views_.erase(it);
        return nullptr;
    }
    return it->second.get();
}

}  // namespace net

/*
 * Passes remote calls between game code and the room client: RPC() hands one out, receive() runs
 * the handler stored under its name. Both tell the device's observer first, if there is one.
 */
#include "net/network_view.h"

#include "engine/device.h"
#include "net/call_observer.h"
#include "net/room_client.h"

namespace net {

// An object without an owner belongs to nobody, even if the local actor is kNoActor as well.
bool NetworkView::isMine() const { return ownerActor_ != kNoActor && roomClient(device()).localActor() == ownerActor_; }

// Registering a name again replaces its handler.
void NetworkView::registerRpc(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

void NetworkView::RPC(std::string_view name, RpcTarget target, std::vector<Value> args) {
    // Reported before call(), which may run the handler here, so Sent comes ahead of Delivered.
    if (const auto& observe = device().statics<CallObserver>().onCall) observe(name, CallDirection::Sent);
    roomClient(device()).call(*this, name, target, std::move(args));
}

void NetworkView::receive(std::string_view name, const std::vector<Value>& args, const CallInfo& info) {
    if (const auto& observe = device().statics<CallObserver>().onCall) observe(name, CallDirection::Delivered);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        device().log().warning("network object " + std::to_string(viewId_) + " has no handler for the call '" +
                               std::string(name) + "'");
        return;
    }
    // A copy: the handler may register or replace handlers of this view.
    Handler handler = it->second;
    handler(args, info);
}

}  // namespace net

/*
 * Sends an object's calls through the device's room client and runs the registered handler for
 * each call that arrives, showing calls to the device's observer on the way.
 */
#include "net/network_view.h"

#include "engine/device.h"
#include "net/call_observer.h"
#include "net/room_client.h"

namespace net {

// The first test keeps an ownerless view from counting as mine when the local actor is kNoActor
// too.
bool NetworkView::isMine() const { return ownerActor_ != kNoActor && roomClient(device()).localActor() == ownerActor_; }

void NetworkView::registerRpc(std::string name, Handler handler, Observed observed) {
    // Registering a name again replaces its handler.
    handlers_[std::move(name)] = Registered{std::move(handler), observed};
}

void NetworkView::RPC(std::string_view name, RpcTarget target, std::vector<Value> args) {
    if (const auto& observe = device().statics<CallObserver>().onCall) observe(name, CallDirection::Sent);
    roomClient(device()).call(*this, name, target, std::move(args));
}

void NetworkView::receive(std::string_view name, const std::vector<Value>& args, const CallInfo& info) {
    auto it = handlers_.find(name);
    // A call without a handler is still shown, since no handler exists to report it.
    const bool observedHere = it == handlers_.end() || it->second.observed == Observed::OnDelivery;
    if (const auto& observe = device().statics<CallObserver>().onCall; observe && observedHere) {
        observe(name, CallDirection::Delivered);
    }
    if (it == handlers_.end()) {
        device().log().warning("network object " + std::to_string(viewId_) + " has no handler for the call '" +
                               std::string(name) + "'");
        return;
    }
    // A copy: the handler may register or replace handlers of this view.
    Handler handler = it->second.handler;
    handler(args, info);
}

}  // namespace net

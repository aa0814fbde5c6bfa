#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "net/room_types.h"
#include "net/value.h"

namespace net {

// The handle of a network object: one id on every device of the room, the
// creator as owner, and the remote calls it answers to by name.
class NetworkView : public engine::Component {
public:
    using Handler = std::function<void(const std::vector<Value>& args, const CallInfo& info)>;

    int viewId() const { return viewId_; }
    int ownerActor() const { return ownerActor_; }
    int group() const { return group_; }
    bool isMine() const;

    // A handler usually belongs to a component of this object and so dies
    // with it; one that captures anything longer-lived must not outlive it.
    // A call is shown to the device's CallObserver as it is delivered unless
    // its handler says itself which calls count (a CallSession, which drops
    // the ones it has applied already).
    enum class Observed { OnDelivery, ByHandler };
    void registerRpc(std::string name, Handler handler, Observed observed = Observed::OnDelivery);

    // A call to All, or to MasterClient on the master itself, has run here
    // by the time this returns; the others get it in the room's order.
    void RPC(std::string_view name, RpcTarget target, std::vector<Value> args);
    template <class... Args>
    void RPC(std::string_view name, RpcTarget target, Args&&... args) {
        RPC(name, target, std::vector<Value>{Value(std::forward<Args>(args))...});
    }

    // Runs the handler registered under the name; a call nobody here
    // answers to is logged and dropped.
    void receive(std::string_view name, const std::vector<Value>& args, const CallInfo& info);

private:
    friend class NetworkObjects;

    int viewId_ = 0;
    int ownerActor_ = kNoActor;
    int group_ = 0;
    struct Registered {
        Handler handler;
        Observed observed = Observed::OnDelivery;
    };
    std::map<std::string, Registered, std::less<>> handlers_;
};

}  // namespace net

#pragma once

#include <map>

#include "engine/ref.h"
#include "net/protocol.h"

namespace engine {
class Device;
}

namespace net {

class NetworkView;

// The network objects of one device by view id. The creator and every
// receiver build an object the same way, from the template the device
// registered under the object's name, in the scene active at that moment.
class NetworkObjects {
public:
    // Null, logged by the device, when it has no template of that name.
    NetworkView* build(engine::Device& device, const NetworkObjectInfo& info);
    // Null once the object has gone with its scene.
    NetworkView* find(int viewId);
    void clear() { views_.clear(); }

private:
    std::map<int, engine::Ref<NetworkView>> views_;
};

}  // namespace net

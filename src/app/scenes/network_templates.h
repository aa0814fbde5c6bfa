/*
 * Declares the call that adds the network-object templates to a device.
 */
#pragma once

namespace engine {
class Device;
}

namespace scopa {

void registerNetworkTemplates(engine::Device& device);

}  // namespace scopa

/*
 * Fetches the one Speaker that a device keeps among its statics.
 */
#include "engine/audio/speaker.h"

#include "engine/device.h"

namespace engine {

Speaker& Speaker::of(Device& device) { return device.statics<Speaker>(); }

}  // namespace engine

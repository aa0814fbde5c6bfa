#include "services/services_config.h"

#include "engine/device.h"

namespace services {

ServicesConfig& servicesConfig(engine::Device& device) { return device.statics<ServicesConfig>(); }

}  // namespace services

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/ref.h"
#include "services/player_service_client.h"

namespace services {

// One JSON request to the player services in use (`path` under their base
// address), answered on the frame loop: the body of a success, or the
// service's own error. Without configured services the error comes at once.
// Cancelled silently when `owner` ends first.
void callServices(engine::Device& device, const std::string& method, const std::string& path, std::string body,
                  std::vector<std::string> headers, const engine::Lifetime& owner,
                  std::function<void(const std::string& body)> onAnswer, std::function<void(const ServiceError&)> onError);

}  // namespace services

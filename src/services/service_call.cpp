#include "services/service_call.h"

#include "engine/web_client.h"
#include "services/services_config.h"

namespace services {

void callServices(engine::Device& device, const std::string& method, const std::string& path, std::string body,
                  std::vector<std::string> headers, const engine::Lifetime& owner,
                  std::function<void(const std::string& body)> onAnswer, std::function<void(const ServiceError&)> onError) {
    const std::string& base = servicesConfig(device).baseUrl;
    if (base.empty()) {
        if (onError) onError({0, "no player services are configured"});
        return;
    }
    engine::WebRequest request;
    request.url = base + path;
    request.method = method == "POST" ? engine::WebMethod::Post : engine::WebMethod::Get;
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.headers.push_back("Content-Type: application/json");
    request.timeoutSeconds = 20.0;
    request.maxResponseBytes = std::size_t{1} << 20;
    engine::webClient(device).send(std::move(request), owner,
                                   [onAnswer = std::move(onAnswer), onError = std::move(onError)](const engine::WebResponse& response) {
                                       if (response.succeeded()) {
                                           onAnswer(response.text());
                                       } else if (onError) {
                                           onError(serviceErrorOf(response));
                                       }
                                   });
}

}  // namespace services

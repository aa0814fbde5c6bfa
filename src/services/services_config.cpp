#include "services/services_config.h"

#include <algorithm>
#include <stdexcept>

#include "engine/device.h"

namespace services {

ServicesConfig& servicesConfig(engine::Device& device) { return device.statics<ServicesConfig>(); }

bool ServicesConfig::isOwnAddress(std::string_view url) const {
    if (baseUrl.empty() || url.size() <= baseUrl.size() || url[baseUrl.size()] != '/') return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(baseUrl.begin(), baseUrl.end(), url.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

std::optional<std::string> servicesBaseUrl(const std::string& setting) {
    if (setting.empty()) return std::nullopt;
    const bool isUrl = setting.starts_with("http://") || setting.starts_with("https://");
    const std::string scheme = setting.starts_with("https://") ? "https://" : "http://";
    std::string rest = isUrl ? setting.substr(scheme.size()) : setting;
    while (rest.ends_with("/")) rest.pop_back();
    const bool blank = std::any_of(setting.begin(), setting.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    const auto colon = rest.rfind(':');
    const bool hasPort = colon != std::string::npos && colon + 1 < rest.size() &&
                         std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(colon) + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (blank || rest.empty() || rest.find('/') != std::string::npos || (!isUrl && !hasPort)) {
        throw std::invalid_argument("services: expected http://HOST:PORT or HOST:PORT, got '" + setting + "'");
    }
    return scheme + rest;
}

}  // namespace services

#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/parse_number.h"

namespace engine {

// A command-line flag's number within [min, max]; anything else throws
// `Error` with a message that names the flag, the range and the text.
template <class Error>
double flagNumber(std::string_view flag, std::string_view text, double min, double max) {
    if (const auto value = parseRealInRange(text, min, max)) return *value;
    std::ostringstream message;
    message << flag << ": expected a number from " << min << " to " << max << ", got '" << text << "'";
    throw Error(message.str());
}

struct ListenAddress {
    std::string host;  // IPv6 without its brackets
    std::uint16_t port = 0;
};

// HOST:PORT to listen on, the host possibly a bracketed IPv6 address; port 0
// asks the system for a free one. Anything else throws `Error`.
template <class Error>
ListenAddress flagListenAddress(std::string_view flag, std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        throw Error(std::string(flag) + ": expected HOST:PORT, got '" + std::string(text) + "'");
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto port = flagNumber<Error>(std::string(flag) + " port", text.substr(colon + 1), 0, 65535);
    return ListenAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

// HOST:PORT as it is written back, in a message or a URL: an IPv6 host in
// brackets.
inline std::string hostPort(std::string_view host, std::uint16_t port) {
    const bool v6 = host.find(':') != std::string_view::npos;
    return (v6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
}

}  // namespace engine

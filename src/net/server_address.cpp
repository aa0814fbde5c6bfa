/*
 * Takes a HOST:PORT setting from the command line or else the environment and splits it into host
 * and port, where malformed text makes the parser return nothing and serverSetting() throw.
 */
#include "net/server_address.h"

#include <charconv>

namespace net {

std::optional<ServerAddress> parseServerAddress(std::string_view text) {
    // The last colon divides the text, so "[::1]:7000" gives the host "::1", once its brackets are
    // removed, and port 7000.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;  // an IPv6 address needs its brackets
    }
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The digits must reach the end of the text: "80x" is refused, and so is 70000, which fits an
    // unsigned but not a port.
    if (host.empty() || portText.empty() || error != std::errc{} || end != portText.data() + portText.size() ||
        port == 0 || port > 65535) {
        return std::nullopt;
    }
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

std::optional<ServerAddress> serverSetting(std::optional<std::string_view> commandLine, const char* environment) {
    std::string_view text;
    std::string source;
    // An empty command-line value still counts as given and throws below, while an empty
    // environment value counts as unset.
    if (commandLine) {
        text = *commandLine;
        source = "--server";
    } else if (environment && *environment) {
        text = environment;
        source = kServerVariable;
    } else {
        return std::nullopt;
    }
    auto address = parseServerAddress(text);
    if (!address) throw BadServerSetting(source + ": expected HOST:PORT, got '" + std::string(text) + "'");
    return address;
}

}  // namespace net

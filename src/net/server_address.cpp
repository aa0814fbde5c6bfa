/*
 * Turns the text of a server setting into host and port pairs. serverSetting picks the text,
 * parseServerList cuts it at the commas and parseServerAddress reads one piece. One bad piece
 * fails the whole list, which serverSetting turns into an exception.
 */
#include "net/server_address.h"

#include <charconv>

namespace net {

std::optional<ServerAddress> parseServerAddress(std::string_view text) {
    // The last colon splits, so "[::1]:7000" gives the host "[::1]" and the port 7000.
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
    // For an unsigned, from_chars takes no sign or space and stops at the first character that is
    // no digit: "80x" leaves end short of the text, while 70000 parses and falls to the range
    // check.
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (host.empty() || portText.empty() || error != std::errc{} || end != portText.data() + portText.size() ||
        port == 0 || port > 65535) {
        return std::nullopt;
    }
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

std::optional<std::vector<ServerAddress>> parseServerList(std::string_view text) {
    std::vector<ServerAddress> nodes;
    while (true) {
        const auto comma = text.find(',');
        auto address = parseServerAddress(text.substr(0, comma));
        if (!address) return std::nullopt;
        nodes.push_back(std::move(*address));
        if (comma == std::string_view::npos) return nodes;
        text.remove_prefix(comma + 1);
    }
}

std::vector<ServerAddress> serverSetting(std::optional<std::string_view> commandLine, const char* environment) {
    std::string_view text;
    std::string source;
    // An empty --server still counts as given: it throws below instead of falling back to the
    // variable.
    if (commandLine) {
        text = *commandLine;
        source = "--server";
    } else if (environment && *environment) {
        text = environment;
        source = kServerVariable;
    } else {
        return {};
    }
    auto nodes = parseServerList(text);
    if (!nodes) throw BadServerSetting(source + ": expected HOST:PORT[,HOST:PORT...], got '" + std::string(text) + "'");
    return std::move(*nodes);
}

}  // namespace net

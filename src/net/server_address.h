#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct ServerAddress {
    std::string host;  // a name or an address; IPv6 without brackets
    std::uint16_t port = 0;

    bool operator==(const ServerAddress&) const = default;
};

// "HOST:PORT", IPv6 hosts in brackets; none for anything else.
std::optional<ServerAddress> parseServerAddress(std::string_view text);

// "HOST:PORT[,HOST:PORT...]": the nodes of one room service, in the order
// written; none when any of them is no address (an empty one included).
std::optional<std::vector<ServerAddress>> parseServerList(std::string_view text);

// A server setting that is there but is no address.
class BadServerSetting : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Which room server the game uses, as a list of its nodes: the command
// line's --server, else the environment variable SCOPA_SERVER, else none,
// which means the embedded in-process service. An empty variable counts as
// unset. Throws BadServerSetting, naming where the text came from, when it
// is not HOST:PORT[,HOST:PORT...].
std::vector<ServerAddress> serverSetting(std::optional<std::string_view> commandLine, const char* environment);

inline constexpr const char* kServerVariable = "SCOPA_SERVER";

}  // namespace net

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An http or https address (the scheme in any case), with a host.
bool isWebAddress(std::string_view url);

// `reference` read against the address of the document it came from, as a
// browser reads a link (RFC 3986): an absolute address stays as it is, one
// starting "//" takes the base's scheme, "/" the base's scheme and host,
// anything else the base's folder. None when the result is not an http or
// https address, so that a remote document can never point the game at a
// file or another kind of address.
std::optional<std::string> resolveWebAddress(std::string_view base, std::string_view reference);

}  // namespace engine

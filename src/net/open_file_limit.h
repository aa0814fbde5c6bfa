#pragma once

#include <cstdint>

namespace net {

// Raises this process's open-file limit to its hard limit, since every
// connection is a descriptor; returns the limit now in force.
std::uint64_t raiseOpenFileLimit();

}  // namespace net

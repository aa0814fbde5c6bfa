#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace net {

// An array argument keeps "absent" apart from "empty": a card laid on the
// table travels with no capture list at all, which is not the same move as a
// capture of nothing.
using IntArray = std::optional<std::vector<std::int32_t>>;

// One positional argument of a remote call.
using Value = std::variant<std::int32_t, bool, IntArray>;

enum class RpcTarget {
    All,           // every device of the room, the sender included
    MasterClient,  // the master client's device only, which may be the sender
};

// What a receiver learns about a delivered call besides its arguments. The
// sender's actor number is stamped by the service from the connection the
// call came in on, so a receiver can trust it when checking who may send what.
struct CallInfo {
    int senderActor;
};

}  // namespace net

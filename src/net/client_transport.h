#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "net/protocol.h"

namespace net {

// The client's end of one connection to the room service. The room client
// polls it once per frame, at frame start, so whatever the transport does
// underneath, events reach the game on its own frame loop. Destroying it
// closes the connection after handing over what was sent, as a socket's
// orderly close does: a goodbye sent just before is not lost.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;

    virtual void send(Request request) = 0;
    // Events arrived since the last poll, in the order the service sent them.
    virtual std::vector<Event> poll() = 0;
    // False once the link is gone; a transport is never reopened.
    virtual bool isOpen() const = 0;
    // The link breaks under the device, as a lost signal breaks it: nothing
    // more leaves, whatever is on its way is lost, and the far end reads a
    // lost link, not a goodbye; isOpen() is false from then on. A transport
    // with nothing of its own on the way need do nothing more than close.
    virtual void breakLink() = 0;
    // Why the link is gone, once it is; a link that just broke was lost.
    virtual DisconnectCause closeCause() const { return DisconnectCause::ConnectionLost; }

    static constexpr std::int64_t kIdleUntilSent = std::numeric_limits<std::int64_t>::max();
    // For headless runs that skip idle frames: milliseconds on the link's
    // clock during which poll() surely brings nothing and changes nothing,
    // 0 when the next poll may, kIdleUntilSent when only a send can change
    // that. Such a run keeps the link's clock on the devices' time, in whole
    // milliseconds. The default suits a link that cannot tell.
    virtual std::int64_t idleMs() const { return 0; }
};

}  // namespace net
